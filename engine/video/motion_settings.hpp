// Motion settings as stored: the header and points of a settings block,
// the frame's shape and reference units, the conversion of a point to
// another frame ratio, and the point list with delays expanded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "lumacore/motion.h"

namespace luma::video::motion {

// value held to the range of T.
template <typename T>
constexpr T saturate(int64_t value) {
  return static_cast<T>(std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// A settings block read in place: the header, and the points that both its
// count and the block's size cover (a negative count covers none).
struct SettingsView {
  MotionHeader header;
  std::span<const MotionPoint> points;
};
// Nothing when the block is shorter than the header.
std::optional<SettingsView> readSettings(const void *bytes, size_t size);

// The frame's true shape: the width doubled when rendering at half width,
// the height doubled for a field (also a buffer showing one) or at half
// height.
struct FrameShape {
  int64_t width;
  int64_t height;
};
FrameShape trueShape(int32_t width, int32_t height, int32_t renderFlags, bool fieldView);
// height / width in 16.16, rounded, held to 1 ... INT32_MAX; the old
// default 3 : 4 for a frame without area.
int32_t frameRatio(FrameShape shape);

// Reference units of a frame ratio: the longer side 80, the shorter
// 80 x shorter / longer rounded to whole units, at least 1. A ratio of 0 or
// less counts as 3 : 4.
struct ReferenceUnits {
  int32_t width;
  int32_t height;
};
ReferenceUnits referenceUnits(int32_t ratio);

// A spot coordinate (axis 0 x, 1 y) with its fraction, in 16.16 reference
// units: the fraction in hundredths in fracH/fracV when hasfrac is 1, else
// in 1/65536 in spotfrac.
int64_t spotPosition(const MotionPoint &point, int axis);

// A point whose ratio is not set (0 or below, or no ratio code) was made for
// 3 : 4: it gets that ratio and the code, and its spotfrac is cleared.
void adoptRatioCode(MotionPoint &point);
// Converts a point (ratio code set) to another frame ratio: along each axis
// whose reference length changes the spot with its fraction and each corner
// offset are scaled by new / old length, truncated; the spot is kept as
// whole units and a fraction in spotfrac (hasfrac 0). Ratios of 0 or less
// are refused (false).
bool convertToRatio(MotionPoint &point, int32_t ratio);

// out = the points, each followed by a copy at time + delay (held to 16
// bits) when its delay is not 0.
void expandDelays(std::span<const MotionPoint> points, std::vector<MotionPoint> &out);
// What a frame works from: the points with their ratio codes settled,
// converted to the frame ratio, and their delays expanded.
void preparePoints(std::span<const MotionPoint> points, int32_t ratio, std::vector<MotionPoint> &out);

}  // namespace luma::video::motion
