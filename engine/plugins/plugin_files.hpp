// Plug-in files by number: a handler entry names its module by the 16-bit
// file number that discovery gave the plug-in file.
#pragma once

#include <cstdint>
#include <string>

#include "lumacore/types.h"

namespace luma {

// Numbers the file (from 1 on; the same path keeps its number).
LUMA_API int16_t registerPluginFile(const std::string &path);
// The file's path, empty for a number that names none.
LUMA_API std::string pluginFilePath(int16_t fileNumber);

}  // namespace luma
