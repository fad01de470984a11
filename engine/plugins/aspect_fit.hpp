// Fitting a frame into a rectangle of another shape: the frame keeps its
// shape, centred, and the two uncovered bands are left for the caller to
// fill (pillar box beside it, letter box above and below).
#pragma once

#include <cstdint>

#include "lumacore/regions.h"

namespace luma::fetch {

struct AspectFit {
  LRect picture{};  // where the frame goes; the whole rectangle when nothing is fitted
  LRect bands[2]{};  // left and right, or top and bottom; empty without bands
};

// A width x height frame of pixel aspect frameRatio into the rectangle,
// whose pixels have aspect rectRatio (packed ratios; 0 and 1 are "not
// set"). When both ratios are set and differ, both widths are first taken
// in square pixels. The shapes are compared as height / width in 16.16
// fixed point; when they differ the rectangle is narrowed or shortened to
// the frame's shape (exactly, truncated) and centred by halving the spare
// width or height, truncated. An empty frame or rectangle fits nothing.
AspectFit fitAspect(int32_t width, int32_t height, uint32_t frameRatio, const LRect &rect, uint32_t rectRatio);

}  // namespace luma::fetch
