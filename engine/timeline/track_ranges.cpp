// Range queries: whether a track, the video tracks or the audio tracks hold
// anything within [from, to).
#include <algorithm>

#include "engine/timeline/track_items.hpp"
#include "engine/timeline/track_list.hpp"

using namespace luma::tracks;

namespace {

// Items are sorted and do not overlap, so their ends ascend too: the first
// item ending after `from` is the only one that can start the overlap.
bool listOverlaps(Handle items, int32_t from, int32_t to) {
  const std::span<const Ptr32> entries = itemEntries(items);
  // A binary search over the indices (clang's library support lacks the
  // ranges view that would say this in one call).
  size_t low = 0, high = entries.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (itemAt(entries, middle).end <= from) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == entries.size()) return false;
  const TrackItem &item = itemAt(entries, low);
  const int32_t start = item.start;  // copied: a packed field binds to no reference
  const int32_t end = item.end;
  return std::max(start, from) < std::min(end, to);
}

template <class Match>
bool anyTrackOverlaps(Handle timeline, int32_t from, int32_t to, Match matches) {
  return std::ranges::any_of(trackRecords(timeline), [&](const TrackRec &track) {
    return matches(track) && listOverlaps(track.theTrack, from, to);
  });
}

}  // namespace

extern "C" {

Boolean TrackRangeHasContent(int32_t rawIndex, int32_t from, int32_t to, Handle timeline) {
  const std::span<const TrackRec> tracks = trackRecords(timeline);
  if (rawIndex < 0 || static_cast<size_t>(rawIndex) >= tracks.size()) return false;
  return listOverlaps(tracks[static_cast<size_t>(rawIndex)].theTrack, from, to);
}

Boolean RangeHasVideo(int32_t from, int32_t to, Handle timeline) {
  return anyTrackOverlaps(timeline, from, to,
                          [](const TrackRec &t) { return (typeBits(t) & kTrackVideoContent) != 0; });
}

Boolean RangeHasAudio(int32_t from, int32_t to, Handle timeline) {
  return anyTrackOverlaps(timeline, from, to, [](const TrackRec &t) {
    return (typeBits(t) & kTrackAudio) != 0 && t.output != 0;
  });
}

}  // extern "C"
