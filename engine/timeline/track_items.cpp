// Item lists: counting, the binary search by time with its seven answers,
// and the end of the last item.
#include "engine/timeline/track_items.hpp"

namespace luma::tracks {

std::span<const Ptr32> itemEntries(Handle items) {
  if (!items || !*items) return {};
  const auto count = static_cast<size_t>(ScGetHandleSize(items)) / sizeof(Ptr32);
  return {reinterpret_cast<const Ptr32 *>(*items), count};
}

TimeSearch searchByTime(std::span<const Ptr32> entries, int32_t time) {
  TimeSearch s;
  s.hi = static_cast<int32_t>(entries.size()) - 1;
  while (s.lo <= s.hi) {
    // lo and hi stay within 0 ... count - 1 here, so neither the sum nor
    // the index can leave the list.
    s.mid = (s.lo + s.hi) / 2;
    const TrackItem &item = itemAt(entries, static_cast<size_t>(s.mid));
    if (holds(item, time)) {
      s.hit = true;
      return s;
    }
    if (time >= item.start)
      s.lo = s.mid + 1;
    else
      s.hi = s.mid - 1;
  }
  return s;
}

namespace {

bool inList(std::span<const Ptr32> entries, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < entries.size();
}

// Mode 2's hit: the item, or the one before when the time is its end (an
// edit point belongs to the item that ends there).
int32_t endingAt(std::span<const Ptr32> entries, const TimeSearch &s, int32_t time) {
  if (s.mid >= 1 && itemAt(entries, static_cast<size_t>(s.mid - 1)).end == time) return s.mid - 1;
  return s.mid;
}

// Mode 5's miss: the nearer of the items around the gap, ties to the earlier
// one. A gap before the first item or after the last has one neighbour
// only, and only that one is read.
int32_t nearestAcrossGap(std::span<const Ptr32> entries, const TimeSearch &s, int32_t time) {
  const bool haveBefore = inList(entries, s.hi);
  const bool haveAfter = inList(entries, s.lo);
  if (!haveBefore) return haveAfter ? s.lo : -1;
  if (!haveAfter) return s.hi;
  const int64_t toNext = int64_t{itemAt(entries, static_cast<size_t>(s.lo)).start} - time;
  const int64_t fromPrevious = time - int64_t{itemAt(entries, static_cast<size_t>(s.hi)).end};
  return toNext < fromPrevious ? s.lo : s.hi;
}

}  // namespace

int32_t indexForMode(std::span<const Ptr32> entries, int32_t time, int16_t mode) {
  const TimeSearch s = searchByTime(entries, time);
  int32_t index = -1;
  switch (mode) {
    case kSearchBefore: index = s.hit ? s.mid - 1 : s.hi; break;
    case kSearchEndingOrBefore: index = s.hit ? endingAt(entries, s, time) : s.hi; break;
    case kSearchEnding: index = s.hit ? endingAt(entries, s, time) : -1; break;
    case kSearchAtOrAfter: index = s.hit ? s.mid : s.lo; break;
    case kSearchAfter: index = s.hit ? s.mid + 1 : s.lo; break;
    case kSearchNearest: index = s.hit ? s.mid : nearestAcrossGap(entries, s, time); break;
    case kSearchExact: index = s.hit ? s.mid : -1; break;
    default: break;
  }
  return inList(entries, index) ? index : -1;
}

}  // namespace luma::tracks

using namespace luma::tracks;

extern "C" {

int32_t CountTrackItems(Handle items) { return static_cast<int32_t>(itemEntries(items).size()); }

void FindTrackRecIndexAtTime(Handle items, int32_t time, int16_t mode, Boolean *found, int32_t *index) {
  int32_t result = -1;
  if (items && *items && found && index) result = indexForMode(itemEntries(items), time, mode);
  if (found) *found = result >= 0;
  if (index) *index = result;
}

int32_t LastTrackFrame(Handle items) {
  const std::span<const Ptr32> entries = itemEntries(items);
  return entries.empty() ? 0 : itemAt(entries, entries.size() - 1).end;
}

}  // extern "C"
