// Indexed strings (string I of list L), patterns and the 16-bit lookup
// lists, all read from the current module with the engine as fall-back.
#include <algorithm>
#include <cstring>

#include "engine/runtime/indexed_string.hpp"
#include "engine/runtime/resource_files.hpp"
#include "lumacore/memory.h"
#include "lumacore/resources.h"

namespace luma::resources {
namespace {

constexpr size_t kMaxStringLength = 255;
constexpr size_t kPatternBytes = 8;
constexpr FourCC kPatternListType = LUMA_FOURCC('P', 'A', 'T', '#');
constexpr FourCC kLookupListType = LUMA_FOURCC('L', 'i', 's', 't');

std::optional<int16_t> blockOf(const StringListMap &map, int16_t list) {
  const auto it = std::find_if(map.begin(), map.end(), [&](const auto &pair) { return pair.first == list; });
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// The module and block that hold list L: the current module's map first
// (loaded on the first request after the current module changed), then the
// engine's.
std::optional<std::pair<int32_t, int16_t>> findList(int16_t list) {
  ResourceFiles &files = resourceFiles();
  if (!files.currentMap) files.currentMap = loadStringListMap(files.current).value_or(StringListMap{});
  if (auto block = blockOf(*files.currentMap, list)) return std::pair{files.current, *block};
  if (auto block = blockOf(files.baseMap, list)) return std::pair{files.base, *block};
  return std::nullopt;
}

// The 16-bit entries of a 'List' resource, which is then marked purgeable.
std::span<const int16_t> lookupList(int16_t list) {
  Handle h = GetResource(kLookupListType, list);
  if (h == nullptr) return {};
  ScHPurge(h);
  return {reinterpret_cast<const int16_t *>(*h), static_cast<size_t>(ScGetHandleSize(h)) / sizeof(int16_t)};
}

}  // namespace
}  // namespace luma::resources

using namespace luma::resources;

extern "C" {

void GetIndString(char *destination, int16_t list, int16_t index) {
  resourceFiles().error = noErr;
  if (destination == nullptr) return;
  const auto found = findList(list);
  if (!found) return;
  const auto [module, block] = *found;
  // The entry number is computed in 16 bits, as the lists are laid out.
  const auto entry = static_cast<uint16_t>(static_cast<int16_t>(block * 100 + index));
  const ResourceSection *section = moduleSection(module);
  const auto text = section ? section->string(entry) : std::nullopt;
  const size_t length = text ? std::min(text->size(), kMaxStringLength) : 0;
  if (length) std::memcpy(destination, text->data(), length);
  destination[length] = '\0';
}

void GetIndPattern(void *destination, int16_t list, int16_t index) {
  Handle h = GetResource(kPatternListType, list);
  if (h == nullptr || destination == nullptr || index < 1) return;
  const size_t offset = static_cast<size_t>(index - 1) * kPatternBytes;
  if (offset + kPatternBytes > static_cast<size_t>(ScGetHandleSize(h))) {
    resourceFiles().error = resNotFound;
    return;
  }
  std::memcpy(destination, *h + offset, kPatternBytes);
}

int16_t DataLookup(int16_t list, int16_t index) {
  const std::span<const int16_t> entries = lookupList(list);
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return 0;
  int16_t value;
  std::memcpy(&value, entries.data() + index, sizeof value);
  return value;
}

int16_t ReverseLookup(int16_t list, int16_t value) {
  const std::span<const int16_t> entries = lookupList(list);
  for (size_t i = 0; i < entries.size(); ++i) {
    int16_t entry;
    std::memcpy(&entry, entries.data() + i, sizeof entry);
    if (entry == value) return static_cast<int16_t>(i);
  }
  return -1;
}

}  // extern "C"

std::string luma::indexedString(int16_t list, int16_t index) {
  char text[kMaxStringLength + 1] = "";
  GetIndString(text, list, index);
  return text;
}
