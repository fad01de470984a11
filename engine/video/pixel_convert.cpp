// The exported row conversions: pictures of `lines` lines, each converted by
// one row routine, lines advancing by the row bytes given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/video/pixel_convert_rows.hpp"
#include "engine/video/pixel_copy_bands.hpp"
#include "lumacore/pixel_copy.h"

namespace {

using namespace luma::video;

// Runs row(source line, destination line) on every line. Banded pictures are
// split over the worker threads (a band that cannot have its scratch, which
// it does not use, cannot happen: no scratch is asked for).
template <typename Row>
void forLines(const void *src, void *dst, int32_t width, int32_t lines, ptrdiff_t srcStep, ptrdiff_t dstStep,
              bool banded, Row row) {
  // Null buffers or a non-positive width or line count convert nothing. Width is cast to size_t
  // only after this check, so every row gets at least one pixel.
  if (src == nullptr || dst == nullptr || width <= 0 || lines <= 0) return;
  const auto *s = static_cast<const uint8_t *>(src);
  auto *d = static_cast<uint8_t *>(dst);
  // Converts lines [first, end). The span parameter is a band's scratch, which this loop ignores,
  // so runInBands and the direct call below share one body.
  const auto run = [&](int32_t first, int32_t end, std::span<uint32_t>) {
    for (int32_t y = first; y < end; ++y) row(s + srcStep * y, d + dstStep * y, static_cast<size_t>(width));
  };
  if (banded) {
    // Only the 32-to-16 and 16-to-32 conversions pass banded. runInBands gets the line count, the
    // width and a scratch size of zero words, and its result is not looked at.
    runInBands(lines, width, 0, run);
  } else {
    // Unbanded pictures run as one range on the calling thread.
    run(0, lines, {});
  }
}

// Views a line's bytes as count elements of T. For 24-bit rows the callers pass three bytes per
// pixel, so a width of 100 gives a span of 300 bytes.
template <typename T>
std::span<const T> in(const uint8_t *line, size_t count) {
  return {reinterpret_cast<const T *>(line), count};
}
// The writable counterpart of in, with the same element counting.
template <typename T>
std::span<T> out(uint8_t *line, size_t count) {
  return {reinterpret_cast<T *>(line), count};
}

}  // namespace

extern "C" {

void DepthCon32To16(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                    int32_t dstRowBytes) {
  // Banded: each line packs width 32-bit pixels into width 5-5-5 words.
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, true, [](const uint8_t *s, uint8_t *d, size_t n) {
    rows::pack32To16(in<uint32_t>(s, n), out<uint16_t>(d, n));
  });
}

void DepthCon24To16(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                    int32_t dstRowBytes) {
  // The source span is 3 * width bytes, so pack24To16 sees width pixels on both sides.
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [](const uint8_t *s, uint8_t *d, size_t n) {
    rows::pack24To16(in<uint8_t>(s, 3 * n), out<uint16_t>(d, n));
  });
}

void DepthCon8To16(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                   int32_t dstRowBytes) {
  DepthCon24To16(src, dst, width, lines, srcRowBytes, dstRowBytes);
}

void DepthCon16To32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                    int32_t dstRowBytes) {
  // Banded like DepthCon32To16, in the reverse direction: each 5-5-5 word becomes an opaque 32-bit
  // pixel.
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, true, [](const uint8_t *s, uint8_t *d, size_t n) {
    rows::unpack16To32(in<uint16_t>(s, n), out<uint32_t>(d, n));
  });
}

void DepthCon16To24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                    int32_t dstRowBytes) {
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [](const uint8_t *s, uint8_t *d, size_t n) {
    // The destination span is 3 * width bytes, and each word becomes blue, green and red bytes.
    rows::unpack16To24(in<uint16_t>(s, n), out<uint8_t>(d, 3 * n));
  });
}

void DepthCon24To32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                    int32_t dstRowBytes) {
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [](const uint8_t *s, uint8_t *d, size_t n) {
    // Each three-byte pixel becomes an opaque word.
    rows::unpack24To32(in<uint8_t>(s, 3 * n), out<uint32_t>(d, n));
  });
}

void DepthCon32To24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                    int32_t dstRowBytes) {
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [](const uint8_t *s, uint8_t *d, size_t n) {
    // Drops the alpha byte of each word, writing three bytes per pixel.
    rows::pack32To24(in<uint32_t>(s, n), out<uint8_t>(d, 3 * n));
  });
}

void Copy32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes, int32_t dstRowBytes) {
  // copy32 uses memmove, so a source line that overlaps its destination line is still copied
  // whole.
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [](const uint8_t *s, uint8_t *d, size_t n) {
    rows::copy32(in<uint32_t>(s, n), out<uint32_t>(d, n));
  });
}

void DepthCon8To32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                   int32_t dstRowBytes, const uint32_t *colors) {
  // Without a colour table nothing is written. The table is read with each 8-bit index, so it
  // needs 256 entries.
  if (colors == nullptr) return;
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [colors](const uint8_t *s, uint8_t *d, size_t n) {
    rows::index8To32(in<uint8_t>(s, n), out<uint32_t>(d, n), colors);
  });
}

void DepthCon8To24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                   int32_t dstRowBytes, const uint32_t *colors) {
  if (colors == nullptr) return;
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [colors](const uint8_t *s, uint8_t *d, size_t n) {
    rows::index8ToWord(in<uint8_t>(s, n), out<uint32_t>(d, n), colors);
  });
}

void DepthCon1(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes, int32_t dstRowBytes,
               uint32_t color0, uint32_t color1) {
  // Source lines are handed over as raw bytes: each line is read for width bits, that is (width +
  // 7) / 8 bytes, most significant bit first.
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false,
           [=](const uint8_t *s, uint8_t *d, size_t n) { rows::bits1To32(s, out<uint32_t>(d, n), color0, color1); });
}

void DepthCon32ToQ16(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                     int32_t dstRowBytes) {
  forLines(src, dst, width, lines, srcRowBytes, -ptrdiff_t{dstRowBytes}, false,
           [](const uint8_t *s, uint8_t *d, size_t n) { rows::pack32ToQ16(in<uint32_t>(s, n), out<uint16_t>(d, n)); });
}

void Con32ToQ32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes, int32_t dstRowBytes) {
  // Flipped like DepthCon32ToQ16, with each pixel's four bytes reversed.
  forLines(src, dst, width, lines, srcRowBytes, -ptrdiff_t{dstRowBytes}, false,
           [](const uint8_t *s, uint8_t *d, size_t n) { rows::reverse32(in<uint32_t>(s, n), out<uint32_t>(d, n)); });
}

void Con32ToQ24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes, int32_t dstRowBytes) {
  // Flipped as well, three bytes per pixel in red, green, blue order.
  forLines(src, dst, width, lines, srcRowBytes, -ptrdiff_t{dstRowBytes}, false,
           [](const uint8_t *s, uint8_t *d, size_t n) { rows::pack32ToQ24(in<uint32_t>(s, n), out<uint8_t>(d, 3 * n)); });
}

void AReduce32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes, int32_t dstRowBytes,
               const uint8_t *lookup) {
  // A missing lookup means nothing is written. Each pixel indexes it by its 5-5-5 cell, so it must
  // hold 32,768 bytes.
  if (lookup == nullptr) return;
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [lookup](const uint8_t *s, uint8_t *d, size_t n) {
    rows::reduce32(in<uint32_t>(s, n), out<uint8_t>(d, n), lookup);
  });
}

void AReduce24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes, int32_t dstRowBytes,
               const uint8_t *lookup) {
  if (lookup == nullptr) return;
  forLines(src, dst, width, lines, srcRowBytes, dstRowBytes, false, [lookup](const uint8_t *s, uint8_t *d, size_t n) {
    rows::reduce24(in<uint8_t>(s, 3 * n), out<uint8_t>(d, n), lookup);
  });
}

void A_AlphaToRGB(void *pixels, int32_t width, int32_t lines, int32_t rowBytes) {
  // Source and destination are the same buffer with the same step; the row ignores its source
  // argument and rewrites each pixel in place.
  forLines(pixels, pixels, width, lines, rowBytes, rowBytes, false,
           [](const uint8_t *, uint8_t *d, size_t n) { rows::alphaToGrey(out<uint32_t>(d, n)); });
}

void CopyQELine(const void *src, void *dst, int32_t count) {
  if (src == nullptr || dst == nullptr || count <= 0) return;
  // Counts above 65535 are clamped, so a count of 70000 converts only the first 65535 pixels.
  const auto n = static_cast<size_t>(count > 65535 ? 65535 : count);
  rows::swapRedBlue(in<uint32_t>(static_cast<const uint8_t *>(src), n), out<uint32_t>(static_cast<uint8_t *>(dst), n));
}

void PackAlpha(const void *src, void *dst, int32_t width) { DepthCon32To24(src, dst, width, 1, 0, 0); }

// The same single-line form, for the reverse conversion.
void UnpackAlpha(const void *src, void *dst, int32_t width) { DepthCon24To32(src, dst, width, 1, 0, 0); }

}  // extern "C"
