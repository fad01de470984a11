/*
 * Pixel work for media fetch. It converts rectangles between a buffer's local coordinates, its
 * bounds coordinates and a world's coordinates. It fills them, sets their alpha, copies every
 * other line between two buffers, and shows an off-screen picture in the caller's world. A
 * Destination built by destinationOf picks the path each later call takes: pixelWorld() chooses
 * the buffer routines, else the world routines.
 */
#include "engine/plugins/media_fetch_pixels.hpp"

#include <cstring>

#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/ppix_fill.hpp"
#include "lumacore/pixel_copy.h"

namespace luma::fetch {
namespace {

constexpr uint32_t kBlack = 0x00000000;

LRect offset(const LRect &rect, int32_t dx, int32_t dy) {
  return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

}  // namespace

void *DrawTarget::bottomLeft() const {
  const int32_t rowBytes = ppixGetRowbytes(pix);
  LRect bounds{};
  ppixGetBounds(pix, &bounds);
  // Lines lie bottom-up in memory, so the bottom line's row is the buffer height less area.bottom.
  // A buffer 100 lines high with area.bottom 60 gives row 40. The left edge adds 4 bytes per
  // 32-bit pixel.
  const int64_t line = int64_t{bounds.bottom - bounds.top} - area.bottom;
  return static_cast<uint8_t *>(ppixGetPixels(pix)) + line * rowBytes + int64_t{area.left} * 4;
}

LRect DrawTarget::inBounds() const {
  LRect bounds{};
  ppixGetBounds(pix, &bounds);
  // Adds the buffer's top-left to the local rectangle: with bounds at (10, 20), a local left of 5
  // becomes 15.
  return offset(area, bounds.left, bounds.top);
}

bool destinationOf(PWorld world, const LRect &rect, Destination &out) {
  out = Destination{};
  // A world of depth 0 counts as no world, and out stays empty.
  if (pwGetDepth(world) == 0) return false;
  out.world = world;
  out.rect = rect;
  out.pix = pwGetPPix(world);
  if (out.pix == nullptr) {
    out.local.area = rect;  // only its size serves
    return true;
  }
  LRect bounds{};
  ppixGetBounds(out.pix, &bounds);
  // Subtracts the buffer's origin: with bounds.left 100, a rect left of 120 becomes local left 20.
  out.local = {world, out.pix, offset(rect, -bounds.left, -bounds.top)};
  // When this is false, the fetch in GetVideo draws off-screen and lets the copy clip.
  out.inside = rect.left >= bounds.left && rect.top >= bounds.top && rect.right <= bounds.right &&
               rect.bottom <= bounds.bottom;
  return true;
}

void fillWorldRect(const Destination &destination, const LRect &rect, uint32_t colorRef) {
  if (destination.pixelWorld()) {
    LRect bounds{};
    ppixGetBounds(destination.pix, &bounds);
    // The pixel fill takes local coordinates; the world fill below takes the world's own.
    const LRect local = offset(rect, -bounds.left, -bounds.top);
    ppixFillRect(destination.pix, &local, colorRef);
  } else {
    pwFillRect(destination.world, &rect, colorRef);
  }
}

void fillBlack(const Destination &destination) { fillWorldRect(destination, destination.rect, kBlack); }

void setOpaque(const DrawTarget &target) {
  const video::PixView view = video::pixView(target.pix);
  const std::optional<LRect> area = video::clipToPicture(&target.area, view);
  // Nothing is done when clipping leaves no area.
  if (!area) return;
  const int32_t width = area->right - area->left;
  video::runInBands(area->bottom - area->top, width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    // Each band's lines count from the clipped top, and alpha is set over width pixels from the
    // clipped left.
    video::forLinesInMemoryOrder(area->top + first, area->top + end, [&](int32_t y) {
      video::setAlpha(view.line32(y) + area->left, width, 0xFF);
    });
  });
}

void copyField(const DrawTarget &source, const DrawTarget &target, int32_t firstLine) {
  const video::PixView from = video::pixView(source.pix), into = video::pixView(target.pix);
  const auto bytes = static_cast<size_t>(target.width()) * 4;
  // Pairs of lines make the bands, so every band starts on a line of the field.
  const int32_t pairs = (target.height() - firstLine + 1) / 2;
  video::runInBands(pairs, int64_t{target.width()} * 2, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    for (int32_t pair = end - 1; pair >= first; --pair) {
      const int32_t line = firstLine + 2 * pair;
      std::memcpy(into.line32(target.area.top + line) + target.area.left,
                  from.line32(source.area.top + line) + source.area.left, bytes);
    }
  });
}

void showInDestination(const DrawTarget &drawn, const Destination &destination) {
  const LRect source = drawn.inBounds();
  if (destination.pixelWorld()) {
    // The pixel copy scales the source rectangle to the destination's rectangle.
    ppixCopy(drawn.pix, destination.pix, &source, &destination.rect, 0, nullptr);
  } else {
    PPixToWind(drawn.pix, destination.world, &source, &destination.rect);
  }
}

}  // namespace luma::fetch
