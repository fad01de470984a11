// The copy routine behind ppixCopy, on the headers of two 32-bit buffers
// (which may be the same buffer).
#pragma once

#include <cstdint>

#include "engine/video/ppix_header.hpp"

namespace luma::video {

// Copies srcRect of src onto dstRect of dst (bounds coordinates), clipping
// both to their buffers, scaling when their sizes differ, blending and
// masking by the flags. 0; -50 for a buffer that is not 32-bit or a mask
// buffer that is not 8-bit; -108 when scratch memory cannot be had.
OSErr MyCopyPix(const PPixHeader &src, const PPixHeader &dst, const LRect &srcRect, const LRect &dstRect,
                int32_t flags, const void *mask);

}  // namespace luma::video
