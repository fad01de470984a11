#include "engine/media/frame_cache_pixels.hpp"

#include <algorithm>
#include <cstring>

#include "lumacore/pixel_copy.h"

namespace luma::media::cache {
namespace {

// Copies `lines` lines of `pixels` pixels, each line `srcStep` and
// `dstStep` bytes after the one before, packing or unpacking depth 24.
// Lines that follow each other without a gap on both sides are one block.
enum class Direction { Pack, Unpack };
void copyLines(const uint8_t *src, int64_t srcStep, uint8_t *dst, int64_t dstStep, int32_t pixels, int32_t lines,
               int32_t depth, Direction direction) {
  if (depth == 32) {
    const size_t lineBytes = static_cast<size_t>(pixels) * 4;
    if (srcStep == dstStep && static_cast<size_t>(srcStep) == lineBytes) {
      std::memcpy(dst, src, lineBytes * static_cast<size_t>(lines));
      return;
    }
    for (int32_t line = 0; line < lines; ++line) std::memcpy(dst + dstStep * line, src + srcStep * line, lineBytes);
    return;
  }
  const auto srcRowBytes = static_cast<int32_t>(srcStep), dstRowBytes = static_cast<int32_t>(dstStep);
  if (direction == Direction::Pack) {
    DepthCon32To24(src, dst, pixels, lines, srcRowBytes, dstRowBytes);
  } else {
    DepthCon24To32(src, dst, pixels, lines, srcRowBytes, dstRowBytes);
  }
}

}  // namespace

int32_t packedPixelBytes(int32_t depth) {
  switch (depth) {
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

void packFrame(const video::PixView &picture, const LRect &rect, int32_t depth, uint8_t *frame) {
  const int32_t width = rect.right - rect.left;
  const uint8_t *bottomLine = picture.line(rect.bottom - 1) + int64_t{rect.left} * 4;
  copyLines(bottomLine, picture.rowBytes, frame, int64_t{width} * packedPixelBytes(depth), width,
            rect.bottom - rect.top, depth, Direction::Pack);
}

void unpackFrame(const uint8_t *frame, int32_t width, int32_t height, int32_t depth, const video::PixView &picture,
                 int32_t x, int32_t y) {
  const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(int64_t{x} + width, picture.width);
  const int64_t top = std::max<int64_t>(y, 0), bottom = std::min<int64_t>(int64_t{y} + height, picture.height);
  if (left >= right || top >= bottom) return;
  const int64_t frameLineBytes = int64_t{width} * packedPixelBytes(depth);
  // The frame's lines are stored bottom first too: the picture's line
  // bottom - 1 is the frame's line bottom - 1 - y from the top.
  const int64_t firstStored = height - (bottom - y);
  const uint8_t *src = frame + firstStored * frameLineBytes + (left - x) * packedPixelBytes(depth);
  uint8_t *dst = picture.line(static_cast<int32_t>(bottom - 1)) + left * 4;
  copyLines(src, frameLineBytes, dst, picture.rowBytes, static_cast<int32_t>(right - left),
            static_cast<int32_t>(bottom - top), depth, Direction::Unpack);
}

}  // namespace luma::media::cache
