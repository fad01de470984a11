// The computed point of a motion path at a time: stored points converted to
// destination pixels, the segment around the time with its easing, the
// mirrored path outside the clip, and smoothing over neighbouring times.
#pragma once

#include <cstdint>
#include <span>

#include "engine/video/motion_settings.hpp"
#include "lumacore/motion.h"

namespace luma::video::motion {

// What points are computed for: the destination bounds, and the ratio and
// reference units of the frame's true shape.
struct PathFrame {
  LRect bounds;
  int32_t ratio;
  ReferenceUnits units;
};
PathFrame pathFrame(const LRect &bounds, int32_t renderFlags, bool fieldView);

// The picture unmoved: centred, zoom 100, no rotation, corners on the frame's.
MotionComputedPoint neutralPoint(const LRect &bounds);
// A stored point in destination pixels: positions scaled by destination
// size / reference size (truncated), corners placed on the frame's corners
// plus their offsets, zoom and rotation as 16.16.
MotionComputedPoint computedPoint(const MotionPoint &point, const PathFrame &frame);

// The point at `time` (any 64-bit time) of a clip lasting `duration`. No
// points: the picture unmoved; one point, or a duration of 0 or less: that
// point. Inside 0 ... duration, the segment's two points interpolated with
// the first one's easing; outside, the path mirrored through its first and
// last point, repeatedly for times beyond one mirror (which amounts to the
// path over one period of 2 x duration shifted by whole periods' drift).
MotionComputedPoint pointAt(std::span<const MotionPoint> points, int64_t time, int32_t duration,
                            const PathFrame &frame);

// The averaging window of a smoothing method (MotionSmoothingWindow).
int32_t smoothingWindow(int32_t method, int32_t duration);
// The mean of the points at time - window / 2 ... time + window / 2.
MotionComputedPoint smoothedPointAt(std::span<const MotionPoint> points, int64_t time, int32_t duration,
                                    int32_t window, const PathFrame &frame);

// Each field the mean of the points, summed exactly and truncated toward 0.
MotionComputedPoint average(std::span<const MotionComputedPoint> points);

}  // namespace luma::video::motion
