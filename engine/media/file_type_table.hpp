// Reading the file-type table: a 16-bit entry count minus one, then packed
// 14-byte entries {file type, handler or importer key, draw type, 16-bit
// flags}. Plug-in discovery builds it from module resources, so only the
// entries that both the count and the bytes hold are read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "lumacore/types.h"

namespace luma::media {

#pragma pack(push, 1)
struct TypeEntry {
  FourCC fileType;
  FourCC handler;
  FourCC drawType;
  uint16_t flags;
};
#pragma pack(pop)
static_assert(sizeof(TypeEntry) == 14, "file-type entries are 14 bytes");

// The table of global slot 20 as bytes; empty when there is none. The view
// holds until the table's handle is resized or disposed.
std::span<const char> fileTypeTable();

// Calls visit(entry) for each entry in order until it returns true; that
// entry, or nothing.
template <class Visit>
std::optional<TypeEntry> findTypeEntry(std::span<const char> table, Visit visit) {
  if (table.size() < sizeof(int16_t)) return std::nullopt;
  int16_t countLess1 = 0;
  std::memcpy(&countLess1, table.data(), sizeof countLess1);
  const size_t stored = (table.size() - sizeof(int16_t)) / sizeof(TypeEntry);
  const size_t count = countLess1 < 0 ? 0 : std::min<size_t>(static_cast<size_t>(countLess1) + 1, stored);
  for (size_t i = 0; i < count; ++i) {
    TypeEntry entry;
    std::memcpy(&entry, table.data() + sizeof(int16_t) + i * sizeof(TypeEntry), sizeof entry);
    if (visit(entry)) return entry;
  }
  return std::nullopt;
}

// Every entry the table holds, in order.
inline std::vector<TypeEntry> typeEntries(std::span<const char> table) {
  std::vector<TypeEntry> entries;
  findTypeEntry(table, [&](const TypeEntry &entry) {
    entries.push_back(entry);
    return false;
  });
  return entries;
}

}  // namespace luma::media
