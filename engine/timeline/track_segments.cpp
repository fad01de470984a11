// Segment lookups: the item under a time on a track, copied or in place,
// with the file its clip shows. This runs for every rendered frame.
#include <cstring>

#include "engine/timeline/track_item_handles.hpp"
#include "engine/timeline/track_items.hpp"
#include "engine/timeline/track_list.hpp"
#include "lumacore/clips.h"

using namespace luma::tracks;

namespace {

// The enabled item holding the query's time on a track whose output is on.
TrackItem *segmentItem(const TrackSegQuery &query) {
  const TrackRec *switches = outputTrack(query.timeline, query.kind, query.index);
  const TrackRec *track = findTrack(query.timeline, query.kind, query.index);
  if (!switches || !track || switches->output == 0) return nullptr;
  const std::span<const Ptr32> entries = itemEntries(track->theTrack);
  const int32_t index = itemIndexAt(entries, query.time);
  if (index < 0) return nullptr;
  auto *item = reinterpret_cast<TrackItem *>(static_cast<Ptr>(entries[static_cast<size_t>(index)]));
  return (static_cast<uint16_t>(item->fieldOptions) & kItemDisabled) != 0 ? nullptr : item;
}

}  // namespace

extern "C" {

int16_t GetTrackSeg(TrackSegQuery *query) {
  if (!query) return 0;
  const TrackItem *item = segmentItem(*query);
  if (!item) return 0;
  if (query->item) std::memcpy(query->item, item, sizeof *item);
  return ClipFile(item->clipID);
}

int16_t GetTrackSegPtr(TrackSegQuery *query) {
  if (!query) return 0;
  TrackItem *item = segmentItem(*query);
  query->item = item;
  if (!item) return 0;
  const Handle clip = loadHandle(*item, ItemHandle::ClipH);
  if (!clip || !*clip) return 0;
  return reinterpret_cast<const ClipRecord *>(*clip)->fileID;
}

}  // extern "C"
