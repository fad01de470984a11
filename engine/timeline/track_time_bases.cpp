// Time bases of tracks: the base of a track's first clip, and the end of a
// track in another base.
#include "engine/timeline/track_clip.hpp"
#include "engine/timeline/track_items.hpp"
#include "engine/timeline/track_list.hpp"

using namespace luma::tracks;

extern "C" {

void GetIndTrackTDB(int32_t kind, int32_t index, Handle timeline, TDB *out) {
  if (!out) return;
  const TrackRec *track = findTrack(timeline, kind, index);
  const std::span<const Ptr32> entries = itemEntries(track ? static_cast<Handle>(track->theTrack) : nullptr);
  if (!entries.empty()) {
    *out = itemClip(itemAt(entries, 0).clipID, nullptr).base;
    return;
  }
  const TDB *current = GetCurrentTimeBase(false);
  *out = current ? *current : TDB{};
}

int32_t LastTrackFrameTDB(Handle items, const TDB *base) {
  const std::span<const Ptr32> entries = itemEntries(items);
  if (entries.empty()) return 0;
  const TrackItem &last = itemAt(entries, entries.size() - 1);
  if (!base) return last.end;
  const ItemClip clip = itemClip(last.clipID, base);
  return TDB_TimePosConvert(last.end, &clip.base, base);
}

}  // extern "C"
