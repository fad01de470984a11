// Motion settings as a damaged project may hold them, at any time, duration,
// render flags and pixel shape, drawn through the quadrilateral mapping onto
// a small guarded picture; or quadrilaterals of any corners, as a plug-in
// may hand them to the mapping. Reading the settings must stay within their
// bytes, the arithmetic within its types, and drawing within the picture.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/video/motion_geometry.hpp"
#include "engine/video/motion_path.hpp"
#include "engine/video/quad_rows.hpp"
#include "lumacore/pixel_aspect.h"

namespace {

using namespace luma::video;

void require(bool condition) {
  if (!condition) std::abort();
}

constexpr uint32_t kGuard = 0xA5A5A5A5u;

// Draws `from` of a width x height source onto `to` of a picture with a
// guard column on each side and a guard line above and below, and checks
// that the guards are untouched.
void draw(const quad::Quad &from, const quad::Quad &to, int32_t sourceWidth, int32_t sourceHeight, int32_t width,
          int32_t height) {
  // Top line first; one word after the last line, which the sampling reads.
  std::vector<uint32_t> source(static_cast<size_t>(sourceWidth) * sourceHeight + 1);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i) * 0x9E3779B1u;
  const auto area = quad::sourceAreaOf(source.data(), sourceWidth, sourceWidth, sourceHeight, from);
  if (!area) return;
  const int32_t stride = width + 2;
  std::vector<uint32_t> picture(static_cast<size_t>(stride) * (height + 2), kGuard);
  quad::Mapping m{*area, picture.data() + stride + 1, stride, width, height, to, from};
  const quad::Lines lines = quad::linesOf(m);
  require(lines.first >= 0 && lines.end <= height);
  quad::mapLines(m, lines.first, lines.end);
  for (int32_t y = 0; y < height + 2; ++y)
    for (int32_t x = 0; x < stride; ++x) {
      const bool guard = y == 0 || y == height + 1 || x == 0 || x == stride - 1;
      if (guard) require(picture[static_cast<size_t>(y) * stride + x] == kGuard);
    }
}

quad::Quad quadOf(const std::array<LPoint, 4> &corners) {
  quad::Quad q;
  for (size_t k = 0; k < 4; ++k) q[k] = {corners[k].x, corners[k].y};
  return q;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  const auto time = input.ConsumeIntegral<int32_t>();
  const auto duration = input.ConsumeIntegral<int32_t>();
  const auto flags = static_cast<int32_t>(input.ConsumeIntegral<uint16_t>());
  const auto aspect = input.ConsumeIntegral<uint32_t>();
  const int32_t width = input.ConsumeIntegralInRange(1, 40), height = input.ConsumeIntegralInRange(1, 40);
  const int32_t sourceWidth = input.ConsumeIntegralInRange(1, 40), sourceHeight = input.ConsumeIntegralInRange(1, 40);
  const quad::Quad whole{{{0, 0}, {int64_t{sourceWidth} << 16, 0}, {int64_t{sourceWidth} << 16, int64_t{sourceHeight} << 16},
                          {0, int64_t{sourceHeight} << 16}}};
  if (input.ConsumeBool()) {
    // Corners as a plug-in may give them.
    std::array<LPoint, 4> from, to;
    for (LPoint &p : from) p = {input.ConsumeIntegral<int32_t>(), input.ConsumeIntegral<int32_t>()};
    for (LPoint &p : to) p = {input.ConsumeIntegral<int32_t>(), input.ConsumeIntegral<int32_t>()};
    draw(quadOf(from), quadOf(to), sourceWidth, sourceHeight, width, height);
    return 0;
  }
  const std::vector<uint8_t> block = input.ConsumeRemainingBytes<uint8_t>();
  const auto view = motion::readSettings(block.data(), block.size());
  if (!view) return 0;
  require(sizeof(MotionHeader) + view->points.size() * sizeof(MotionPoint) <= block.size());
  const LRect bounds{0, 0, width, height};
  const motion::PathFrame frame = motion::pathFrame(bounds, flags, false);
  std::vector<MotionPoint> points;
  motion::preparePoints(view->points, frame.ratio, points);
  const MotionHeader &header = view->header;
  const int32_t window = motion::smoothingWindow(header.smoothMethod, duration);
  require(window >= 2 && window <= 100 && window % 2 == 0);
  const MotionComputedPoint point = header.smooth
                                        ? motion::smoothedPointAt(points, time, duration, window, frame)
                                        : motion::pointAt(points, time, duration, frame);
  const motion::FrameScale scale = motion::frameScale(flags, ScGetPixelAspectRatioF(aspect, 0));
  draw(whole, quadOf(motion::destinationQuad(point, bounds, scale)), sourceWidth, sourceHeight, width, height);
  return 0;
}
