// The geometry of a motion frame: the corners of a computed point zoomed and
// turned about the frame's centre in the frame's true shape, and moved to
// the point's position.
#pragma once

#include <array>
#include <cstdint>

#include "lumacore/motion.h"

namespace luma::video::motion {

// 16.16 units of the buffer per pixel of the true frame, across (h) and
// down (l): a pixel of a half-width buffer stands for two, so does a line of
// a field or a half-height buffer, and the pixel aspect ratio widens or
// narrows each pixel.
struct FrameScale {
  double across;
  double down;
};
FrameScale frameScale(int32_t renderFlags, double pixelAspect);

// The frame's centre in 16.16.
LPoint frameCentre(const LRect &frame);
// Bearing of (dx, dy), y growing downward: radians clockwise from straight up.
double bearing(double dx, double dy);

// Zooms and turns the corners about the frame's centre; nothing at zoom 100
// without rotation, so that such a point keeps its corners exactly.
void turnCorners(MotionComputedPoint &point, const LRect &frame, FrameScale scale);
// The quadrilateral the picture is mapped onto: the corners turned, then
// moved by the point's position minus the frame's centre.
std::array<LPoint, 4> destinationQuad(MotionComputedPoint point, const LRect &frame, FrameScale scale);

}  // namespace luma::video::motion
