// The file-type lookups over the table of global slot 20: a 16-bit entry
// count minus one, then packed 14-byte entries {file type, handler or
// importer key, draw type, 16-bit flags}. Plug-in discovery builds the table;
// it is read here with every entry checked against the handle's size.
#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/media/media_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"

namespace {

#pragma pack(push, 1)
struct TypeEntry {
  FourCC fileType;
  FourCC handler;
  FourCC drawType;
  uint16_t flags;
};
#pragma pack(pop)
static_assert(sizeof(TypeEntry) == 14, "file-type entries are 14 bytes");

FourCC byteSwapped(FourCC type) { return __builtin_bswap32(type); }

// Calls visit(entry) for each entry the handle really holds, in order, until
// visit returns true; that entry, or nothing.
template <class Visit>
std::optional<TypeEntry> findEntry(Visit visit) {
  const auto table = reinterpret_cast<Handle>(GetAGlobal(kSlotXrefResource));
  if (table == nullptr || *table == nullptr) return std::nullopt;
  const int32_t size = GetHandleSize(table);
  if (size < 2) return std::nullopt;
  int16_t countLess1 = 0;
  std::memcpy(&countLess1, *table, sizeof countLess1);
  const int32_t stored = (size - 2) / static_cast<int32_t>(sizeof(TypeEntry));
  const int32_t count = std::min<int32_t>(countLess1 + 1, stored);
  for (int32_t i = 0; i < count; ++i) {
    TypeEntry entry;
    std::memcpy(&entry, *table + 2 + i * sizeof(TypeEntry), sizeof entry);
    if (visit(entry)) return entry;
  }
  return std::nullopt;
}

}  // namespace

extern "C" {

int32_t GetTypeFlags(FourCC fileType) {
  const auto entry = findEntry([&](const TypeEntry &e) {
    return e.fileType == fileType || e.fileType == byteSwapped(fileType);
  });
  return entry ? entry->flags : 0;
}

FourCC GetDrawType(FourCC fileType) {
  const auto priorityOf = luma::media::mediaSeams().importerPriority;
  FourCC best = fileType;
  bool found = false;
  int32_t bestPriority = 0;
  findEntry([&](const TypeEntry &e) {
    if (e.fileType != fileType) return false;
    const int32_t priority = priorityOf != nullptr ? priorityOf(e.handler) : 0;
    if (!found || priority > bestPriority) {
      best = e.handler;
      bestPriority = priority;
      found = true;
    }
    return false;
  });
  return best;
}

FourCC GetHDLRType(FourCC fileType) {
  const auto entry = findEntry([&](const TypeEntry &e) { return e.fileType == fileType; });
  if (!entry) return 0;
  const auto alternate = luma::media::mediaSeams().alternateHandler;
  return alternate != nullptr ? alternate(entry->handler) : entry->handler;
}

}  // extern "C"
