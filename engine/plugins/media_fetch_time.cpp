/*
 * Converts times between bases in 64-bit arithmetic and narrows each result through fits32.
 * framePosition takes a time to the file's frame and the plug-in's position, and clipFileTime
 * takes a clip's time to its file's time. clipSoundSpeed turns a clip's speed into a whole per
 * cent for sound. Each of them writes its output only along the paths that return success;
 * framePosition first resets out.
 */
#include "engine/plugins/media_fetch_time.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lumacore/media_fetch.h"

namespace luma::fetch {
namespace {

constexpr float kNormalSpeed = 100.0f;
constexpr int32_t kSlowestSound = 1, kFastestSound = 1000;

}  // namespace

bool fits32(int64_t value, int32_t &out) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(value);
  return true;
}

int16_t framePosition(const media::FileRecord &record, TDB &time, FramePosition &out) {
  const TDB video = record.info.video;
  const TDB native = media::originalBase(record.info);
  // A rate counts as assumed only when the native base has a positive scale and samp.
  const bool assumedRate = native.scale > 0 && native.samp > 0;
  out = FramePosition{};
  out.base = assumedRate ? native : video;
  if (record.isStill) {
    // A still keeps the chosen base, with frame and position 0.
    time.value = 0;
    return 0;
  }
  if (time.scale <= 0 || video.scale <= 0 || video.samp <= 0) return kFetchBadRequest;
  // A moving picture of no frames has no frame at any time.
  if (video.value <= 0 && record.info.noDuration == 0) return kFetchBadRequest;
  int32_t position = 0;
  // The division truncates toward zero. Time 90 at scale 30 with a file scale of 25 gives 90 × 25
  // / 30 = 75 ticks; with samp 1 that is frame 75.
  if (!fits32(int64_t{time.value} * video.scale / time.scale, position)) return kFetchBadRequest;
  out.frame = position / video.samp;
  out.position = position;
  // Frame 75 with a native samp of 1001 gives position 75075 in the native base.
  if (assumedRate && !fits32(int64_t{out.frame} * native.samp, out.position)) return kFetchBadRequest;
  return 0;
}

int16_t clipFileTime(const ClipRecord &clip, const media::FileRecord &file, bool synthetic, int32_t value, TDB &out) {
  const float speed = clip.rate;
  const TDB clipBase = clip.tdb;
  // Infinite and NaN speeds are refused before any comparison.
  if (!std::isfinite(speed)) return kFetchBadRequest;
  if (speed == kNormalSpeed || synthetic || file.info.noDuration != 0) {
    out = TDB{value, clipBase.scale, clipBase.samp};
    return 0;
  }
  if (clipBase.scale == 0) return kFetchBadRequest;
  const TDB video = file.info.video;
  // Speed 200, file scale 25, value 30 and clip scale 30 give 200 × 25 × 30 × 0.01 / 30 = 50.
  const double scaled = static_cast<double>(speed) * video.scale * value * 0.01 / clipBase.scale;
  // The negated test also refuses NaN, and 2147483648 is 2^31.
  if (!(std::fabs(scaled) < 2147483648.0)) return kFetchBadRequest;
  out = TDB{static_cast<int32_t>(scaled), video.scale, video.samp};
  return 0;
}

bool clipSoundSpeed(float rate, int32_t &speed) {
  if (!std::isfinite(rate)) return false;
  // 250.7 becomes 250, 0.5 becomes 1 and 5000 becomes 1000.
  speed = static_cast<int32_t>(std::clamp(std::trunc(rate), static_cast<float>(kSlowestSound),
                                          static_cast<float>(kFastestSound)));
  return true;
}

}  // namespace luma::fetch
