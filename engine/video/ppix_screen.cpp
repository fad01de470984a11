// Drawing a part of a pixel buffer into a device context: scaled through a
// temporary buffer where the device cannot stretch well, dithered to the
// display palette on screens of fewer than 16 bits, as a 24-bit bitmap on
// printers, and as the buffer's own 32-bit bitmap elsewhere.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/video/pix_owner.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/ppix.h"
#include "platform/surface.hpp"
#include "platform/system_info.hpp"

namespace luma::video {
namespace {

// Ordered dither: a threshold of 0 ... 50 added to each channel before it is
// quantised to six levels, the row advancing with each line and the column
// with each pixel.
constexpr std::array<std::array<uint8_t, 8>, 8> kDither{{
    {0, 25, 7, 32, 2, 27, 8, 33},
    {38, 13, 44, 19, 40, 14, 46, 21},
    {10, 35, 3, 29, 11, 36, 5, 30},
    {47, 22, 41, 16, 49, 24, 43, 18},
    {3, 28, 9, 34, 1, 26, 7, 32},
    {40, 15, 47, 21, 39, 14, 45, 20},
    {12, 37, 6, 31, 10, 36, 4, 29},
    {50, 25, 43, 18, 48, 23, 42, 17},
}};
// The display palette's 6 x 6 x 6 colour cube follows the 10 reserved
// system colours.
constexpr uint32_t kCubeStart = 10;

// A source wider or taller than this is scaled by the engine before a
// stretched draw, which is faster than the device's own stretch.
constexpr int32_t kDirectStretchWidth = 800;
constexpr int32_t kDirectStretchHeight = 600;

using TempPix = PixOwner;

platform::Rect toPlatform(const LRect &r) { return {r.left, r.top, r.right, r.bottom}; }

// The source rectangle in the bitmap's coordinates (from its top-left).
platform::Rect bitmapRect(const LRect &source, const LRect &bounds) {
  return {source.left - bounds.left, source.top - bounds.top, source.right - bounds.left,
          source.bottom - bounds.top};
}

platform::Bitmap bitmapOf(const PixView &view) {
  return {view.base, view.width, view.height, 32, view.rowBytes};
}

int32_t screenDepthNow() {
  const intptr_t depth = GetAGlobal(kSlotScreenDepth);
  return depth ? static_cast<int32_t>(depth) : platform::screenDepth();
}

// The source part scaled into a new buffer of the destination's size, or 0.
TempPix scaledCopy(PPix pix, const LRect &source, const LRect &dest) {
  const LRect bounds{0, 0, width(dest), height(dest)};
  TempPix temp(ppixNew(&bounds));
  if (temp) ppixCopy(pix, temp.get(), &source, &bounds, 0, nullptr);
  return temp;
}

// Each pixel of the picture's part as an index of the display palette's cube.
void ditherTo8(const PixView &view, const platform::Rect &part, std::vector<uint8_t> &bits, int32_t rowBytes) {
  const int32_t w = part.width(), h = part.height();
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t *from = view.line32(part.top + y) + part.left;
    uint8_t *to = bits.data() + static_cast<size_t>(rowBytes) * (h - 1 - y);  // bottom-up
    const auto &row = kDither[y & 7];
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = from[x];
      const uint32_t d = row[x & 7];
      const uint32_t red = ((p >> 16 & 0xFF) + d) / 51, green = ((p >> 8 & 0xFF) + d) / 51, blue = ((p & 0xFF) + d) / 51;
      to[x] = static_cast<uint8_t>(kCubeStart + 36 * red + 6 * green + blue);
    }
  }
}

}  // namespace
}  // namespace luma::video

using namespace luma::video;

extern "C" {

LUMA_API int16_t ppixToScreen(PPix pix, DeviceContextRef dc, const LRect *sourceRect, const LRect *destRect) {
  if (!dc) return 1;
  const std::optional<platform::SurfaceInfo> device = platform::surfaceInfo(dc);
  if (!device || !pix) return 1;
  LRect source = sourceRect ? *sourceRect : header(pix).bounds;
  const LRect dest = destRect ? *destRect : LRect{0, 0, width(source), height(source)};
  const int32_t screenDepth = screenDepthNow();
  const bool raster = device->kind == platform::DeviceKind::RasterDisplay;
  const bool sameWidth = width(source) == width(dest), sameHeight = height(source) == height(dest);

  PPix drawn = pix;
  TempPix temp;
  const bool devicesCannotStretch = screenDepth < 16 || !raster;
  const bool engineStretches =
      devicesCannotStretch ? (!sameWidth || (!sameHeight && screenDepth == 8))
                           : ((!sameWidth || !sameHeight) &&
                              (width(source) > kDirectStretchWidth || height(source) > kDirectStretchHeight));
  if (engineStretches) {
    temp = scaledCopy(pix, source, dest);
    if (!temp) return memFullErr;
    drawn = temp.get();
    source = header(drawn).bounds;
  }

  const PixView view = pixView(drawn);
  const LRect &bounds = header(drawn).bounds;
  const platform::Rect part = bitmapRect(source, bounds);
  // The size drawn is the source's; only the 32-bit path stretches.
  const platform::Rect placed{dest.left, dest.top, dest.left + part.width(), dest.top + part.height()};

  if (!raster) {
    // Printers take the whole picture as a 24-bit bitmap.
    const int32_t rowBytes = CalcRowBytes(view.width, 24);
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * view.height);
    DepthCon32To24(view.base, bits.data(), view.width, view.height, view.rowBytes, rowBytes);
    platform::drawBitmap(dc, {bits.data(), view.width, view.height, 24, rowBytes}, part, placed);
  } else if (screenDepth < 16) {
    // Only the part inside the picture is read; what lies outside is not drawn.
    const platform::Rect inside{std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, view.width),
                                std::min(part.bottom, view.height)};
    if (inside.width() <= 0 || inside.height() <= 0) return 0;
    const int32_t rowBytes = CalcRowBytes(inside.width(), 8);
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * inside.height());
    ditherTo8(view, inside, bits, rowBytes);
    const int32_t left = placed.left + inside.left - part.left, top = placed.top + inside.top - part.top;
    const auto *palette = reinterpret_cast<const platform::Palette *>(GetAGlobal(kSlotScreenPalette));
    const platform::Palette *previous = platform::selectPalette(dc, palette);
    platform::drawBitmap(dc, {bits.data(), inside.width(), inside.height(), 8, rowBytes},
                         {0, 0, inside.width(), inside.height()},
                         {left, top, left + inside.width(), top + inside.height()});
    platform::selectPalette(dc, previous);
  } else {
    platform::drawBitmap(dc, bitmapOf(view), part, engineStretches ? placed : toPlatform(dest));
  }
  return 0;
}

LUMA_API int16_t PPixToScreen(PPix pix, DeviceContextRef dc, const LRect *sourceRect, const LRect *destRect) {
  return ppixToScreen(pix, dc, sourceRect, destRect);
}

}  // extern "C"
