// Frame counts of the timecode standards, and the drop-frame labelling that
// turns a 29.97 frame count into the 30-per-second labels shown to the user
// and back. Drop-frame skips the labels 00 and 01 at the start of every
// minute except each tenth, so ten minutes hold 17982 frames.
#pragma once

#include <cstdint>

namespace luma::timecode {

struct FrameCounts {
  int32_t perSecond;
  int32_t perMinute;  // drop-frame: the first minute of each ten has 2 more
  int32_t perTenMinutes;
  int32_t perHour;
  int32_t perDay;
};

inline constexpr FrameCounts kCounts25{25, 1500, 15000, 90000, 2160000};
inline constexpr FrameCounts kCounts24{24, 1440, 14400, 86400, 2073600};
inline constexpr FrameCounts kCounts30{30, 1800, 18000, 108000, 2592000};
inline constexpr FrameCounts kCountsDrop{30, 1798, 17982, 107892, 2589408};

// The 30 standard serves every standard number other than 25 and 24.
constexpr bool isStandard30(int32_t standard) { return standard != 0 && standard != 2; }

constexpr const FrameCounts &frameCounts(int32_t standard, bool drop) {
  if (drop) return kCountsDrop;
  if (standard == 0) return kCounts25;
  if (standard == 2) return kCounts24;
  return kCounts30;
}

// Labels per second and minute at 30, and frames in a minute that drops two.
inline constexpr int64_t kLabelsPerMinute = 1800;
inline constexpr int64_t kLabelsPerTenMinutes = 18000;
inline constexpr int64_t kDropMinuteFrames = 1798;
inline constexpr int64_t kDropTenMinuteFrames = 17982;

// The label count (30 per second, as non-drop) of a frame count n >= 0.
constexpr int64_t dropLabelOf(int64_t n) {
  const int64_t k = n % kDropTenMinuteFrames;
  const bool firstMinute = k < kLabelsPerMinute;
  const int64_t intoLaterMinutes = firstMinute ? 0 : k - kLabelsPerMinute;
  const int64_t skippedBefore = 18 * (n / kDropTenMinuteFrames) + (firstMinute ? 0 : 2);
  return n + skippedBefore + 2 * (intoLaterMinutes / kDropMinuteFrames);
}

// The frame count of a label count b >= 0. The dropped labels 00 and 01 of a
// minute that drops them mean its first frame, label 02. The first minute of
// each ten drops nothing: its labels 00 and 01 are frames of their own.
constexpr int64_t frameOfDropLabel(int64_t b) {
  const int64_t inTen = b % kLabelsPerTenMinutes;
  const int64_t minute = inTen / kLabelsPerMinute;
  const int64_t position = inTen % kLabelsPerMinute;
  int64_t skipped = 2 * (9 * (b / kLabelsPerTenMinutes) + minute);
  if (minute != 0 && position < 2) skipped -= 2 - position;
  return b - skipped;
}

}  // namespace luma::timecode
