// The project's timeline: tracks, and items placed on them.
#include <cstring>
#include <limits>

#include "engine/project/project_object.hpp"
#include "engine/timeline/track_item_handles.hpp"
#include "lumacore/memory.h"
#include "lumacore/rubber_bands.h"
#include "lumacore/transitions.h"
#include "lumacore/video_filters.h"

using namespace luma::project;

namespace {

// The end percent given to every placed transition.
constexpr int32_t kFullPercent = 10000;
constexpr FourCC kAudioFilterType = LUMA_FOURCC('A', 'F', 'l', 't');
// Copied into each new item's garbage matte.
constexpr ItemPoint kWholeFrame[4] = {{0, 0}, {117, 0}, {117, 87}, {0, 87}};

// Inserts a new item of the clip over [start, end) into the list in time
// order; null when it would overlap another item or memory runs out.
TrackItem *insertItem(Handle items, int32_t clipID, int32_t start, int32_t end) {
  // An empty or reversed range is refused.
  if (!items || start >= end) return nullptr;
  const int32_t count = CountTrackItems(items);
  int32_t at = 0;
  // Items are kept sorted and half-open. Those ending at or before start are passed over, and the
  // first one after must start at or after end. Example: with [0,10) and [20,30), [10,20) goes in
  // at index 1, while [5,15) hits [0,10) and fails.
  for (; at < count; ++at) {
    const auto *other = reinterpret_cast<const TrackItem *>(luma::loadField32<Ptr>(*items, at * sizeof(Ptr32)));
    if (other->end <= start) continue;
    if (other->start < end) return nullptr;
    break;
  }
  const Ptr made = NewPtrClear(sizeof(TrackItem));
  if (!made) return nullptr;
  auto &item = *reinterpret_cast<TrackItem *>(made);
  item.clipID = clipID;
  item.start = start;
  item.end = end;
  std::memcpy(item.garbageMatte, kWholeFrame, sizeof kWholeFrame);
  luma::tracks::storeHandle(item, luma::tracks::ItemHandle::ClipH, FindClip(clipID));
  const Ptr32 entry = made;
  const int32_t before = GetHandleSize(items);
  InsertHandItem(at, items, sizeof entry, &entry);
  // InsertHandItem reports nothing, so an unchanged size is taken as failure and the new item is
  // freed.
  if (GetHandleSize(items) == before) {
    DisposePtr(made);
    return nullptr;
  }
  return &item;
}

bool fitsAfter(int32_t start, int32_t length) {
  // Worked out in 64 bits: a start of 2147483000 with a length of 1000 ends past the int32_t
  // maximum and is refused.
  return length > 0 && int64_t{start} + length <= std::numeric_limits<int32_t>::max();
}

}  // namespace

extern "C" {

int32_t ScProjectAddTrack(ScProject *project, int32_t type) {
  if (!project) return -1;
  Handle items = NewHandle(0);
  if (!items) return -1;
  const int32_t raw = AddTrackItem(items, type, project->timeline);
  // A negative result frees the new handle here; on success it is not freed.
  if (raw < 0) DisposeHandle(items);
  return raw;
}

TrackItem *ScProjectPlaceClip(ScProject *project, int32_t kind, int32_t index, int32_t clipID, int32_t start) {
  if (!project || !ownsClip(*project, clipID)) return nullptr;
  const Handle items = GetTypeTrack(kind, index, project->timeline);
  if (!items) return nullptr;
  // An audio track takes the clip's sound, any other its picture.
  const int32_t flags = ScClipFlags(clipID);
  // Example: a clip flagged for video and audio, placed on an audio track, is copied with
  // kClipAudio only. A clip with none of the wanted flags is copied with all of its flags.
  const int32_t wanted = (kind & kTrackAudio) != 0 ? kClipAudio : kClipVideo | kClipLikeVideo;
  const int32_t copy = CopyNewClip(clipID, &project->base, (flags & wanted) != 0 ? flags & wanted : flags);
  if (copy < 0) return nullptr;
  // The length is that of the copy, measured in the project's base.
  const int32_t length = ClipWidth(copy, &project->base);
  TrackItem *item = fitsAfter(start, length) ? insertItem(items, copy, start, start + length) : nullptr;
  // The item holds the copy's subscription; without an item it goes.
  if (!item) ClipCancel(copy);
  return item;
}

TrackItem *ScProjectPlaceTransition(ScProject *project, int16_t moduleFileID, int32_t start, int32_t end) {
  // The module file must be of transition kind; its clip is made with no media flags.
  if (!project || GetFileTypeID(moduleFileID) != kTransitionKind) return nullptr;
  const Handle items = GetTypeTrack(kTrackTransition, 0, project->timeline);
  if (!items) return nullptr;
  const int32_t clip = NewClip(moduleFileID, &project->base, 0);
  if (clip < 0) return nullptr;
  TrackItem *item = insertItem(items, clip, start, end);
  if (!item) {
    ClipCancel(clip);
    return nullptr;
  }
  item->transEndPercent = kFullPercent;
  return item;
}

OSErr ScProjectSetBand(TrackItem *item, int32_t band, int32_t count, const int32_t *times, const int16_t *heights,
                       int16_t range) {
  // count must run from 2 to the int16_t maximum. Times must start at 0, end exactly at the item's
  // length (worked out in 64 bits) and rise strictly. Heights must lie within 0..range.
  if (!item || (band != kScProjectGainBand && band != kScProjectPanBand) || !times || !heights || range <= 0 ||
      count < 2 || count > std::numeric_limits<int16_t>::max() || times[0] != 0 ||
      times[count - 1] != int64_t{item->end} - item->start) {
    return paramErr;
  }
  for (int32_t i = 0; i < count; ++i) {
    if ((i > 0 && times[i] <= times[i - 1]) || heights[i] < 0 || heights[i] > range) return paramErr;
  }
  const bool gain = band == kScProjectGainBand;
  gain ? DisposeGainBand(item) : DisposePanBand(item);
  // A flat band from the first height, whose end point is then replaced by
  // the points that follow.
  gain ? NewGainBand(item, times[count - 1], heights[0], range) : NewPanBand(item, times[count - 1], heights[0], range);
  const Handle made = gain ? GetTrackGainBand(item) : GetTrackPanBand(item);
  if (!made) return memFullErr;
  // Example: times {0,50,100} with heights {10,20,30} first give the flat band (0,10),(100,10).
  // Deleting point 1 leaves (0,10), and then (50,20) and (100,30) are appended.
  DeletePoint(1, made);
  for (int32_t i = 1; i < count; ++i) AddPoint(-1, times[i], heights[i], made);
  // A failed AddPoint leaves the band short, so its size is compared with one header plus count
  // points, and a short band is dropped.
  if (GetHandleSize(made) != static_cast<int32_t>(sizeof(RubberBandHeader) + count * sizeof(RubberPoint))) {
    gain ? DisposeGainBand(item) : DisposePanBand(item);
    return memFullErr;
  }
  return noErr;
}

CompSpec ScProjectAddFilter(ScProject *project, TrackItem *item, int16_t moduleFileID, Handle parameters) {
  const FourCC type = GetFileTypeID(moduleFileID);
  if (!project || !item || (type != kVideoFilterKind && type != kAudioFilterType)) return nullptr;
  const CompSpec spec = NewCompSpec(parameters, moduleFileID, 0);
  if (!spec) return nullptr;
  // The entry is built as raw bytes: the module file ID at its start, the spec stored as a 32-bit
  // field, and animation turned on.
  char entry[sizeof(FilterEntry)] = {};
  std::memcpy(entry, &moduleFileID, sizeof moduleFileID);
  luma::storeField32(entry, offsetof(FilterEntry, compSpec), spec);
  entry[offsetof(FilterEntry, animate)] = 1;
  Handle list = luma::tracks::loadHandle(*item, luma::tracks::ItemHandle::Filters);
  // An item without a filter list gets an empty one stored on it.
  if (!list && (list = NewHandle(0))) luma::tracks::storeHandle(*item, luma::tracks::ItemHandle::Filters, list);
  // If the append fails, the spec is disposed and null is returned.
  if (!list || PtrAndHand(entry, list, sizeof entry) != noErr) {
    DisposeCompSpec(spec);
    return nullptr;
  }
  return spec;
}

int32_t ScProjectCountItems(const ScProject *project, int32_t kind, int32_t index) {
  return project ? CountTrackItems(GetTypeTrack(kind, index, project->timeline)) : 0;
}

TrackItem *ScProjectItemAt(const ScProject *project, int32_t kind, int32_t index, int32_t at) {
  // A null project counts as 0 items, so the range check rejects every index before project is
  // used.
  if (at < 0 || at >= ScProjectCountItems(project, kind, index)) return nullptr;
  const Handle items = GetTypeTrack(kind, index, project->timeline);
  return reinterpret_cast<TrackItem *>(luma::loadField32<Ptr>(*items, static_cast<size_t>(at) * sizeof(Ptr32)));
}

int32_t ScProjectCountFilters(const TrackItem *item) {
  const Handle list = item ? luma::tracks::loadHandle(*item, luma::tracks::ItemHandle::Filters) : nullptr;
  // Entries are counted as the list's size in whole FilterEntry records.
  return list ? GetHandleSize(list) / static_cast<int32_t>(sizeof(FilterEntry)) : 0;
}

CompSpec ScProjectFilterAt(const TrackItem *item, int32_t at, int16_t *moduleFileID) {
  if (at < 0 || at >= ScProjectCountFilters(item)) return nullptr;
  const char *entry = *luma::tracks::loadHandle(*item, luma::tracks::ItemHandle::Filters) + at * sizeof(FilterEntry);
  // The file ID is read from the fileID field only when the caller asks for it.
  if (moduleFileID) std::memcpy(moduleFileID, entry + offsetof(FilterEntry, fileID), sizeof *moduleFileID);
  return luma::loadField32<CompSpec>(entry, offsetof(FilterEntry, compSpec));
}

}  // extern "C"
