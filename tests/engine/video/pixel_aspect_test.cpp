// Packed ratios: packing, reading, equivalence, width scaling and the
// placement of movie frames.
#include "lumacore/pixel_aspect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/video/pixel_aspect_ratio.hpp"
#include "lumacore/globals.h"

using luma::aspect::equivalentRatios;
using luma::aspect::packRatio;

namespace {

// The packed form keeps the numerator in the high 16 bits and the denominator in the low 16 bits,
// so this value is 648 over 720 unreduced.
constexpr uint32_t kNtsc = 0x028802D0;  // 648/720
constexpr uint32_t kSquare = kSquarePixelAspect;

// Each test starts from fresh globals with display correction switched on. The movie-rect test
// switches it per case.
class PixelAspect : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupGlobals();
    SetAGlobal(kSlotPixelAspectDisplay, 1);
  }
};

// Ratios are packed as whole numbers when both halves fit 16 bits. For example, 100000/90000 is
// halved once to 50000/45000, which is 0xC350 and 0xAFC8. Other ratios are spread so that the
// larger half is 65535. Anything outside 0.1 to 10, negative, zero, infinite, NaN or equal to 1
// packs to the square value.
TEST_F(PixelAspect, PackingKeepsWholeFractionsAndSpreadsOthersOver16Bits) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *what;
    double numerator, denominator;
    uint32_t packed;
  };
  const Case cases[] = {
      {"648/720 is not reduced", 648, 720, kNtsc},
      {"4/3", 4, 3, 0x00040003},
      {"1.5 spreads: low 65535/1.5, high 1.5 x low", 1.5, 1, 0xFFFFAAAA},
      {"0.9 spreads: high 0.9 x 65535, low high/0.9", 0.9, 1, 0xE665FFFE},
      {"halved together until both fit 16 bits", 100000, 90000, 0xC350AFC8},
      {"halving that would pass 10 takes the real form", 9999949, 999995, 0xFFF91999},
      {"halving that would pass 0.1 takes the real form", 999995, 9999949, 0x1999FFF9},
      {"exactly 10 is in range", 10, 1, 0x000A0001},
      {"exactly 0.1 is in range", 1, 10, 0x0001000A},
      {"above 10 is square", 11, 1, kSquare},
      {"below 0.1 is square", 1, 11, kSquare},
      {"zero numerator is square", 0, 5, kSquare},
      {"zero denominator counts as 1", 2, 0, 0x00020001},
      {"a real 1 is square", 1.25, 1.25, kSquare},
      {"whole numbers beyond 32 bits take the real form", 6e9, 5e9, 0xFFFED554},
      {"negative is square", -4, 3, kSquare},
      {"not a number is square", nan, 1, kSquare},
      {"a NaN denominator is square", 2, nan, kSquare},
      {"infinity is square", inf, 1, kSquare},
  };
  // The case text is streamed into each failure, so a wrong entry names itself.
  for (const Case &c : cases) EXPECT_EQ(packRatio(c.numerator, c.denominator), c.packed) << c.what;
}

// Two packed ratios count as equal when their cross products match. 0 and 1 are the unset forms
// and match anything. The largest halves (65535 each) must not overflow the product.
TEST_F(PixelAspect, EquivalenceComparesCrossProductsAndAcceptsUnset) {
  EXPECT_TRUE(equivalentRatios(0x00020002, kSquare));
  EXPECT_TRUE(equivalentRatios(kNtsc, 0x0009000A));  // 648/720 = 9/10
  EXPECT_TRUE(equivalentRatios(0, kNtsc));
  EXPECT_TRUE(equivalentRatios(kNtsc, 1));
  EXPECT_FALSE(equivalentRatios(kNtsc, 0x030002D0));
  EXPECT_TRUE(equivalentRatios(0xFFFFFFFF, kSquare));  // 65535 x 65535 fits 32 bits
}

// The fall-back replaces only the unset forms 0 and 1. Square, equal-half and zero-half ratios all
// read as 1/1 and return 0. Every other ratio returns 1 with its halves unreduced. The text is
// "1.0" for square and three decimals otherwise, such as 1000/999 giving "1.001".
TEST_F(PixelAspect, ReadingARatioResolvesUnsetAndSquareForms) {
  struct Case {
    uint32_t ratio, fallback;
    uint32_t numerator, denominator;
    int16_t notSquare;
    double real;
    const char *text;
  };
  const Case cases[] = {
      {kSquare, kNtsc, 1, 1, 0, 1.0, "1.0"},
      {0x00020002, 0, 1, 1, 0, 1.0, "1.0"},       // equal halves
      {0, 0, 1, 1, 0, 1.0, "1.0"},                // unset, no fall-back
      {1, 1, 1, 1, 0, 1.0, "1.0"},
      {0, kNtsc, 648, 720, 1, 0.9, "0.900"},      // the fall-back replaces unset
      {1, 0x00030002, 3, 2, 1, 1.5, "1.500"},
      {kNtsc, 0x00030002, 648, 720, 1, 0.9, "0.900"},
      {0x00050000, 0, 1, 1, 0, 1.0, "1.0"},       // a zero half
      {0x00000005, 0, 1, 1, 0, 1.0, "1.0"},
      {0x03E803E7, 0, 1000, 999, 1, 1000.0 / 999, "1.001"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ratio << " fall-back " << c.fallback);
    uint32_t n = 0, d = 0;
    // The output halves start at 0, so a case that reads 1/1 proves the function wrote them.
    EXPECT_EQ(ScGetPixelAspectRatio(c.ratio, c.fallback, &n, &d), c.notSquare);
    EXPECT_EQ(n, c.numerator);
    EXPECT_EQ(d, c.denominator);
    EXPECT_DOUBLE_EQ(ScGetPixelAspectRatioF(c.ratio, c.fallback), c.real);
    // The buffer starts as "untouched", so a square result still has to overwrite it with "1.0".
    char text[kPixelAspectStrBytes] = "untouched";
    EXPECT_EQ(ScGetPixelAspectRatioStr(c.ratio, c.fallback, text), c.notSquare);
    EXPECT_STREQ(text, c.text);
  }
  // Null outputs are allowed: the function still returns whether the ratio is square.
  EXPECT_EQ(ScGetPixelAspectRatio(kNtsc, 0, nullptr, nullptr), 1);
  EXPECT_EQ(ScGetPixelAspectRatioStr(kNtsc, 0, nullptr), 1);
}

// Scaling multiplies the width by numerator/denominator and unscaling by the inverse, both
// truncating toward zero. For example, 0x030002D0 is 768/720, so 720 becomes 768, and unscaling 1
// gives 720/768, which truncates to 0.
TEST_F(PixelAspect, WidthsScaleToSquarePixelsAndBack) {
  EXPECT_EQ(ScPixelWidthScale(kNtsc, 720), 648);
  EXPECT_EQ(ScPixelWidthUnscale(kNtsc, 648), 720);
  EXPECT_EQ(ScPixelWidthScale(0x030002D0, 720), 768);
  EXPECT_EQ(ScPixelWidthScale(kNtsc, 7), 6);    // 6.3 truncated
  EXPECT_EQ(ScPixelWidthScale(kNtsc, -7), -6);  // toward zero
  EXPECT_EQ(ScPixelWidthUnscale(0x030002D0, 1), 0);
  // 64-bit product; a quotient beyond 32 bits is held at the limit.
  EXPECT_EQ(ScPixelWidthScale(0xFFFF0001, 30000), 30000 * 65535);
  // 30000 x 65535 is 1966050000, which still fits int32. The maximum int32 times 65535 does not,
  // so the result is held at the maximum.
  EXPECT_EQ(ScPixelWidthScale(0xFFFF0001, std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
  // Unset, square and zero-half ratios leave the width alone, both ways: a
  // zero half would divide by zero one way and give width 0 the other.
  for (uint32_t ratio : {0u, 1u, 0x00010001u, 0x00050000u, 0x00000005u}) {
    EXPECT_EQ(ScPixelWidthScale(ratio, 720), 720) << std::hex << ratio;
    EXPECT_EQ(ScPixelWidthUnscale(ratio, 720), 720) << std::hex << ratio;
  }
}

// Only the width is scaled, and left stays put: the width 720 becomes 648, so right is 10 + 648 =
// 658. The return is 1 when the rect changed. It is 0 for a square ratio or a null rect.
TEST_F(PixelAspect, RectScaleMovesOnlyTheRightEdge) {
  LRect rect{10, 5, 730, 485};
  EXPECT_EQ(ScPixelRectScale(kNtsc, &rect), 1);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.right, 658);
  EXPECT_EQ(rect.top, 5);
  EXPECT_EQ(rect.bottom, 485);
  EXPECT_EQ(ScPixelRectScale(kSquare, &rect), 0);
  EXPECT_EQ(rect.right, 658);
  EXPECT_EQ(ScPixelRectScale(kNtsc, nullptr), 0);
}

// Whole steps try 4x and halve until the frame fits. Otherwise the frame is fitted by shape,
// truncating the other side: a 648-wide display frame in 640 gives height 480 x 640 / 648, which
// truncates to 474. Centring splits the spare room, for example 100 + (320 - 180) / 2 = 170.
TEST_F(PixelAspect, MovieRectFitsTheFrameIntoTheBounds) {
  struct Case {
    const char *what;
    bool hasBounds;
    LRect bounds;
    int32_t width, height;
    uint32_t ratio;
    bool centre, wholeSteps, displayCorrection;
    LRect expected;
  };
  const Case cases[] = {
      {"whole steps: 2880x1920 halves until 180x120 fits 320x240", true, {0, 0, 320, 240}, 720, 480, kSquare, false,
       true, true, {0, 0, 180, 120}},
      {"whole steps centred in bounds away from the origin", true, {100, 50, 420, 290}, 720, 480, kSquare, true,
       true, true, {170, 110, 350, 230}},
      {"a small frame grows to 4x when that fits", true, {0, 0, 640, 480}, 100, 50, kSquare, false, true, true,
       {0, 0, 400, 200}},
      {"no bounds: the frame widened to square pixels", false, {}, 720, 480, kNtsc, false, false, true,
       {0, 0, 648, 480}},
      {"no display correction: stored width", false, {}, 720, 480, kNtsc, false, false, false, {0, 0, 720, 480}},
      {"wider in shape: full width, height truncated", true, {0, 0, 640, 480}, 720, 480, kNtsc, false, false, true,
       {0, 0, 640, 474}},
      {"taller in shape: full height", true, {0, 0, 640, 480}, 480, 640, kSquare, false, false, true,
       {0, 0, 360, 480}},
      {"equal shapes fill the bounds", true, {0, 0, 320, 240}, 720, 576, 0x030002D0, false, false, true,
       {0, 0, 320, 240}},
      {"a frame that fits keeps its size, centred", true, {0, 0, 800, 600}, 720, 480, kSquare, true, false, true,
       {40, 60, 760, 540}},
      {"empty bounds", true, {0, 0, 0, 240}, 720, 480, kSquare, true, true, true, {0, 0, 0, 0}},
      {"inverted bounds", true, {10, 10, 0, 240}, 720, 480, kSquare, false, false, true, {0, 0, 0, 0}},
      {"zero width", true, {0, 0, 320, 240}, 0, 480, kSquare, false, false, true, {0, 0, 0, 0}},
      {"negative height", false, {}, 720, -480, kSquare, false, false, true, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The display-correction global decides whether the ratio widens the frame before fitting.
    // With it off, the stored width is used as it is.
    SetAGlobal(kSlotPixelAspectDisplay, c.displayCorrection ? 1 : 0);
    // The output starts at -1 everywhere, so the all-zero results of bad input prove that the
    // function cleared it.
    LRect out{-1, -1, -1, -1};
    ScCalcMovieRect(c.hasBounds ? &c.bounds : nullptr, c.width, c.height, c.ratio, c.centre, c.wholeSteps, &out);
    EXPECT_EQ(out.left, c.expected.left);
    EXPECT_EQ(out.top, c.expected.top);
    EXPECT_EQ(out.right, c.expected.right);
    EXPECT_EQ(out.bottom, c.expected.bottom);
  }
  ScCalcMovieRect(nullptr, 720, 480, kSquare, 0, 0, nullptr);  // no out: nothing written, no crash
}

}  // namespace
