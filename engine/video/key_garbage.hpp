// The garbage matte of a keyed item: four corners in the 117 x 87 reference
// frame, mapped onto the picture and joined into a polygon. Pixels belong to
// it by their centres under the even-odd rule, as in regions.
#pragma once

#include <cstdint>
#include <span>

#include "engine/video/ppix_header.hpp"
#include "engine/video/region.hpp"
#include "lumacore/tracks.h"

namespace luma::keys {

// (0,0), (117,0), (117,87), (0,87): the whole frame, nothing cut away.
bool isWholeFrame(const ItemPoint corners[4]);

class GarbagePolygon {
 public:
  // The corners mapped onto a picture of width x height: x * width / 117,
  // y * height / 87, truncated, in 64 bits (corners are outside data).
  GarbagePolygon(const ItemPoint corners[4], int32_t width, int32_t height);

  // The runs of picture line y inside the polygon, or outside it, left to
  // right within [0, width). The runs live in the calling thread's scratch
  // until its next call.
  std::span<const video::Span> runs(int32_t y, bool inside) const;

  // Every pixel of the picture's lines [0, height) outside the polygon
  // becomes the word, in bands over the worker threads.
  void fillOutside(const video::PixView &pix, uint32_t word) const;

 private:
  LumaRegion region_;
  int32_t width_;
  int32_t height_;
};

}  // namespace luma::keys
