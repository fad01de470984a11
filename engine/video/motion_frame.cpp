// One motion frame: the point at the frame's time, the softened edge, and
// the source mapped onto the point's quadrilateral over the fill colour.
#include <new>
#include <vector>

#include "engine/video/motion_geometry.hpp"
#include "engine/video/motion_path.hpp"
#include "engine/video/ppix_fill.hpp"
#include "lumacore/motion.h"
#include "lumacore/pixel_aspect.h"

namespace luma::video::motion {
namespace {

// Alpha 255 inside and 127 on the outermost pixels, so that the mapped
// picture's edge blends half into the fill.
void softenEdges(const PixView &view) {
  if (!view.base || view.depth != 32 || view.width <= 0 || view.height <= 0) return;
  for (int32_t y = 0; y < view.height; ++y) {
    uint32_t *line = view.line32(y);
    if (y == 0 || y == view.height - 1) {
      setAlpha(line, view.width, 127);
      continue;
    }
    setAlpha(line, view.width, 255);
    setAlpha(line, 1, 127);
    setAlpha(line + view.width - 1, 1, 127);
  }
}

}  // namespace
}  // namespace luma::video::motion

using namespace luma::video;
using namespace luma::video::motion;

extern "C" {

LUMA_API void DoMFrame(PPix source, PPix destination, const MotionComputedPoint *point, uint32_t colr,
                       int32_t renderFlags) {
  if (!source || !*source || !destination || !*destination || !point) return;
  ppixFillRectTransparent(destination, nullptr, colr);
  const LRect frame = header(destination).bounds, from = header(source).bounds;
  const double aspect = ScGetPixelAspectRatioF(ppixGetPixelAspectRatio(destination), 0);
  const std::array<LPoint, 4> quad = destinationQuad(*point, frame, frameScale(renderFlags, aspect));
  DistortFixed(source, destination, &from, quad.data());
}

LUMA_API OSErr MotionFrame(PPix source, PPix destination, int32_t time, int32_t duration, Handle settings,
                           int32_t renderFlags) {
  if (!source || !*source || !destination || !*destination || !settings || !*settings) return -50;
  const std::optional<SettingsView> view =
      readSettings(*settings, static_cast<size_t>(std::max(GetHandleSize(settings), 0)));
  if (!view) return -50;
  const PathFrame frame = pathFrame(header(destination).bounds, renderFlags, GetPixFieldbase(destination) != 0);
  // Kept from frame to frame so that drawing allocates nothing.
  thread_local std::vector<MotionPoint> points;
  try {
    preparePoints(view->points, frame.ratio, points);
  } catch (const std::bad_alloc &) {
    return memFullErr;
  }
  const MotionHeader &settingsHeader = view->header;
  const MotionComputedPoint point =
      settingsHeader.smooth
          ? smoothedPointAt(points, time, duration, smoothingWindow(settingsHeader.smoothMethod, duration), frame)
          : pointAt(points, time, duration, frame);
  if (settingsHeader.fillA) softenEdges(pixView(source));
  DoMFrame(source, destination, &point, settingsHeader.colr, renderFlags);
  return 0;
}

}  // extern "C"
