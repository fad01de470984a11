// Clip times: the conversion rule between time bases, and the in and out
// points, the video and audio marks and the widths read and set in a
// caller's base.
#include "engine/timeline/clip_times.hpp"

#include <algorithm>
#include <limits>

#include "engine/timeline/clip_table.hpp"

namespace luma::clips {

namespace {

// Every conversion works in __int128, so products such as 2 x scale x time cannot overflow before
// being clamped here; INT32_MAX plus a frame, for example, comes back as INT32_MAX.
int32_t saturate(__int128 value) {
  constexpr __int128 low = std::numeric_limits<int32_t>::min();
  constexpr __int128 high = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(value, low, high));
}

// The video or the audio mark pair of a kind: 2 is audio, anything else video.
constexpr bool isAudioKind(int16_t kind) { return kind == 2; }

// The kind's own mark wins; a mark equal to kUnset (-1) falls back to the clip's in point, so
// vidMarkIn -1 with in point 100 reads 100 for kind 1.
int32_t markIn(const ClipRecord &clip, int16_t kind) {
  const int32_t mark = isAudioKind(kind) ? clip.audMarkIn : clip.vidMarkIn;
  return mark != kUnset ? mark : clip.markers[kClipInMarker];
}

int32_t markOut(const ClipRecord &clip, int16_t kind) {
  const int32_t mark = isAudioKind(kind) ? clip.audMarkOut : clip.vidMarkOut;
  return mark != kUnset ? mark : clip.markers[kClipOutMarker];
}

// The ticks from `in` to the end of the frame at `out`, in the caller's base.
int32_t width(const ClipRecord &clip, int32_t in, int32_t out, const TDB *base) {
  // end is the first tick after the out frame: in 0, out 90, samp 10 in the clip's base give 100.
  const int32_t end = saturate(__int128{out} + clip.tdb.samp);
  if (base == nullptr || sameBase(*base, clip.tdb)) return saturate(__int128{end} - in);
  // Both ends are converted as frame starts and then subtracted, so the width comes out in whole
  // frames of the caller's base.
  return saturate(__int128{convertStart(end, clip.tdb, *base)} - convertStart(in, clip.tdb, *base));
}

// Which marks a setter's `which` names: bit 1 the audio mark, bit 0 or 2
// the video mark.
constexpr bool setsAudio(int16_t which) { return (which & 2) != 0; }
// which 1 or 4 sets the video mark only, 2 the audio mark only, 3 or 6 both, and 0 neither.
constexpr bool setsVideo(int16_t which) { return (which & 5) != 0; }

}  // namespace

int32_t saturated(int64_t value) { return saturate(value); }

bool sameBase(const TDB &a, const TDB &b) { return a.scale == b.scale && a.samp == b.samp; }

int32_t convertStart(int32_t time, const TDB &from, const TDB &to) {
  // Time 0 is 0 in every base; a zero from.scale or to.samp would divide by zero, so the time is
  // returned unconverted.
  if (time == 0 || from.scale == 0 || to.samp == 0) return time;
  // trunc(to.scale x time / from.scale + to.samp / 2), exactly: one fraction
  // over 2 x from.scale, divided toward zero.
  const __int128 numerator = __int128{2} * to.scale * time + __int128{to.samp} * from.scale;
  // From scale 30 samp 1 to scale 600 samp 20, time 15 gives (18000 + 600) / 60 = 310; subtracting
  // 310 % 20 leaves 300, the start of a 20-tick frame.
  const __int128 w = numerator / (__int128{2} * from.scale);
  return saturate(w - w % to.samp);
}

int32_t convertTime(int32_t time, const TDB &from, const TDB &to, bool isOut) {
  if (time == kUnset || sameBase(from, to)) return time;
  if (!isOut) return convertStart(time, from, to);
  // The out frame's end is converted as a start, and one target frame is taken off. With the bases
  // above, out 29 becomes 30, then 600, then 580, the last frame before 600.
  return saturate(__int128{convertStart(saturate(__int128{time} + from.samp), from, to)} - to.samp);
}

void convertMarkers(const int32_t (&from)[kClipMarkerSlots], int32_t (&to)[kClipMarkerSlots], const TDB &fromBase,
                    const TDB &toBase) {
  // Only the out point at kClipOutMarker uses the out rule; the in, poster and every other marker
  // convert as frame starts.
  for (int i = 0; i < kClipMarkerSlots; ++i) to[i] = convertTime(from[i], fromBase, toBase, i == kClipOutMarker);
}

int32_t toCaller(const ClipRecord &clip, int32_t time, const TDB *base, bool isOut) {
  return base != nullptr ? convertTime(time, clip.tdb, *base, isOut) : time;
}

int32_t fromCaller(const ClipRecord &clip, int32_t time, const TDB *base, bool isOut) {
  return base != nullptr ? convertTime(time, *base, clip.tdb, isOut) : time;
}

}  // namespace luma::clips

using namespace luma::clips;

extern "C" {

int32_t ClipStart(int32_t clipID, const TDB *base) { return GetClipIn(clipID, base); }

int32_t GetClipIn(int32_t clipID, const TDB *base) {
  const ClipRecord *clip = clipRecord(clipID);
  // An unknown clip reads 0, the same as an in point at 0.
  return clip != nullptr ? toCaller(*clip, clip->markers[kClipInMarker], base, false) : 0;
}

int32_t GetClipOut(int32_t clipID, const TDB *base) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? toCaller(*clip, clip->markers[kClipOutMarker], base, true) : 0;
}

int32_t GetClipMarkIn(int32_t clipID, const TDB *base, int16_t kind) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? toCaller(*clip, markIn(*clip, kind), base, false) : 0;
}

int32_t GetClipMarkOut(int32_t clipID, const TDB *base, int16_t kind) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? toCaller(*clip, markOut(*clip, kind), base, true) : 0;
}

void SetClipIn(int32_t clipID, int32_t time, const TDB *base) {
  // The caller's time is moved into the clip's base before storing, so a time from another base
  // lands on the nearest clip frame; an unknown clip is ignored.
  if (ClipRecord *clip = clipRecord(clipID)) clip->markers[kClipInMarker] = fromCaller(*clip, time, base, false);
}

void SetClipOut(int32_t clipID, int32_t time, const TDB *base) {
  if (ClipRecord *clip = clipRecord(clipID)) clip->markers[kClipOutMarker] = fromCaller(*clip, time, base, true);
}

void SetClipMarkIn(int32_t clipID, int32_t time, const TDB *base, int16_t which) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return;
  // One converted value goes into each mark that `which` selects.
  const int32_t stored = fromCaller(*clip, time, base, false);
  if (setsAudio(which)) clip->audMarkIn = stored;
  if (setsVideo(which)) clip->vidMarkIn = stored;
}

void SetClipMarkOut(int32_t clipID, int32_t time, const TDB *base, int16_t which) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return;
  const int32_t stored = fromCaller(*clip, time, base, true);
  if (setsAudio(which)) clip->audMarkOut = stored;
  if (setsVideo(which)) clip->vidMarkOut = stored;
}

int32_t ClipWidth(int32_t clipID, const TDB *base) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? width(*clip, clip->markers[kClipInMarker], clip->markers[kClipOutMarker], base) : 0;
}

int32_t ClipMarkWidth(int32_t clipID, const TDB *base, int16_t kind) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? width(*clip, markIn(*clip, kind), markOut(*clip, kind), base) : 0;
}

void GetClipTimeBase(int32_t clipID, TDB *out) {
  if (out == nullptr) return;
  const ClipRecord *clip = clipRecord(clipID);
  *out = clip != nullptr ? clip->tdb : TDB{};
}

// Copies the source's video and audio marks, each after the fallback to its in or out point, into
// the clip's own marks.
void SyncMasterMarkers(int32_t clipID, int32_t sourceID) {
  const ClipRecord *source = clipRecord(sourceID);
  if (source == nullptr || clipRecord(clipID) == nullptr) return;
  // The times are read in the source's base, and the setters convert them into the target clip's
  // base.
  const TDB base = source->tdb;
  constexpr int16_t kVideo = 1, kAudio = 2;
  // Each kind is passed as `which`: 1 selects the video marks and 2 the audio marks.
  for (const int16_t kind : {kVideo, kAudio}) {
    const int32_t in = markIn(*source, kind), out = markOut(*source, kind);
    SetClipMarkIn(clipID, in, &base, kind);
    SetClipMarkOut(clipID, out, &base, kind);
  }
}

}  // extern "C"
