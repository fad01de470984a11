// The open resource files: modules whose resource sections have been read,
// named by 32-bit identifiers, with the base module (the engine library),
// the current module, and the string-list maps of both.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/resource_section.hpp"
#include "lumacore/types.h"

namespace luma::resources {

// A typed resource as stored: its flags, its name (when named) and its data.
struct StoredResource {
  uint8_t flags = 0;
  std::optional<std::string_view> name;
  std::span<const uint8_t> data;
};
// Splits the stored bytes; nullopt when they are too short or a named
// resource's name has no ending zero.
std::optional<StoredResource> splitStored(std::span<const uint8_t> stored);

// String list number -> string-table block, from a module's 'STR#' 1000.
using StringListMap = std::vector<std::pair<int16_t, int16_t>>;

struct ResourceFiles {
  int32_t base = 0;     // 0 until the engine's resources are open
  int32_t current = 0;
  OSErr error = 0;      // ResError
  StringListMap baseMap;
  std::optional<StringListMap> currentMap;  // loaded on the first string request
};
ResourceFiles &resourceFiles();

// Opens a module file's resources; the new identifier, or an error code
// (-43 missing file, -1 damaged) in `error`.
int32_t openModule(const char *path, OSErr &error);
void closeModule(int32_t module);
// How many module files have had their resources read so far.
LUMA_API uint64_t modulesOpened();
// The module's resources; null for an identifier that names none.
const ResourceSection *moduleSection(int32_t module);
// The stored bytes of a resource of the module.
std::optional<std::span<const uint8_t>> findStored(int32_t module, FourCC type, int16_t number);
// The module's string-list map, nullopt when it has none.
std::optional<StringListMap> loadStringListMap(int32_t module);

}  // namespace luma::resources
