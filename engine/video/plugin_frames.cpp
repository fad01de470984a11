/*
 * Converts version-3 tick counts into the frames version-2 modules count, and frame counts back
 * into ticks of a context's time base. It also reports a time base's rate. Every conversion from
 * double goes through rounded.
 */
#include "engine/video/plugin_frames.hpp"

#include <algorithm>
#include <cmath>

#include "engine/video/video_context.hpp"

namespace luma::video {
namespace {

constexpr int32_t kDefaultRate = 30;
constexpr int32_t kLowestFrameRate = 24;

int32_t rounded(double value) {
  // A value outside int32, including NaN, becomes 0.
  if (!(value > std::numeric_limits<int32_t>::min() && value < std::numeric_limits<int32_t>::max())) return 0;
  return static_cast<int32_t>(std::lround(value));
}

}  // namespace

PartOfTotal framesOf(PartOfTotal ticks, const TDB *timeBase) {
  if (timeBase == nullptr || timeBase->samp <= 0 || timeBase->scale <= 0) return ticks;
  PartOfTotal frames;
  if (timeBase->scale < kLowestFrameRate) {
    const TDB *current = GetCurrentTimeBase(0);
    const double rate = current != nullptr && current->samp > 0 && current->scale > 0
                            ? static_cast<double>(current->scale) / current->samp
                            : kDefaultRate;
    // Example: scale 1, samp 1 (one frame a second) under a current rate of 30 gives factor 30, so
    // 2 ticks become 60 frames.
    const double factor = rate / (static_cast<double>(timeBase->scale) / timeBase->samp);
    frames = {rounded(ticks.part * factor), rounded(ticks.total * factor)};
  } else {
    // Example: samp 100 turns part 250 into 3 frames, since lround rounds 2.5 away from zero.
    frames = {rounded(static_cast<double>(ticks.part) / timeBase->samp),
              rounded(static_cast<double>(ticks.total) / timeBase->samp)};
  }
  return frames.total > 0 ? frames : ticks;
}

int16_t frameRateOf(const TDB *timeBase) {
  const int32_t rate = timeBase != nullptr && timeBase->samp > 0
                           ? rounded(static_cast<double>(timeBase->scale) / timeBase->samp)
                           : kDefaultRate;
  // A rate beyond int16 is clamped to its limits.
  return static_cast<int16_t>(std::clamp<int32_t>(rate, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

std::optional<int32_t> ticksOfFrames(int32_t frames, Handle context) {
  int32_t frameLength = 1;
  if (const GetVideoContext *found = videoContextOf(context)) {
    if (found->timeBase != nullptr && found->timeBase->samp > 0) frameLength = found->timeBase->samp;
  }
  // The product is taken in 64 bits, so 100000 frames at samp 100000 (10^10) is caught rather than
  // wrapping.
  const int64_t time = int64_t{frames} * frameLength;
  if (time < std::numeric_limits<int32_t>::min() || time > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(time);
}

}  // namespace luma::video
