// What the 3 x 3 kernels share: the pictures' shape check and their bands
// of lines, each line computed from the line before it, itself and the line
// after it in storage order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/ppix_header.hpp"

namespace luma::video {

// Two 32-bit buffers of the same shape (the kernels read one and write the
// other at the same offsets).
inline bool sameShape(PPix a, PPix b) {
  if (!a || !b || !*a || !*b) return false;
  const PixView x = pixView(a), y = pixView(b);
  return x.depth == 32 && y.depth == 32 && x.base && y.base && x.width == y.width && x.height == y.height &&
         x.rowBytes == y.rowBytes && x.width > 0 && x.height > 0;
}

// Lines of `bytes` bytes, rowBytes apart, in storage order.
struct KernelPicture {
  const uint8_t *src;
  uint8_t *dst;
  int32_t rowBytes;
  int32_t lines;
  size_t bytes;

  const uint8_t *srcLine(int32_t line) const { return src + static_cast<ptrdiff_t>(line) * rowBytes; }
  uint8_t *dstLine(int32_t line) const { return dst + static_cast<ptrdiff_t>(line) * rowBytes; }
};

// A kernel must read the source as it was: when the destination overlaps
// it, the source is first copied aside (into the calling thread's scratch).
// False when that copy cannot be had.
inline bool separateSource(KernelPicture &pic) {
  const size_t span = static_cast<size_t>(pic.rowBytes) * static_cast<size_t>(pic.lines - 1) + pic.bytes;
  const auto *s = pic.src;
  const auto *d = pic.dst;
  if (s + span <= d || d + span <= s) return true;
  std::span<uint32_t> copy = threadScratch(ScratchUse::KernelSource, (span + 3) / 4);
  if (copy.size() * 4 < span) return false;
  std::memcpy(copy.data(), s, span);
  pic.src = reinterpret_cast<const uint8_t *>(copy.data());
  return true;
}

// Runs line(previous, current, next, out) for every line of the picture in
// bands over the worker threads; the neighbour past the first or last line
// is the line itself. Each band gets `scratchWords` of scratch. False, with
// nothing written, when the scratch cannot be had.
template <typename Line>
bool eachKernelLine(const KernelPicture &pic, size_t scratchWords, Line line) {
  const auto pixels = static_cast<int64_t>(pic.bytes / 4);
  return runInBands(pic.lines, pixels, scratchWords, [&](int32_t first, int32_t end, std::span<uint32_t> scratch) {
    for (int32_t y = first; y < end; ++y)
      line(pic.srcLine(std::max(y - 1, 0)), pic.srcLine(y), pic.srcLine(std::min(y + 1, pic.lines - 1)),
           pic.dstLine(y), scratch);
  });
}

}  // namespace luma::video
