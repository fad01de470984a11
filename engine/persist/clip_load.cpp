// Loading clips: new clips for the saved ones whose file was loaded, their
// IDs mapped, their relations translated; then aspect colours, gains,
// titles and unnumbered markers through the clip map.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/memory.h"

using namespace luma::persist;

namespace {

constexpr int32_t kUnset = -1;
// Markers of a clip saved with rate 0 count twentieths of a later unit.
constexpr int64_t kOldMarkerScale = 20;
constexpr int32_t kOldMarkerLimit = 0x100001;

ClipRecord *liveRecord(int32_t clipID) {
  const Handle h = FindClip(clipID);
  return h ? reinterpret_cast<ClipRecord *>(*h) : nullptr;
}

int32_t saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A clip saved with rate 0 (an old unit of time): rate 100 and markers
// converted in 64 bits, held to 32 bits. Unset markers stay unset.
void convertOldMarkers(ClipRecord &clip) {
  clip.rate = 100.0f;
  const int64_t first = clip.markers[kClipInMarker];
  for (int32_t &marker : clip.markers) {
    if (marker == kUnset) continue;
    const int64_t v = marker;
    marker = saturate(v < kOldMarkerLimit ? kOldMarkerScale * v : kOldMarkerScale * v - (kOldMarkerScale - 1) * first);
  }
}

// Older clips hold one pair of marks, for video with flag bit 0 and for
// audio with bit 1 (read into the video pair and the audio in field).
void splitOldMarks(ClipRecord &clip) {
  const int32_t in = clip.vidMarkIn, out = clip.vidMarkOut, flags = clip.audMarkIn;
  clip.vidMarkIn = (flags & 1) ? in : kUnset;
  clip.vidMarkOut = (flags & 1) ? out : kUnset;
  clip.audMarkIn = (flags & 2) ? in : kUnset;
  clip.audMarkOut = (flags & 2) ? out : kUnset;
}

int32_t mediaTypeFor(const ClipRecord &saved, int16_t fileID) {
  FileInfoRec info{};
  GetFileInfo(fileID, &info);
  const int32_t fileFlags = info.flags & (kMediaHasVideo | kMediaHasAudio);
  if (saved.parentID != 0) return (saved.mediaType & fileFlags) != 0 ? saved.mediaType : fileFlags;
  return fileFlags | saved.mediaType;
}

// The saved count, raised by the subscriptions that links hold when the
// count cannot include them; a master clip that stands for video with
// children gains one. Sibling chains hold no subscriptions here, so they
// add none: counting them would keep such clips alive for ever.
int16_t usersFor(const ClipRecord &saved) {
  const int32_t k = (saved.links.prevID != 0 ? 1 : 0) + (saved.links.nextID != 0 ? 1 : 0);
  int32_t users = saved.users;
  if (k >= users) users += k;
  if (saved.parentID == 0 && (saved.mediaType & kClipLikeVideo) != 0 && saved.childID != 0) ++users;
  return static_cast<int16_t>(std::clamp<int32_t>(users, 1, std::numeric_limits<int16_t>::max()));
}

// Makes the clip of one "CLIP" section; 0 when its file was not loaded.
OSErr loadClip(Handle stream, Handle clipMap, Handle fileMap, int32_t version) {
  ZeroedRecord<ClipRecord> record;
  if (const OSErr error = ReadSaveClipRec(stream, record.get(), version)) return error;
  ClipRecord &saved = *record;
  if (version < kProjFirstNewVersion) splitOldMarks(saved);
  const auto fileID = static_cast<int16_t>(LookupClip(saved.fileID, fileMap));
  if (fileID <= 0 || !FindFile(fileID)) return noErr;
  if (saved.rate == 0.0f) convertOldMarkers(saved);
  const int32_t clipID = AddClip(fileID, saved.markers, &saved.tdb, mediaTypeFor(saved, fileID));
  if (clipID < 0) return sectionFailed(kClipRecord.tag, memFullErr);
  if (AddToIDMap(clipMap, saved.clipID, clipID) != noErr) {
    ClipCancel(clipID);
    return sectionFailed(kClipRecord.tag, memFullErr);
  }
  ClipRecord &clip = *liveRecord(clipID);
  clip.users = usersFor(saved);
  clip.parentID = saved.parentID;
  clip.childID = saved.childID;
  clip.sib = saved.sib;
  clip.links = saved.links;
  clip.tdb = saved.tdb;
  clip.vidMarkIn = saved.vidMarkIn;
  clip.vidMarkOut = saved.vidMarkOut;
  clip.audMarkIn = saved.audMarkIn;
  clip.audMarkOut = saved.audMarkOut;
  clip.revision = saved.revision;
  clip.revcount = saved.revcount;
  clip.pubChildren = saved.pubChildren;
  clip.backwards = saved.backwards;
  clip.rate = std::isfinite(saved.rate) ? saved.rate : 100.0f;
  clip.lockaspect = saved.lockaspect;
  std::memcpy(clip.title, saved.title, sizeof clip.title);
  clip.title[sizeof clip.title - 1] = 0;
  std::memcpy(clip.data, saved.data, sizeof clip.data);
  clip.aspectcolor = 0;
  return noErr;
}

int32_t translated(int32_t savedID, Handle clipMap) { return savedID != 0 ? LookupClip(savedID, clipMap) : 0; }

// Relations through the map; markers past the media's end moved to its
// last frame (not for stills and endless media, whose clips lie at times of
// their own, nor for media of no known length). A marker at the length
// itself stays: NewClip puts a sound file's out point there when the last
// sample rounds up to the next frame of a video base.
void finishClip(int32_t clipID, Handle clipMap) {
  ClipRecord &clip = *liveRecord(clipID);
  clip.parentID = translated(clip.parentID, clipMap);
  clip.childID = translated(clip.childID, clipMap);
  clip.sib = {translated(clip.sib.prevID, clipMap), translated(clip.sib.nextID, clipMap)};
  clip.links = {translated(clip.links.prevID, clipMap), translated(clip.links.nextID, clipMap)};
  if (FileIsInfinite(clip.fileID)) return;
  const TDB base = clip.tdb;
  const int32_t length = ClipSize(clipID, &base);
  if (length <= 0) return;
  ClipRecord &again = *liveRecord(clipID);
  for (int32_t &marker : again.markers) {
    if (marker != kUnset && marker > length) marker = saturate(int64_t{length} - base.samp);
  }
}

template <typename Record, typename Apply>
OSErr readClipRecords(Handle stream, const RecordDescriptor &d, Apply apply) {
  return readRun(stream, d.tag, [&] {
    Record record{};
    if (const OSErr error = sectionFailed(d.tag, readRecord(stream, d, &record, sizeof record))) return error;
    apply(record);
    return OSErr{noErr};
  });
}

}  // namespace

extern "C" {

OSErr LoadClips(Handle stream, Handle clipMap, Handle fileMap, const TDB *, int32_t version) {
  if (!clipMap) return paramErr;
  const size_t before = pairsOf(clipMap).size();
  const OSErr error = readRun(stream, kClipRecord.tag, [&] { return loadClip(stream, clipMap, fileMap, version); });
  if (error != noErr) return error;
  std::vector<int32_t> loaded;
  for (const IDMapPair &pair : pairsOf(clipMap).subspan(before)) loaded.push_back(pair.newID);
  for (const int32_t clipID : loaded) finishClip(clipID, clipMap);
  if (const OSErr aspect = readClipRecords<ClipAspectRec>(stream, kClipAspectRecord, [&](const ClipAspectRec &r) {
        SetClipAspectColor(LookupClip(r.clipID, clipMap), r.aspectcolor);
      })) {
    return aspect;
  }
  return readClipRecords<ClipGainRec>(stream, kClipGainRecord, [&](const ClipGainRec &r) {
    SetClipGain(LookupClip(r.clipID, clipMap), r.gainPercent);
  });
}

OSErr LoadClipTitles(Handle stream, Handle clipMap) {
  return readClipRecords<ClipTitleRec>(stream, kClipTitleRecord, [&](const ClipTitleRec &r) {
    if (ClipRecord *clip = liveRecord(LookupClip(r.ID, clipMap))) {
      std::memcpy(clip->title, r.title, sizeof clip->title);
      clip->title[sizeof clip->title - 1] = 0;
    }
  });
}

OSErr LoadClipMarkers(Handle stream, Handle clipMap) {
  return readRun(stream, kClipIDTag, [&] {
    int32_t savedID = 0, count = 0;
    Handle markers = nullptr;
    OSErr error = ReadClipID(stream, &savedID);
    if (error == noErr) error = ReadMarkerCount(stream, kClipMarkerCountTag, &count);
    // markcount is a short.
    if (error == noErr && count > std::numeric_limits<int16_t>::max()) {
      error = sectionFailed(kClipMarkerCountTag, kPackShortSection);
    }
    if (error == noErr) error = ReadMarkerHandle(stream, count, &markers);
    if (error != noErr) return error;
    ClipRecord *clip = liveRecord(LookupClip(savedID, clipMap));
    if (!clip) {
      DisposeHandle(markers);
      return OSErr{noErr};
    }
    DisposeHandle(loadField32<Handle>(clip, offsetof(ClipRecord, moremarkers)));
    storeField32(clip, offsetof(ClipRecord, moremarkers), markers);
    clip->markcount = static_cast<int16_t>(markers ? GetHandleSize(markers) / 4 : 0);
    return OSErr{noErr};
  });
}

}  // extern "C"
