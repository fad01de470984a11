// The file-type lookups over the table of global slot 20.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "engine/media/file_type_table.hpp"
#include "engine/media/media_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"

namespace {

using luma::media::TypeEntry;

// GetTypeFlags matches an entry in either byte order.
FourCC byteSwapped(FourCC type) { return __builtin_bswap32(type); }

template <class Visit>
std::optional<TypeEntry> findEntry(Visit visit) {
  return luma::media::findTypeEntry(luma::media::fileTypeTable(), visit);
}

}  // namespace

std::span<const char> luma::media::fileTypeTable() {
  const auto table = reinterpret_cast<Handle>(GetAGlobal(kSlotFileTypeTable));
  // A missing or empty table gives an empty span, and every lookup then finds nothing.
  if (table == nullptr || *table == nullptr) return {};
  // A negative handle size is clamped to zero.
  return {*table, static_cast<size_t>(std::max(GetHandleSize(table), 0))};
}

extern "C" {

int32_t GetTypeFlags(FourCC fileType) {
  const auto entry = findEntry([&](const TypeEntry &e) {
    return e.fileType == fileType || e.fileType == byteSwapped(fileType);
  });
  return entry ? entry->flags : 0;
}

FourCC GetDrawType(FourCC fileType) {
  const auto priorityOf = luma::media::mediaSeams().importerPriority;
  // Without a matching entry, the file type itself is returned.
  FourCC best = fileType;
  bool found = false;
  int32_t bestPriority = 0;
  findEntry([&](const TypeEntry &e) {
    if (e.fileType != fileType) return false;
    const int32_t priority = priorityOf != nullptr ? priorityOf(e.handler) : 0;
    // The strict comparison keeps the first entry among equal priorities, so without a priority
    // hook the first matching entry wins.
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
  // Only the first matching entry is used, passed through the alternate-handler hook when one is
  // set.
  return alternate != nullptr ? alternate(entry->handler) : entry->handler;
}

}  // extern "C"
