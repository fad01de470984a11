// The program's configuration file, "SCEN60.INI" beside the program. This is
// the minimal reader start-up needs: numbers and text by section and key, and
// the two keys start-up writes back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace scendra {

// Sets the file's path into a fixed 260-byte buffer, which slot 374 points
// at for plug-ins; false when the path does not fit.
bool setConfigurationFile(const std::filesystem::path &file);
std::filesystem::path configurationFile();
const char *configurationPathBuffer();

int32_t configInt(std::string_view section, std::string_view key, int32_t fallback = 0);
std::string configText(std::string_view section, std::string_view key, std::string_view fallback);
// An "Override" key: the section for limits and switches.
int32_t overrideValue(std::string_view key, int32_t fallback = 0);
void writeConfig(std::string_view section, std::string_view key, std::string_view value);

}  // namespace scendra
