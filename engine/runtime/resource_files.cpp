/*
 * Keeps the modules whose resource sections have been loaded in an ordered map from identifier to
 * ResourceSection, held in a function-local static. openModule loads and parses a file, takes the
 * next identifier and stores the section; closeModule erases it. findStored and loadStringListMap
 * reach a section through moduleSection. splitStored divides a resource's stored bytes into flags,
 * an optional name and data.
 */
#include "engine/runtime/resource_files.hpp"

#include <cstring>
#include <map>

#include "engine/runtime/resource_format.hpp"
#include "lumacore/resources.h"

namespace luma::resources {
namespace {

// Identifiers start above the small numbers that would read as load errors.
constexpr int32_t kFirstModuleId = 32;

struct OpenFiles {
  std::map<int32_t, ResourceSection> sections;
  // One below the first identifier, so the first open module gets 32; identifiers only grow and
  // are not reused after closeModule.
  int32_t lastId = kFirstModuleId - 1;
  uint64_t opened = 0;  // module files read, for the start-up report and tests
};

OpenFiles &openFiles() {
  static OpenFiles files;
  return files;
}

int16_t readInt16(std::span<const uint8_t> bytes, size_t offset) {
  int16_t value;
  // memcpy reads at any alignment, in native order, which the format requires to be little-endian.
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

ResourceFiles &resourceFiles() {
  static ResourceFiles files;
  return files;
}

std::optional<StoredResource> splitStored(std::span<const uint8_t> stored) {
  if (stored.size() < kStoredHeaderSize) return std::nullopt;
  StoredResource result;
  result.flags = stored[0];
  std::span<const uint8_t> rest = stored.subspan(kStoredHeaderSize);
  // For flags 0x02, a reserved byte, "ab", a zero and then data: name is "ab" and data starts
  // after the zero. The reserved byte is skipped unread.
  if (result.flags & kStoredNamed) {
    const auto *zero = static_cast<const uint8_t *>(std::memchr(rest.data(), 0, rest.size()));
    if (zero == nullptr) return std::nullopt;
    const size_t length = static_cast<size_t>(zero - rest.data());
    result.name = std::string_view(reinterpret_cast<const char *>(rest.data()), length);
    rest = rest.subspan(length + 1);
  }
  result.data = rest;
  return result;
}

int32_t openModule(const char *path, OSErr &error) {
  if (path == nullptr) {
    error = fnfErr;
    return -1;
  }
  // Counted before loading, so failed reads are counted too.
  ++openFiles().opened;
  auto loaded = loadModuleResources(path);
  if (auto *failure = std::get_if<LoadFailure>(&loaded)) {
    // Any failure other than a missing file is reported as resLoadErr.
    error = static_cast<OSErr>(failure->error == LoadError::FileNotFound ? int{fnfErr} : int{resLoadErr});
    return -1;
  }
  OpenFiles &files = openFiles();
  const int32_t id = ++files.lastId;
  // A fresh identifier never collides, so emplace always inserts.
  files.sections.emplace(id, std::move(std::get<ResourceSection>(loaded)));
  error = noErr;
  return id;
}

uint64_t modulesOpened() { return openFiles().opened; }

void closeModule(int32_t module) { openFiles().sections.erase(module); }

const ResourceSection *moduleSection(int32_t module) {
  auto &sections = openFiles().sections;
  const auto it = sections.find(module);
  return it == sections.end() ? nullptr : &it->second;
}

std::optional<std::span<const uint8_t>> findStored(int32_t module, FourCC type, int16_t number) {
  const ResourceSection *section = moduleSection(module);
  if (section == nullptr) return std::nullopt;
  return section->resource(typeName(type), number);
}

std::optional<StringListMap> loadStringListMap(int32_t module) {
  const auto stored = findStored(module, kStringListMapType, kStringListMapNumber);
  if (!stored) return std::nullopt;
  const auto resource = splitStored(*stored);
  // The map needs at least its 16-bit count.
  if (!resource || resource->data.size() < 2) return std::nullopt;
  const std::span<const uint8_t> data = resource->data;
  const int16_t count = readInt16(data, 0);
  StringListMap map;
  // A negative count reads as zero. With count 3 and 10 data bytes, pairs at 2 and 6 fit, and the
  // pair at 10 needs 14 bytes, so two pairs are kept.
  for (size_t i = 0; i < static_cast<size_t>(std::max<int16_t>(count, 0)); ++i) {
    const size_t at = 2 + 4 * i;
    if (at + 4 > data.size()) break;  // a short map: keep the pairs it holds
    map.emplace_back(readInt16(data, at), readInt16(data, at + 2));
  }
  return map;
}

}  // namespace luma::resources
