// Making clips: a clip of given markers, the master clip of a whole file,
// copies in the same or another time base, and subclips of a marked range.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/timeline/clip_family.hpp"
#include "engine/timeline/clip_marker_list.hpp"
#include "engine/timeline/clip_table.hpp"
#include "engine/timeline/clip_times.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"

using namespace luma::clips;

namespace {

// Where stills start on a clip's time line.
constexpr TDB kStillStart{6990, 1, 1};

// The file's own frame base: video, or audio for a sound-only file.
TDB fileFrameBase(int16_t fileID) {
  FileInfoRec info{};
  GetFileInfo(fileID, &info);
  const bool soundOnly = (info.flags & kMediaHasAudio) != 0 && (info.flags & kMediaHasVideo) == 0;
  TDB base{};
  GetFileTimeBase(fileID, &base, soundOnly);
  return base;
}

int32_t roundDownToFrame(int32_t time, int32_t samp) { return samp > 0 ? time - time % samp : time; }

// What every copy and subclip takes over from the clip it comes from.
void copyAttributes(const ClipRecord &from, ClipRecord &to) {
  std::copy(std::begin(from.data), std::end(from.data), to.data);
  std::copy(std::begin(from.title), std::end(from.title), to.title);
  to.lockaspect = from.lockaspect;
  to.rate = from.rate;
  to.backwards = from.backwards;
  to.aspectcolor = from.aspectcolor;
}

void copyGain(int32_t fromID, int32_t toID) { SetClipGain(toID, GetClipGain(fromID)); }

// The start (or end) of the range a subclip takes: the video mark for a
// video kind, else the audio mark for an audio kind, when set; else the in
// (or out) point.
int32_t rangeEdge(const ClipRecord &clip, int32_t mediaType, bool isOut) {
  const int32_t video = isOut ? clip.vidMarkOut : clip.vidMarkIn;
  const int32_t audio = isOut ? clip.audMarkOut : clip.audMarkIn;
  if ((mediaType & (kClipVideo | kClipLikeVideo)) != 0 && video != kUnset) return video;
  if ((mediaType & kClipAudio) != 0 && audio != kUnset) return audio;
  return clip.markers[isOut ? kClipOutMarker : kClipInMarker];
}

// A new clip of the source's file counted in timeBase, with the source's
// attributes and unnumbered markers (from `markerSource`), as the last
// child of `parent`; -1 when no clip could be made.
int32_t addChild(int32_t sourceID, int32_t markerSource, int32_t parent, int16_t fileID,
                 const int32_t (&markers)[kClipMarkerSlots], const TDB &timeBase, int32_t mediaType) {
  const int32_t clipID = AddClip(fileID, markers, &timeBase, mediaType);
  if (clipID < 0) return -1;
  copyAttributes(*clipRecord(sourceID), *clipRecord(clipID));
  copyGain(sourceID, clipID);
  copyUnnumbered(markerSource, clipID);
  appendChild(parent, clipID);
  ClipSubscribe(parent);
  return clipID;
}

}  // namespace

extern "C" {

int32_t AddClip(int16_t fileID, const int32_t markers[kClipMarkerSlots], const TDB *timeBase, int32_t mediaType) {
  if (markers == nullptr || timeBase == nullptr) return -1;
  const int32_t clipID = allocateClipID();
  if (clipID < 0) return -1;
  const Handle record = ScNewHandleClear(kClipBlockBytes);
  if (record == nullptr) return -1;
  storeClip(clipID, record);
  ClipRecord &clip = *clipRecord(clipID);
  std::copy(markers, markers + kClipMarkerSlots, clip.markers);
  clip.clipID = clipID;
  clip.fileID = fileID;
  clip.users = 1;
  clip.rate = 100.0f;
  clip.mediaType = mediaType;
  setFileHandle(clip, FindFile(fileID));
  clip.tdb = *timeBase;
  clip.tdb.value = saturated(int64_t{markers[kClipOutMarker]} + timeBase->samp - markers[kClipInMarker]);
  clip.vidMarkIn = clip.vidMarkOut = clip.audMarkIn = clip.audMarkOut = kUnset;
  if (GetFileIsStill(fileID)) clip.lockaspect = static_cast<uint8_t>(GetAGlobal(kSlotStillLockAspect));
  FileSubscribe(fileID);
  clip.revision = clip.revcount = GetFileSubscribers(fileID);
  clipAudioSettings(clipID)->gainPercent = kClipGainUnity;
  return clipID;
}

int32_t StillDefaultIn(int16_t fileID, const TDB *base) {
  const TDB target = base != nullptr ? *base : fileFrameBase(fileID);
  TDB start{};
  TDB_ConvTime(&kStillStart, target.scale, &start, nullptr);
  return start.value;
}

int32_t StillDefaultOut(int16_t fileID, const TDB *base, int32_t frames) {
  const int32_t samp = base != nullptr ? base->samp : fileFrameBase(fileID).samp;
  return saturated(StillDefaultIn(fileID, base) + int64_t{samp} * (frames - 1));
}

int32_t NewClip(int16_t fileID, const TDB *timeBase, int32_t mediaType) {
  if (timeBase == nullptr) return -1;
  int32_t markers[kClipMarkerSlots];
  std::fill(std::begin(markers), std::end(markers), kUnset);
  const int16_t noDuration = GetFileNoDuration(fileID);
  constexpr int16_t kStillLike = 1, kEndless = 2;
  if (noDuration != kStillLike && noDuration != kEndless && !GetFileIsStill(fileID)) {
    // The whole medium: from 0 to the start of its last frame.
    TDB duration{};
    GetFileTimeBase(fileID, &duration, (mediaType & kClipVideo) == 0);
    const TDB frame{duration.samp, duration.scale, 1};
    TDB out{};
    TDB_SubTime(&duration, &frame, timeBase->scale, &out);
    markers[kClipInMarker] = 0;
    markers[kClipOutMarker] = out.value;
  } else {
    FileInfoRec info{};
    GetFileInfo(fileID, &info);
    const int32_t length =
        noDuration == kStillLike ? info.stillFrames : static_cast<int32_t>(GetAGlobal(kSlotDefaultStillFrames));
    // A still lasts one frame at least, so that its out point never comes
    // before its in point.
    const int32_t frames = std::max(length, 1);
    markers[kClipInMarker] = roundDownToFrame(StillDefaultIn(fileID, timeBase), timeBase->samp);
    markers[kClipOutMarker] = roundDownToFrame(StillDefaultOut(fileID, timeBase, frames), timeBase->samp);
  }
  return AddClip(fileID, markers, timeBase, mediaType);
}

int32_t CopyClip(int32_t clipID) {
  const ClipRecord *source = clipRecord(clipID);
  if (source == nullptr) return -1;
  const ClipRecord original = *source;
  const int32_t copyID = AddClip(original.fileID, original.markers, &original.tdb, original.mediaType);
  if (copyID < 0) return -1;
  copyAttributes(original, *clipRecord(copyID));
  copyGain(clipID, copyID);
  copyUnnumbered(clipID, copyID);
  if (clipRecord(original.parentID) != nullptr) {
    clipRecord(copyID)->parentID = original.parentID;
    appendSibling(clipID, copyID);
    ClipSubscribe(original.parentID);
  }
  return copyID;
}

int32_t CopyNewClip(int32_t clipID, const TDB *timeBase, int32_t mediaType) {
  const ClipRecord *source = clipRecord(clipID);
  if (source == nullptr || timeBase == nullptr) return -1;
  int32_t markers[kClipMarkerSlots];
  convertMarkers(source->markers, markers, source->tdb, *timeBase);
  return addChild(clipID, clipID, clipID, source->fileID, markers, *timeBase, mediaType);
}

int32_t MakeSubClip(int32_t clipID, const TDB *timeBase, int32_t mediaType) {
  const ClipRecord *source = clipRecord(clipID);
  if (source == nullptr || timeBase == nullptr) return -1;
  const int32_t root = rootMaster(clipID);
  int32_t range[kClipMarkerSlots];
  std::copy(std::begin(source->markers), std::end(source->markers), range);
  range[kClipInMarker] = rangeEdge(*source, mediaType, false);
  range[kClipOutMarker] = rangeEdge(*source, mediaType, true);
  int32_t markers[kClipMarkerSlots];
  convertMarkers(range, markers, source->tdb, *timeBase);
  return addChild(clipID, root, root, clipRecord(root)->fileID, markers, *timeBase, mediaType);
}

}  // extern "C"
