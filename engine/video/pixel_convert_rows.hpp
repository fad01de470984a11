// One row of each pixel conversion. 32-bit pixels are words 0xAARRGGBB
// (bytes blue, green, red, alpha), 24-bit pixels bytes blue, green, red,
// 16-bit pixels 5-5-5 words (red in bits 10-14, bit 15 clear). The source
// and destination of a row never overlap, except where noted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace luma::video::rows {

// A five-bit channel widened to eight bits: v * 8, low bits clear.
constexpr uint32_t widen5(uint32_t v) { return v << 3; }
// The 32-bit pixel as a 5-5-5 word.
constexpr uint16_t to555(uint32_t p) {
  return static_cast<uint16_t>(((p >> 9) & 0x7C00u) | ((p >> 6) & 0x03E0u) | ((p >> 3) & 0x001Fu));
}
// The histogram and lookup cell of a colour: (R >> 3) * 1024 + (G >> 3) * 32 + (B >> 3),
// the same number as its 5-5-5 word.
constexpr uint32_t cellOf(uint32_t red, uint32_t green, uint32_t blue) {
  return ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
}

// Each row function converts min(src, dst) pixels; the spans give the
// pixel counts (24-bit rows: bytes / 3).
void pack32To16(std::span<const uint32_t> src, std::span<uint16_t> dst);
void pack24To16(std::span<const uint8_t> src, std::span<uint16_t> dst);
void unpack16To32(std::span<const uint16_t> src, std::span<uint32_t> dst);
void unpack16To24(std::span<const uint16_t> src, std::span<uint8_t> dst);
void unpack24To32(std::span<const uint8_t> src, std::span<uint32_t> dst);
void pack32To24(std::span<const uint32_t> src, std::span<uint8_t> dst);
// Source and destination may overlap.
void copy32(std::span<const uint32_t> src, std::span<uint32_t> dst);
// 8-bit indices through a table of 256 colours: made opaque, or whole.
void index8To32(std::span<const uint8_t> src, std::span<uint32_t> dst, const uint32_t *colors);
void index8ToWord(std::span<const uint8_t> src, std::span<uint32_t> dst, const uint32_t *colors);
// `count` bits, most significant first, as color0 or color1.
void bits1To32(const uint8_t *src, std::span<uint32_t> dst, uint32_t color0, uint32_t color1);
// 5-5-5 with the high byte first.
void pack32ToQ16(std::span<const uint32_t> src, std::span<uint16_t> dst);
// Bytes reversed: alpha, red, green, blue.
void reverse32(std::span<const uint32_t> src, std::span<uint32_t> dst);
// Red, green, blue bytes.
void pack32ToQ24(std::span<const uint32_t> src, std::span<uint8_t> dst);
// Palette indices through a lookup of 32,768 cells.
void reduce32(std::span<const uint32_t> src, std::span<uint8_t> dst, const uint8_t *lookup);
void reduce24(std::span<const uint8_t> src, std::span<uint8_t> dst, const uint8_t *lookup);
// Every byte of each pixel set to its alpha, in place.
void alphaToGrey(std::span<uint32_t> pixels);
// Red and blue exchanged.
void swapRedBlue(std::span<const uint32_t> src, std::span<uint32_t> dst);

}  // namespace luma::video::rows
