// Row conversions: every vectorised row kernel against its byte-by-byte
// reference on random pixels and odd widths (so that the blocked part and
// the leftover pixels both run), and the picture routines' line stepping.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/video/pixel_convert_rows.hpp"
#include "lumacore/globals.h"
#include "lumacore/pixel_copy.h"
#include "pixel_convert_reference.hpp"

namespace {

using namespace luma::video;
using pixref::randomWords;

// Widths around the kernels' block of 16 pixels.
constexpr size_t kWidths[] = {1, 7, 15, 16, 17, 31, 64, 100, 1921};

TEST(PixelRowKernels, VectorisedKernelsMatchTheReferenceOnRandomPixels) {
  std::mt19937 rng(1234);
  for (size_t n : kWidths) {
    SCOPED_TRACE(n);
    const auto p32 = randomWords<uint32_t>(rng, n);
    const auto p16 = randomWords<uint16_t>(rng, n);
    std::vector<uint16_t> out16(n);
    std::vector<uint32_t> out32(n);

    rows::pack32To16(p32, out16);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out16[i], pixref::to555(p32[i])) << i;
    rows::pack32ToQ16(p32, out16);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out16[i], __builtin_bswap16(pixref::to555(p32[i]))) << i;
    rows::unpack16To32(p16, out32);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out32[i], pixref::from555(p16[i])) << i;
    rows::reverse32(p32, out32);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out32[i], pixref::reversed(p32[i])) << i;
    rows::swapRedBlue(p32, out32);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out32[i], pixref::redBlueSwapped(p32[i])) << i;
    out32 = p32;
    rows::alphaToGrey(out32);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out32[i], pixref::grey(p32[i])) << i;

    // 24-bit rows exactly as long as their pixels, so that a step reading or
    // writing past the row shows (and the sanitizer build reports it).
    std::vector<uint8_t> out24(3 * n);
    rows::pack32To24(p32, out24);
    for (size_t i = 0; i < n; ++i) {
      const pixref::Bgra c = pixref::split(p32[i]);
      ASSERT_EQ(pixref::join({out24[3 * i], out24[3 * i + 1], out24[3 * i + 2], c.a}), p32[i]) << i;
    }
    rows::unpack24To32(out24, out32);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(out32[i], p32[i] | 0xFF000000u) << i;
  }
}

TEST(PixelRowKernels, SixteenBitValuesWidenToEightTimesAndIgnoreBit15) {
  // Every 16-bit value: bit 15 set or not gives the same pixel.
  std::vector<uint16_t> all(65536);
  for (size_t v = 0; v < all.size(); ++v) all[v] = static_cast<uint16_t>(v);
  std::vector<uint32_t> wide(all.size());
  rows::unpack16To32(all, wide);
  for (size_t v = 0; v < 32768; ++v) ASSERT_EQ(wide[v], wide[v | 0x8000]) << v;
  EXPECT_EQ(wide[0x7FFF], 0xFFF8F8F8u);
  EXPECT_EQ(wide[0x0001], 0xFF000008u);  // blue in the low bits
  // And back: 5-5-5 survives the round trip exactly, bit 15 cleared.
  std::vector<uint16_t> back(all.size());
  rows::pack32To16(wide, back);
  for (size_t v = 0; v < all.size(); ++v) ASSERT_EQ(back[v], v & 0x7FFF) << v;
}

TEST(PixelConversions, ThirtyTwoTo16AndBackOverPaddedLines) {
  // 3 x 2 pixels; the 16-bit lines padded to 8 bytes as bitmaps are.
  const uint32_t src[6] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x12345678, 0xFFFFFFFF, 0x00070707};
  uint16_t packed[8];
  std::memset(packed, 0xAB, sizeof packed);
  DepthCon32To16(src, packed, 3, 2, 12, 8);
  const uint16_t want[8] = {0x7C00, 0x03E0, 0x001F, 0xABAB, 0x194F, 0x7FFF, 0x0000, 0xABAB};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(packed[i], want[i]) << i;

  uint32_t back[6];
  DepthCon16To32(packed, back, 3, 2, 8, 12);
  const uint32_t wantBack[6] = {0xFFF80000, 0xFF00F800, 0xFF0000F8, 0xFF305078, 0xFFF8F8F8, 0xFF000000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], wantBack[i]) << i;
}

TEST(PixelConversions, TwentyFourBitFormsKeepChannelOrder) {
  const uint8_t bgr[6] = {1, 2, 3, 0xF8, 0x10, 0x08};
  uint32_t wide[2];
  DepthCon24To32(bgr, wide, 2, 1, 6, 8);
  EXPECT_EQ(wide[0], 0xFF030201u);
  EXPECT_EQ(wide[1], 0xFF0810F8u);
  uint8_t narrow[6];
  DepthCon32To24(wide, narrow, 2, 1, 8, 6);
  EXPECT_EQ(std::memcmp(narrow, bgr, 6), 0);
  uint16_t v16[2];
  DepthCon24To16(bgr, v16, 2, 1, 6, 4);
  EXPECT_EQ(v16[1], pixref::to555(0x08, 0x10, 0xF8));
  uint8_t back[6];
  DepthCon16To24(v16, back, 2, 1, 4, 6);
  const uint8_t wantBack[6] = {0, 0, 0, 0xF8, 0x10, 0x08};
  EXPECT_EQ(std::memcmp(back, wantBack, 6), 0);
  uint8_t rgb[6];
  Con32ToQ24(wide, rgb, 2, 1, 8, 6);
  const uint8_t wantRgb[6] = {3, 2, 1, 0x08, 0x10, 0xF8};
  EXPECT_EQ(std::memcmp(rgb, wantRgb, 6), 0);
  // PackAlpha and UnpackAlpha are single lines of the same routines.
  uint32_t unpacked[2];
  UnpackAlpha(bgr, unpacked, 2);
  EXPECT_EQ(std::memcmp(unpacked, wide, 8), 0);
  uint8_t packed[6];
  PackAlpha(wide, packed, 2);
  EXPECT_EQ(std::memcmp(packed, bgr, 6), 0);
}

TEST(PixelConversions, QFormsTurnThePictureUpsideDown) {
  const uint32_t src[4] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};  // 2 x 2
  uint32_t dst[4] = {};
  // The caller passes the last destination line first.
  Con32ToQ32(src, dst + 2, 2, 2, 8, 8);
  EXPECT_EQ(dst[0], 0xCCBBAA99u);
  EXPECT_EQ(dst[1], 0x00FFEEDDu);
  EXPECT_EQ(dst[2], 0x44332211u);
  EXPECT_EQ(dst[3], 0x88776655u);
  uint16_t q16[4] = {};
  DepthCon32ToQ16(src, q16 + 2, 2, 2, 8, 4);
  EXPECT_EQ(q16[2], __builtin_bswap16(pixref::to555(src[0])));
  EXPECT_EQ(q16[1], __builtin_bswap16(pixref::to555(src[3])));
}

TEST(PixelConversions, IndexedAndOneBitPixels) {
  uint32_t colors[256];
  for (uint32_t i = 0; i < 256; ++i) colors[i] = i * 0x00010101u | (i << 24);
  const uint8_t indices[4] = {0, 7, 255, 128};
  uint32_t opaque[4], whole[4];
  DepthCon8To32(indices, opaque, 4, 1, 4, 16, colors);
  DepthCon8To24(indices, whole, 4, 1, 4, 16, colors);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(opaque[i], colors[indices[i]] | 0xFF000000u);
    EXPECT_EQ(whole[i], colors[indices[i]]);  // fourth byte kept
  }
  // Two lines of 10 bits each; each line starts at its own byte.
  const uint8_t bits[4] = {0b10110000, 0b01000000, 0b00000000, 0b11000000};
  uint32_t out[20];
  DepthCon1(bits, out, 10, 2, 2, 40, 0xFF000000, 0xFFFFFFFF);
  const int want[20] = {1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i], want[i] ? 0xFFFFFFFFu : 0xFF000000u) << i;
}

TEST(PixelConversions, ReductionLooksUpTheCellOfEachPixel) {
  std::vector<uint8_t> lookup(32768);
  for (size_t c = 0; c < lookup.size(); ++c) lookup[c] = static_cast<uint8_t>(c * 7 + (c >> 8));
  const uint32_t p32[3] = {0x00F81008, 0xFFFFFFFF, 0x00000000};
  uint8_t got[3];
  AReduce32(p32, got, 3, 1, 12, 4, lookup.data());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], lookup[pixref::to555(p32[i])]) << i;
  const uint8_t p24[6] = {0x08, 0x10, 0xF8, 0xFF, 0xFF, 0xFF};
  AReduce24(p24, got, 2, 1, 6, 4, lookup.data());
  EXPECT_EQ(got[0], lookup[pixref::to555(0xF8, 0x10, 0x08)]);
  EXPECT_EQ(got[1], lookup[0x7FFF]);
}

TEST(PixelConversions, AlphaToRgbAndRedBlueExchange) {
  uint32_t pixels[4] = {0x80112233, 0x00FFFFFF, 0xFF000000, 0x7F010203};  // 2 x 2, lines 12 bytes apart
  uint32_t lines[6] = {pixels[0], pixels[1], 0xDEADBEEF, pixels[2], pixels[3], 0xDEADBEEF};
  A_AlphaToRGB(lines, 2, 2, 12);
  EXPECT_EQ(lines[0], 0x80808080u);
  EXPECT_EQ(lines[1], 0u);
  EXPECT_EQ(lines[2], 0xDEADBEEFu);  // padding untouched
  EXPECT_EQ(lines[4], 0x7F7F7F7Fu);
  uint32_t swapped[4];
  CopyQELine(pixels, swapped, 4);
  EXPECT_EQ(swapped[0], 0x80332211u);
}

TEST(PixelRowTable, EntriesElevenAndTwentyThreeAreInSlot403) {
  ScBNInitialize();
  const auto *table = reinterpret_cast<const PixelRowTable *>(GetAGlobal(kSlotPixelCopyTables));
  ASSERT_NE(table, nullptr);
  const uint32_t src[2] = {0x11223344, 0x55667788};
  uint32_t copied[2] = {};
  table->rows[kPixelRowCopy32](src, copied, 2);
  EXPECT_EQ(copied[1], src[1]);
  uint8_t packed[6];
  table->rows[kPixelRow32To24](src, packed, 2);
  const uint8_t want[6] = {0x44, 0x33, 0x22, 0x88, 0x77, 0x66};
  EXPECT_EQ(std::memcmp(packed, want, 6), 0);
}

}  // namespace
