// Reaching the items of an item list and searching them by time. The search
// runs for every rendered frame and audio block: it allocates nothing and
// touches O(log n) items.
#pragma once

#include <cstdint>
#include <span>

#include "lumacore/tracks.h"

namespace luma::tracks {

// The list's entries (handle size / 4); empty for a null or purged handle.
std::span<const Ptr32> itemEntries(Handle items);

inline const TrackItem &itemAt(std::span<const Ptr32> entries, size_t i) {
  return *reinterpret_cast<const TrackItem *>(static_cast<Ptr>(entries[i]));
}
inline bool holds(const TrackItem &item, int32_t time) { return item.start <= time && time < item.end; }

// The binary search by start time: lo = 0, hi = count - 1, mid = (lo + hi) / 2,
// ending at the item holding the time (hit) or when hi < lo.
struct TimeSearch {
  bool hit = false;
  int32_t mid = -1;
  int32_t lo = 0;
  int32_t hi = -1;
};
TimeSearch searchByTime(std::span<const Ptr32> entries, int32_t time);

// The index a search mode gives (kSearchBefore ... kSearchExact), or -1
// outside the list or for an unknown mode.
int32_t indexForMode(std::span<const Ptr32> entries, int32_t time, int16_t mode);

// The index of the item holding the time, or -1.
inline int32_t itemIndexAt(std::span<const Ptr32> entries, int32_t time) {
  return indexForMode(entries, time, kSearchExact);
}

}  // namespace luma::tracks
