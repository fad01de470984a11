// The copies between pictures and the packed frames of video entries.
#pragma once

#include <cstdint>

#include "engine/video/ppix_header.hpp"

namespace luma::media::cache {

// Bytes per pixel of a packed frame: 3 at depth 24, 4 at depth 32, 0 at any
// other depth, which the cache does not keep.
int32_t packedPixelBytes(int32_t depth);

// Copies the rectangle of a 32-bit picture (wholly inside it) into `frame`,
// lines in the picture's storage order (its bottom line first), dropping
// alpha at depth 24.
void packFrame(const video::PixView &picture, const LRect &rect, int32_t depth, uint8_t *frame);

// Copies a packed frame of width x height into a 32-bit picture with its
// top-left pixel at (x, y), the part outside the picture left out; depth-24
// pixels become opaque.
void unpackFrame(const uint8_t *frame, int32_t width, int32_t height, int32_t depth, const video::PixView &picture,
                 int32_t x, int32_t y);

}  // namespace luma::media::cache
