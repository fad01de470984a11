// A clip's speed: changing it rescales the clip's markers, and it shortens
// or lengthens the media the clip can show.
#include <algorithm>
#include <cmath>

#include "engine/timeline/clip_marker_list.hpp"
#include "engine/timeline/clip_table.hpp"
#include "engine/timeline/clip_times.hpp"
#include "lumacore/media_files.h"

using namespace luma::clips;

namespace {

constexpr float kNormalRate = 100.0f;

// trunc(v x from / to (+ 0.5 when rounding)) in extended precision, rounded
// down to a whole frame of `frame` ticks.
int32_t rescale(int32_t v, float from, float to, bool round, int32_t frame) {
  const long double scaled = static_cast<long double>(from) * v / to + (round ? 0.5L : 0.0L);
  const int32_t w = saturated(static_cast<int64_t>(std::clamp(std::trunc(scaled), -0x1p62L, 0x1p62L)));
  return frame > 0 ? w - w % frame : w;
}

void rescaleMark(int32_t &mark, float from, float to, int32_t frame) {
  if (mark != kUnset) mark = rescale(mark, from, to, false, frame);
}

}  // namespace

extern "C" {

float ClipRate(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? clip->rate : 0.0f;
}

void SetClipRate(int32_t clipID, float rate) {
  ClipRecord *clip = clipRecord(clipID);
  // A rate that is not a positive number would turn every time negative or
  // meaningless.
  if (clip == nullptr || !(rate > 0.0f) || !std::isfinite(rate) || rate == clip->rate) return;
  const float old = clip->rate;
  const int32_t frame = clip->tdb.samp;
  int32_t &in = clip->markers[kClipInMarker];
  int32_t &out = clip->markers[kClipOutMarker];
  // Taken before scaling: a scaled out point may land on -1, the unset value,
  // and must still move after the in point.
  const bool inAndOutSet = in != kUnset && out != kUnset;
  for (int index = 0; index < kClipMarkerSlots; ++index) {
    int32_t &marker = clip->markers[index];
    if (marker == kUnset) continue;
    // The out point scales as the end of its frame.
    const int32_t end = index == kClipOutMarker ? frame : 0;
    marker = saturated(int64_t{rescale(saturated(int64_t{marker} + end), old, rate, true, frame)} - end);
  }
  if (inAndOutSet && in >= out) out = saturated(int64_t{in} + frame);
  for (int32_t &time : unnumberedMarkers(*clip)) time = rescale(time, old, rate, false, frame);
  for (int32_t *mark : {&clip->vidMarkIn, &clip->vidMarkOut, &clip->audMarkIn, &clip->audMarkOut})
    rescaleMark(*mark, old, rate, frame);
  clip->rate = rate;
}

int32_t ClipSize(int32_t clipID, const TDB *base) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return 0;
  const ClipRecord *partner = clipRecord(GetClipLink(clipID));
  const bool linkedToItsFile = partner != nullptr && partner->fileID == clip->fileID;
  const bool video = (clip->mediaType & (kClipVideo | kClipLikeVideo)) != 0 ||
                     ((clip->mediaType & kClipAudio) != 0 && linkedToItsFile);
  TDB media{};
  GetFileTimeBase(clip->fileID, &media, !video);
  int64_t frames = TDB_TotalNumFrames(&media);
  if (clip->rate != kNormalRate) {
    const auto percent = static_cast<int64_t>(std::trunc(clip->rate));
    frames = percent < 1 ? 0 : frames * 100 / percent;
  }
  const int32_t ticks = saturated(frames * media.samp);
  return base != nullptr ? convertTime(ticks, media, *base, false) : ticks;
}

}  // extern "C"
