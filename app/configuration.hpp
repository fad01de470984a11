// The program's configuration file, "SCEN60.INI" beside the program. Its
// path lives in a fixed 260-byte buffer that global slot 374 points at; the
// keys are read and written through luma::config
// ("engine/runtime/configuration_keys.hpp").
#pragma once

#include <filesystem>

namespace scendra {

// Sets the file's path into the buffer; false when the path does not fit.
bool setConfigurationFile(const std::filesystem::path &file);
std::filesystem::path configurationFile();
const char *configurationPathBuffer();

}  // namespace scendra
