// The pictures media fetch draws into: the caller's destination, and the
// rectangle of a pixel buffer a plug-in draws into; the pixel work of a
// fetch between them (black, opaque alpha, the lines of a second field).
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"

namespace luma::fetch {

// A rectangle of a 32-bit pixel buffer, in the buffer's local coordinates
// ((0, 0) its top-left pixel), and the world around the buffer.
struct DrawTarget {
  PWorld world = 0;
  PPix pix = nullptr;
  LRect area{};

  int32_t width() const { return area.right - area.left; }
  int32_t height() const { return area.bottom - area.top; }
  // The rectangle's bottom line, at its left edge: lines are stored
  // bottom-up, and a plug-in walks them up from there.
  void *bottomLeft() const;
  // The rectangle in the buffer's bounds coordinates, as the pixel copy
  // and worlds take rectangles.
  LRect inBounds() const;
};

// The caller's destination: the world, the rectangle in the world's
// coordinates and, for a pixel world, its buffer and the rectangle in the
// buffer's local coordinates (for another world: the rectangle, whose size
// serves).
struct Destination {
  PWorld world = 0;
  PPix pix = nullptr;  // null for a window or device-context world
  LRect rect{};
  DrawTarget local{};
  bool inside = false;  // the rectangle lies wholly in the buffer

  bool pixelWorld() const { return pix != nullptr; }
};

// False when the world is none.
bool destinationOf(PWorld world, const LRect &rect, Destination &out);

// Opaque black in the destination's rectangle, clipped to the destination.
void fillBlack(const Destination &destination);
// Fills a rectangle of the world (its coordinates) with a colour reference,
// opaque, clipped.
void fillWorldRect(const Destination &destination, const LRect &rect, uint32_t colorRef);

// Alpha 255 for every pixel of the target's rectangle, clipped to its buffer.
void setOpaque(const DrawTarget &target);

// Copies lines firstLine, firstLine + 2, ... (counted from the top) of the
// source rectangle over the same lines of the target's: the other field of
// an interlaced frame. Both rectangles have one size.
void copyField(const DrawTarget &source, const DrawTarget &target, int32_t firstLine);

// Copies a picture drawn off-screen into the destination's rectangle:
// scaled by the pixel copy into a pixel world (clipped there), shown in a
// window or device-context world.
void showInDestination(const DrawTarget &drawn, const Destination &destination);

}  // namespace luma::fetch
