// A timeline in the project file: its header, each track and its items,
// and what each item holds.
#include <array>
#include <cstring>
#include <vector>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "engine/persist/timeline_items.hpp"
#include "lumacore/memory.h"
#include "lumacore/ppix.h"

using namespace luma::persist;

namespace {

// A timeline is written as its header section, then for each track its record followed by its
// item-count section and its items.
constexpr FourCC kTimelineTag = LUMA_FOURCC('T', 'L', 'H', 'D');
constexpr FourCC kTrackTag = LUMA_FOURCC('T', 'R', 'K', 'I');
constexpr FourCC kItemCountTag = LUMA_FOURCC('I', 'T', 'M', 'C');

// The TDB base is stored as three longs (value, scale, samp) after the version and the track
// count.
constexpr auto kTimelineSizes = sizesFromOffsets<5>(
    {offsetof(TimelineHeaderRec, version), offsetof(TimelineHeaderRec, tracks), offsetof(TimelineHeaderRec, base.value),
     offsetof(TimelineHeaderRec, base.scale), offsetof(TimelineHeaderRec, base.samp)},
    sizeof(TimelineHeaderRec));
const RecordDescriptor kTimelineRecord{kTimelineTag, "LLLLL", "version,tracks,value,scale,samp",
                                       kTimelineSizes.data()};

// Filled once during static initialisation by FindTrackPacking; the array has one entry more than
// kTrackPackingEntries.
const std::array<int32_t, kTrackPackingEntries + 1> kTrackSizes = [] {
  std::array<int32_t, kTrackPackingEntries + 1> sizes{};
  FindTrackPacking(sizes.data());
  return sizes;
}();
// "OB4HS6" counts 1 + 4 + 1 + 6 = 12 fields, one for each name in the list.
const RecordDescriptor kTrackRecord{
    kTrackTag, "OB4HS6", "theTrack,active,locked,output,shy,name,linked,hilitesection,type,mapping,disabled,selected",
    kTrackSizes.data()};

// A timeline holds at most this many tracks; a track's text takes a header
// and a line per field.
constexpr int32_t kMaxTracks = 1000;
// 8 + 12 x 2 = 32 bytes: the least text a track's record can take.
constexpr int64_t kMinTrackText = 8 + 12 * 2;

// A view of the whole TrackRec records in the block; a null block or null master pointer gives an
// empty view. The view points into the block, so it must be taken again after the block grows.
std::span<TrackRec> tracksOf(Handle timeline) {
  if (!timeline || !*timeline) return {};
  return {reinterpret_cast<TrackRec *>(*timeline), static_cast<size_t>(GetHandleSize(timeline)) / sizeof(TrackRec)};
}

// Writes the track's record, then its item count, then each item in list order.
OSErr saveTrack(Handle stream, const TrackRec &track, const SaveLists &lists) {
  if (const OSErr error = WriteTrackItem(stream, &track)) return error;
  const Handle items = track.theTrack;
  // The item list holds 32-bit pointers; a track with no list saves a count of 0.
  const int32_t count = items ? GetHandleSize(items) / static_cast<int32_t>(sizeof(Ptr32)) : 0;
  if (const OSErr error = writeValueSection(stream, kItemCountTag, "items", 'L', count)) return error;
  for (int32_t i = 0; i < count; ++i) {
    const auto *item = reinterpret_cast<const TrackItem *>(loadField32<Ptr>(*items, i * sizeof(Ptr32)));
    if (const OSErr error = saveItem(stream, *item, track, lists)) return error;
  }
  return noErr;
}

// Reads one track and its items; its record keeps its name, its list the
// items read so far, on failure too (the caller disposes the timeline).
OSErr loadTrack(Handle stream, Handle timeline, const LoadMaps &maps) {
  // Filled by ReadTrackItem; it is copied into the timeline only after a slot is made for it.
  ZeroedRecord<TrackRec> track;
  // A track must be the very next section; unlike the timeline header, it is not searched for.
  if (!nextTagIs(stream, kTrackTag)) return sectionFailed(kTrackTag, kPackShortSection);
  if (const OSErr error = ReadTrackItem(stream, track.get())) return error;
  Handle items = NewHandle(0);
  // AddTrackItem gives the index of the new slot or a negative value; a failed NewHandle takes the
  // same path with -1.
  const int32_t raw = items ? AddTrackItem(items, track->type, timeline) : -1;
  // Neither the list nor the name is in the timeline yet, so DisposeTimeline could not reach them;
  // they are freed here.
  if (raw < 0) {
    DisposeHandle(items);
    DisposeHandle(track->name);
    return sectionFailed(kTrackTag, memFullErr);
  }
  // The record as read, in the place AddTrackItem made for it.
  track->theTrack = items;
  // From here the timeline owns the list and the name, so any later failure leaves them to
  // DisposeTimeline.
  std::memcpy(&tracksOf(timeline)[static_cast<size_t>(raw)], track.get(), sizeof(TrackRec));
  int32_t count = 0;
  if (const OSErr error = readValueSection(stream, kItemCountTag, 'L', &count)) return error;
  if (!countFits(stream, count, kMinItemText, kMaxItems)) return sectionFailed(kItemCountTag, kPackShortSection);
  // No item ended before the first one, so INT32_MIN lets it start anywhere.
  int32_t end = INT32_MIN;
  for (int32_t i = 0; i < count; ++i) {
    // The local record is still valid here because it was copied rather than pointed into the
    // timeline; items go into the shared list Handle.
    if (const OSErr error = loadItem(stream, items, end, *track, maps)) return error;
  }
  return noErr;
}

// Frees each item, then the list, then the name.
void disposeTrack(const TrackRec &track) {
  const Handle items = track.theTrack;
  const int32_t count = items ? GetHandleSize(items) / static_cast<int32_t>(sizeof(Ptr32)) : 0;
  for (int32_t i = 0; i < count; ++i) disposeItem(loadField32<Ptr>(*items, i * sizeof(Ptr32)));
  DisposeHandle(items);
  DisposeHandle(track.name);
}

}  // namespace

extern "C" {

OSErr WriteTrackItem(Handle stream, const TrackRec *track) { return writeSection(stream, kTrackRecord, track); }

OSErr ReadTrackItem(Handle stream, TrackRec *track) {
  if (!track) return paramErr;
  ZeroedRecord<TrackRec> read;
  // The section's error is tagged with the track tag; on failure any name already read is freed
  // here.
  const OSErr error = sectionFailed(kTrackTag, readRecord(stream, kTrackRecord, read.get(), sizeof(TrackRec)));
  if (error != noErr) {
    DisposeHandle(read->name);  // a track cut short keeps no name
    return error;
  }
  // The caller's record changes only on success.
  std::memcpy(track, read.get(), sizeof(TrackRec));
  return noErr;
}

OSErr SaveTimeline(Handle stream, Handle timeline, const TDB *base, Handle clipList, Handle fileList) {
  if (!timeline || !base) return paramErr;
  // The loop walks a copy of the records, so it holds no pointer into the timeline block while
  // items are saved.
  const std::vector<TrackRec> tracks(tracksOf(timeline).begin(), tracksOf(timeline).end());
  // The header always carries the current format version and the number of whole records in the
  // block.
  const TimelineHeaderRec header{kTimelineFormatVersion, static_cast<int32_t>(tracks.size()), *base};
  if (const OSErr error = writeRecord(stream, kTimelineRecord, &header)) return error;
  const SaveLists lists{clipList, fileList};
  for (const TrackRec &track : tracks) {
    if (const OSErr error = saveTrack(stream, track, lists)) return error;
  }
  return noErr;
}

OSErr LoadTimeline(Handle stream, Handle *timeline, TDB *base, Handle clipMap, Handle fileMap, int32_t version) {
  if (!timeline || !base) return paramErr;
  *timeline = nullptr;
  // The header may be the next section or found further on; when it is absent, *timeline is null
  // and *base is left as it was.
  if (!nextTagIs(stream, kTimelineTag) && !SearchType(stream, kTimelineTag)) return noErr;
  TimelineHeaderRec header{};
  if (const OSErr error = readNextRecord(stream, kTimelineRecord, &header, sizeof header)) return error;
  // Only versions 1 through kTimelineFormatVersion are read.
  if (header.version < 1 || header.version > kTimelineFormatVersion) {
    return sectionFailed(kTimelineTag, kPackShortSection);
  }
  if (header.tracks > kMaxTracks || !countFits(stream, header.tracks, kMinTrackText, kMaxTracks)) {
    return sectionFailed(kTimelineTag, kPackShortSection);
  }
  // An empty block that AddTrackItem grows by one record per track.
  Handle made = NewHandle(0);
  if (!made) return sectionFailed(kTimelineTag, memFullErr);
  const LoadMaps maps{clipMap, fileMap, version};
  for (int32_t t = 0; t < header.tracks; ++t) {
    // A failed track disposes the whole timeline, including the tracks and items read so far.
    if (const OSErr error = loadTrack(stream, made, maps)) {
      DisposeTimeline(made);
      return error;
    }
  }
  *timeline = made;
  *base = header.base;
  return noErr;
}

void DisposeTimeline(Handle timeline) {
  // Walks a copy of the records and frees each track's Handles before freeing the block itself; a
  // null timeline gives no records.
  for (const TrackRec &track : std::vector<TrackRec>(tracksOf(timeline).begin(), tracksOf(timeline).end())) {
    disposeTrack(track);
  }
  DisposeHandle(timeline);
}

}  // extern "C"
