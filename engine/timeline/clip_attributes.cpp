// A clip's plain attributes: its file, aspect lock and border colour, media
// flags, direction and gain.
#include <algorithm>

#include "engine/timeline/clip_table.hpp"

using namespace luma::clips;

extern "C" {

int16_t ClipFile(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  // An unknown clip ID gives -1 here, while the other getters give 0, or unity gain for the gain.
  return clip != nullptr ? clip->fileID : -1;
}

Boolean ClipAspect(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? clip->lockaspect : 0;
}

void SetClipAspect(int32_t clipID, Boolean lock) {
  // Setters do nothing when clipID names no clip.
  if (ClipRecord *clip = clipRecord(clipID)) clip->lockaspect = lock;
}

int32_t ClipAspectColor(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? clip->aspectcolor : 0;
}

void SetClipAspectColor(int32_t clipID, int32_t color) {
  if (ClipRecord *clip = clipRecord(clipID)) clip->aspectcolor = color;
}

int16_t ScClipFlags(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  // The media type is narrowed to 16 bits, so any flag above bit 15 is lost in the result.
  return clip != nullptr ? static_cast<int16_t>(clip->mediaType) : 0;
}

Boolean GetClipBackwards(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  // Any nonzero stored byte reads as true, and the result is always 0 or 1.
  return clip != nullptr && clip->backwards != 0;
}

void SetClipBackwards(int32_t clipID, Boolean backwards) {
  if (ClipRecord *clip = clipRecord(clipID)) clip->backwards = backwards;
}

int16_t FindClipType(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return 0;
  // 1 only for a clip with audio and no video; a clip with video, with both, or with neither gives
  // 0.
  return (clip->mediaType & kClipAudio) != 0 && (clip->mediaType & kClipVideo) == 0 ? 1 : 0;
}

int32_t GetClipGain(int32_t clipID) {
  const ClipAudioSettings *audio = clipAudioSettings(clipID);
  // Missing audio settings read as unity gain, the value AddClip gives every new clip.
  return audio != nullptr ? audio->gainPercent : kClipGainUnity;
}

void SetClipGain(int32_t clipID, int32_t percent) {
  if (ClipAudioSettings *audio = clipAudioSettings(clipID)) {
    // Out-of-range percents are clamped, so -20 stores 0 and anything above kClipGainMax stores
    // kClipGainMax.
    audio->gainPercent = std::clamp<int32_t>(percent, 0, kClipGainMax);
  }
}

}  // extern "C"
