/*
 * Checks image requests into a PixelTarget, converts source rows to 32-bit pixels (blue, green,
 * red, alpha), and scales rows for FrameWriter. The 24-bit converter chooses its kernel on its
 * first call, either an SSSE3 shuffle or a plain loop over 32-bit words. The vector kernel hands
 * its last pixels to the plain one.
 */
#include "common/pixel_target.hpp"

#include "common/import_results.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace importers {

int32_t PixelTarget::from(const ImportImageRec &request, PixelTarget &target) {
  const ImportImageArea area = request.area;
  if (request.onscreen != 0 || request.pixels == nullptr) return kBadRequest;
  if (request.depth != 32 && request.depth != 24) return kBadRequest;
  // The upper bound on width keeps width x 4 in the next check from overflowing int32_t.
  if (area.width <= 0 || area.height <= 0 || area.width > INT32_MAX / 4) return kBadRequest;
  if (request.rowBytes < area.width * 4) return kBadRequest;
  target.bottom_ = static_cast<uint8_t *>(request.pixels);
  target.rowBytes_ = request.rowBytes;
  target.width_ = area.width;
  target.height_ = area.height;
  return kImportOk;
}

void PixelTarget::fill(uint32_t pixel) const {
  for (int32_t y = 0; y < height_; ++y) {
    auto *line = reinterpret_cast<uint32_t *>(rowFromTop(y));
    for (int32_t x = 0; x < width_; ++x) line[x] = pixel;
  }
}

namespace {

uint32_t load32(const uint8_t *p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
void store32(uint8_t *p, uint32_t value) { std::memcpy(p, &value, sizeof value); }

#if defined(__x86_64__)
// Four pixels a step: 16 bytes are loaded and 12 of them shuffled into
// place. The loop stops while 16 bytes remain in the row, so it never
// reads past it; the plain loop finishes.
__attribute__((target("ssse3"))) void bgr24ToBgra32Ssse3(const uint8_t *source, uint8_t *destination,
                                                         int32_t pixels) {
  // Byte i of the result takes source byte spread[i]; each -1 lane yields zero, which the OR with
  // opaque turns into alpha 0xFF.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int32_t x = 0;
  // Six pixels are 18 bytes, so a 16-byte load at source stays inside the row. For 10 pixels two
  // steps run (x = 0 and 4), and the last two pixels go to the plain loop.
  for (; x + 6 <= pixels; x += 4, source += 12, destination += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(destination), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
  }
  bgr24ToBgra32Plain(source, destination, pixels - x);
}
#endif

using RowKernel = void (*)(const uint8_t *, uint8_t *, int32_t);

RowKernel chooseBgr24Kernel() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("ssse3")) return bgr24ToBgra32Ssse3;
#endif
  return bgr24ToBgra32Plain;
}

}  // namespace

// Four pixels from three 32-bit words: the reference for the vector form.
void bgr24ToBgra32Plain(const uint8_t *source, uint8_t *destination, int32_t pixels) {
  int32_t x = 0;
  for (; x + 4 <= pixels; x += 4, source += 12, destination += 16) {
    const uint32_t w0 = load32(source), w1 = load32(source + 4), w2 = load32(source + 8);
    store32(destination, w0 | 0xFF000000u);
    // With little-endian loads, w0 holds bytes 0 to 3, so pixel 1 is byte 3 of w0 followed by
    // bytes 4 and 5 from w1; the OR writes alpha over the stray fourth byte.
    store32(destination + 4, w0 >> 24 | w1 << 8 | 0xFF000000u);
    store32(destination + 8, w1 >> 16 | w2 << 16 | 0xFF000000u);
    store32(destination + 12, w2 >> 8 | 0xFF000000u);
  }
  for (; x < pixels; ++x, source += 3, destination += 4) {
    destination[0] = source[0];
    destination[1] = source[1];
    destination[2] = source[2];
    destination[3] = 0xFF;
  }
}

void bgr24ToBgra32(const uint8_t *source, uint8_t *destination, int32_t pixels) {
  // Only the first call sets the static, so the processor check runs once.
  static const RowKernel kernel = chooseBgr24Kernel();
  kernel(source, destination, pixels);
}

void indexedToBgra32(const uint8_t *source, int32_t bitsPerPixel, const uint32_t *palette, uint8_t *destination,
                     int32_t pixels) {
  auto *out = reinterpret_cast<uint32_t *>(destination);
  const int32_t perByte = 8 / bitsPerPixel;
  const uint32_t mask = (1u << bitsPerPixel) - 1;
  for (int32_t x = 0; x < pixels; ++x) {
    // The leftmost pixel sits in the byte's most significant bits.
    const int32_t shift = 8 - bitsPerPixel * (x % perByte + 1);
    out[x] = palette[(source[x / perByte] >> shift) & mask];
  }
}

void FrameWriter::scaleRow(uint8_t *line) const {
  auto *out = reinterpret_cast<uint32_t *>(line);
  const int64_t width = target_.width();
  // Destination x shows source pixel x x sourceWidth / width, truncated, and the 64-bit product
  // cannot overflow. For width 4 from sourceWidth 2, x = 3 picks source pixel 1.
  for (int64_t x = 0; x < width; ++x) out[x] = scratch_[static_cast<size_t>(x * sourceWidth_ / width)];
}

}  // namespace importers
