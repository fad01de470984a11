/*
 * Implements each row conversion declared in the header. A routine takes its pixel count as the
 * smaller of its two spans, counting 24-bit byte spans in threes, and converts pixel by pixel
 * through the mapEach and updateEach loops or through plain indexed loops. The 24-to-32 and
 * 32-to-24 paths first run SSSE3 shuffle steps when hasSsse3 reports that instruction set, then
 * finish in the plain loop from the index the steps return. Apart from the cached processor check,
 * no routine keeps state between calls.
 */
#include "engine/video/pixel_convert_rows.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "engine/runtime/kernel_loops.hpp"

namespace luma::video::rows {
namespace {

// Used where both spans count pixels directly; the 24-bit routines divide their byte span by three
// instead.
template <typename S, typename D>
size_t pixels(std::span<S> src, std::span<D> dst) {
  return std::min(src.size(), dst.size());
}

// The 24-bit rows move whole cached frames, so they take the byte shuffle
// of SSSE3 where the processor has it: four pixels a step. Each step reads
// or writes 16 bytes for the 12 it handles, so the steps stop while fewer
// than six pixels are left (the four extra bytes must lie inside the row);
// the plain loop does the rest. They return the pixels done.
bool hasSsse3() {
  // Queried once, on the first call; the static's initialisation is thread-safe, and later calls
  // only read it.
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

[[gnu::target("ssse3")]] size_t unpack24To32Steps(const uint8_t *s, uint32_t *d, size_t n) {
  // Lanes holding -1 produce zero bytes in the shuffle, leaving each word's top byte clear for the
  // alpha that the OR below sets.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  size_t i = 0;
  // With n = 10 the steps run at i = 0 and i = 4 and stop at 8. The step at 4 reads bytes 12 to 27
  // of the 30-byte row, and the plain loop finishes pixels 8 and 9.
  for (; i + 6 <= n; i += 4) {
    const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 3 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_or_si128(_mm_shuffle_epi8(bgr, spread), opaque));
  }
  return i;
}

// The four bytes each step writes past its twelve are written again by the
// next step, or by the plain loop.
[[gnu::target("ssse3")]] size_t pack32To24Steps(const uint32_t *s, uint8_t *d, size_t n) {
  // Keeps bytes 0 to 2 of each of the four words, dropping alpha, and zeroes the last four lanes.
  const __m128i gather = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  size_t i = 0;
  for (; i + 6 <= n; i += 4) {
    const __m128i bgra = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 3 * i), _mm_shuffle_epi8(bgra, gather));
  }
  return i;
}

}  // namespace

void pack32To16(std::span<const uint32_t> src, std::span<uint16_t> dst) {
  // Alpha is dropped, and each channel keeps only its top five bits.
  mapEach(src.data(), dst.data(), pixels(src, dst), [](uint32_t p) { return to555(p); });
}

void pack24To16(std::span<const uint8_t> src, std::span<uint16_t> dst) {
  const uint8_t *s = src.data();
  uint16_t *d = dst.data();
  const size_t n = std::min(src.size() / 3, dst.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes come blue, green, red, so red is s[3i + 2]; cellOf yields the same number as the 5-5-5
    // word.
    d[i] = static_cast<uint16_t>(cellOf(s[3 * i + 2], s[3 * i + 1], s[3 * i]));
  }
}

void unpack16To32(std::span<const uint16_t> src, std::span<uint32_t> dst) {
  mapEach(src.data(), dst.data(), pixels(src, dst), [](uint32_t v) {
    // The white word 0x7FFF becomes 0xFFF8F8F8: alpha is forced opaque, and each channel's low
    // three bits stay zero.
    return 0xFF000000u | ((v & 0x7C00u) << 9) | ((v & 0x03E0u) << 6) | ((v & 0x001Fu) << 3);
  });
}

void unpack16To24(std::span<const uint16_t> src, std::span<uint8_t> dst) {
  const uint16_t *s = src.data();
  uint8_t *d = dst.data();
  const size_t n = std::min(src.size(), dst.size() / 3);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t v = s[i];
    d[3 * i] = static_cast<uint8_t>(widen5(v & 0x1Fu));
    d[3 * i + 1] = static_cast<uint8_t>(widen5((v >> 5) & 0x1Fu));
    d[3 * i + 2] = static_cast<uint8_t>(widen5((v >> 10) & 0x1Fu));
  }
}

void unpack24To32(std::span<const uint8_t> src, std::span<uint32_t> dst) {
  const uint8_t *s = src.data();
  uint32_t *d = dst.data();
  const size_t n = std::min(src.size() / 3, dst.size());
  // The loop resumes at the first pixel the shuffle steps left, or at 0 without SSSE3.
  for (size_t i = hasSsse3() ? unpack24To32Steps(s, d, n) : 0; i < n; ++i) {
    d[i] = 0xFF000000u | (uint32_t{s[3 * i + 2]} << 16) | (uint32_t{s[3 * i + 1]} << 8) | s[3 * i];
  }
}

void pack32To24(std::span<const uint32_t> src, std::span<uint8_t> dst) {
  const uint32_t *s = src.data();
  uint8_t *d = dst.data();
  const size_t n = std::min(src.size(), dst.size() / 3);
  for (size_t i = hasSsse3() ? pack32To24Steps(s, d, n) : 0; i < n; ++i) {
    const uint32_t p = s[i];
    d[3 * i] = static_cast<uint8_t>(p);
    d[3 * i + 1] = static_cast<uint8_t>(p >> 8);
    d[3 * i + 2] = static_cast<uint8_t>(p >> 16);
  }
}

void copy32(std::span<const uint32_t> src, std::span<uint32_t> dst) {
  std::memmove(dst.data(), src.data(), pixels(src, dst) * sizeof(uint32_t));
}

void index8To32(std::span<const uint8_t> src, std::span<uint32_t> dst, const uint32_t *colors) {
  // An index can reach 255, so colors needs 256 entries; the top byte of each result is forced to
  // 0xFF.
  mapEach(src.data(), dst.data(), pixels(src, dst), [colors](uint8_t v) { return colors[v] | 0xFF000000u; });
}

void index8ToWord(std::span<const uint8_t> src, std::span<uint32_t> dst, const uint32_t *colors) {
  // Table entries are written unchanged, alpha included.
  mapEach(src.data(), dst.data(), pixels(src, dst), [colors](uint8_t v) { return colors[v]; });
}

void bits1To32(const uint8_t *src, std::span<uint32_t> dst, uint32_t color0, uint32_t color1) {
  const uint8_t *s = src;
  uint32_t *d = dst.data();
  // A set bit selects color1: the bit as an all-ones or all-zeros mask.
  const uint32_t difference = color0 ^ color1;
  for (size_t i = 0; i < dst.size(); ++i) {
    // Pixel i reads byte i / 8, bit 7 - i % 8, so pixel 10 takes bit 5 of byte 1. src must hold
    // (dst.size() + 7) / 8 bytes.
    const uint32_t bit = (s[i >> 3] >> (7 - (i & 7))) & 1u;
    d[i] = color0 ^ (difference & (0u - bit));
  }
}

void pack32ToQ16(std::span<const uint32_t> src, std::span<uint16_t> dst) {
  mapEach(src.data(), dst.data(), pixels(src, dst), [](uint32_t p) {
    const uint16_t v = to555(p);
    // Swapping the word's bytes puts its high byte first in memory: 0x1234 is stored as 0x12, then
    // 0x34.
    return static_cast<uint16_t>((v >> 8) | (v << 8));
  });
}

void reverse32(std::span<const uint32_t> src, std::span<uint32_t> dst) {
  // One byte-swap instruction per pixel; plain SSE2 has no vector form of it.
  mapEach(src.data(), dst.data(), pixels(src, dst), [](uint32_t p) { return __builtin_bswap32(p); });
}

void pack32ToQ24(std::span<const uint32_t> src, std::span<uint8_t> dst) {
  const uint32_t *s = src.data();
  uint8_t *d = dst.data();
  const size_t n = std::min(src.size(), dst.size() / 3);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = s[i];
    // Unlike pack32To24, red is written first.
    d[3 * i] = static_cast<uint8_t>(p >> 16);
    d[3 * i + 1] = static_cast<uint8_t>(p >> 8);
    d[3 * i + 2] = static_cast<uint8_t>(p);
  }
}

void reduce32(std::span<const uint32_t> src, std::span<uint8_t> dst, const uint8_t *lookup) {
  // The lookup is indexed by the 5-5-5 word, 0 to 32767.
  mapEach(src.data(), dst.data(), pixels(src, dst), [lookup](uint32_t p) { return lookup[to555(p)]; });
}

void reduce24(std::span<const uint8_t> src, std::span<uint8_t> dst, const uint8_t *lookup) {
  const uint8_t *s = src.data();
  uint8_t *d = dst.data();
  const size_t n = std::min(src.size() / 3, dst.size());
  for (size_t i = 0; i < n; ++i) d[i] = lookup[cellOf(s[3 * i + 2], s[3 * i + 1], s[3 * i])];
}

void alphaToGrey(std::span<uint32_t> pixels) {
  // Multiplying the alpha by 0x01010101 copies it into all four bytes, so alpha 0x80 gives
  // 0x80808080.
  updateEach(pixels.data(), pixels.size(), [](uint32_t p) { return (p >> 24) * 0x01010101u; });
}

void swapRedBlue(std::span<const uint32_t> src, std::span<uint32_t> dst) {
  mapEach(src.data(), dst.data(), pixels(src, dst), [](uint32_t p) {
    // Alpha and green stay in place while bytes 0 and 2 trade places.
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  });
}

}  // namespace luma::video::rows
