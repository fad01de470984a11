// Fills and reading pixels: byte orders, clipping, alpha, regions.
#include <array>

#include "lumacore/regions.h"
#include "ppix_test_support.hpp"

namespace {

using namespace pixtest;

using PixFillTest = PixTest;

// The colour reference keeps red in its low byte, while memory holds blue, green, red, alpha, and
// ppixGetPixel answers 0x00RRGGBB with no alpha.
TEST_F(PixFillTest, FillRectStoresBlueGreenRedAlphaAndGetPixelAnswersRgb) {
  PixOwner pix = newPix(2, 2);
  ppixFillRect(pix.get(), nullptr, 0x000000FF);  // red as a colour reference
  const auto *bytes = static_cast<const uint8_t *>(ppixGetPixels(pix.get()));
  // Red 0xFF lands in byte 2, and the opaque fill writes 0xFF into the alpha byte 3.
  EXPECT_EQ((std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::array<uint8_t, 4>{0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(ppixGetPixel(pix.get(), 0, 0), 0xFF0000u);

  ppixFillRectTransparent(pix.get(), nullptr, 0x00123456);  // blue 0x12, green 0x34, red 0x56
  // The reference's three colour bytes come out reversed in the stored word, and the alpha byte is
  // 0 rather than 0xFF.
  EXPECT_EQ(word(pix.get(), 1, 1), 0x00563412u);
  EXPECT_EQ(ppixGetPixel(pix.get(), 1, 1), 0x563412u);
}

// The rectangles given to ppixFillRect are counted from the picture's top-left pixel, not in the
// (100, 50) coordinates of its bounds.
TEST_F(PixFillTest, RectanglesAreLocalFromTheTopLeftAndClipped) {
  const LRect bounds = rect(100, 50, 104, 53);  // 4 x 3 away from the origin
  PixOwner pix(ppixNew(&bounds));
  ppixFillRect(pix.get(), nullptr, 0);
  struct Case {
    const char *what;
    LRect fill;
    std::array<const char *, 3> expected;  // rows from the top, '#' filled
  };
  // Clipping case traced: (-5, 1, 2, 99) keeps x 0 to 1 and y 1 to 2 of the 4 x 3 picture; the
  // inverted case, with right below left and bottom above top, fills nothing.
  const std::array<Case, 6> cases{{
      {"top-left pixel", rect(0, 0, 1, 1), {"#...", "....", "...."}},
      {"bottom row", rect(0, 2, 4, 3), {"....", "....", "####"}},
      {"clipped on every side", rect(-5, 1, 2, 99), {"....", "##..", "##.."}},
      {"wholly right of the picture", rect(4, 0, 9, 3), {"....", "....", "...."}},
      {"wholly above the picture", rect(0, -3, 4, 0), {"....", "....", "...."}},
      {"inverted", rect(3, 2, 1, 0), {"....", "....", "...."}},
  }};
  for (const Case &c : cases) {
    // Each case starts from opaque black, so untouched pixels read 0xFF000000 and filled ones
    // opaque white 0xFFFFFFFF.
    ppixFillRect(pix.get(), nullptr, 0);
    ppixFillRect(pix.get(), &c.fill, 0xFFFFFF);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(word(pix.get(), x, y), c.expected[y][x] == '#' ? 0xFFFFFFFFu : 0xFF000000u)
            << c.what << " at " << x << "," << y;
  }
  // Line y from the top is stored line height - 1 - y from the bottom.
  ppixFillRect(pix.get(), nullptr, 0);
  const LRect top = rect(0, 0, 4, 1);
  ppixFillRect(pix.get(), &top, 0xFFFFFF);
  // With 3 lines of 4 words, the top line starts at word (3 - 1) * 4 = 8 and word 0 belongs to the
  // bottom line.
  const auto *stored = static_cast<const uint32_t *>(ppixGetPixels(pix.get()));
  EXPECT_EQ(stored[2 * 4], 0xFFFFFFFFu);
  EXPECT_EQ(stored[0], 0xFF000000u);
}

TEST_F(PixFillTest, GetPixelOutsideThePictureIsWhite) {
  PixOwner pix = newPix(3, 2);
  ppixFillRect(pix.get(), nullptr, 0);
  // Both sides of each axis, including the ends of the int32_t range, must be rejected without the
  // coordinate arithmetic wrapping around.
  const std::array<std::array<int32_t, 2>, 6> outside{{{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {INT32_MAX, 0}, {0, INT32_MIN}}};
  for (const auto &p : outside) EXPECT_EQ(ppixGetPixel(pix.get(), p[0], p[1]), 0xFFFFFFu) << p[0] << "," << p[1];
  // (2, 1) is the bottom-right pixel, the last one inside, and it holds the black fill.
  EXPECT_EQ(ppixGetPixel(pix.get(), 2, 1), 0u);
  // A null buffer answers white too.
  EXPECT_EQ(ppixGetPixel(nullptr, 0, 0), 0xFFFFFFu);
}

TEST_F(PixFillTest, FillAlphaKeepsColoursOfEveryWidth) {
  // Widths around the vector length, so that every tail is walked.
  for (int32_t w : {1, 3, 4, 7, 8, 17, 33}) {
    PixOwner pix = newPix(w, 3);
    // 0x00ABCDEF has red 0xEF, green 0xCD, blue 0xAB, so with alpha 0x40 the stored word is
    // 0x40EFCDAB.
    ppixFillRect(pix.get(), nullptr, 0x00ABCDEF);
    FillAlphaPix(pix.get(), 0x40);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < w; ++x) ASSERT_EQ(word(pix.get(), x, y), 0x40EFCDABu) << w << ": " << x << "," << y;
    // The spare lines past the picture stay untouched.
    const auto *stored = static_cast<const uint32_t *>(ppixGetPixels(pix.get()));
    // Each line is w words, so index 3 * w is the first word after the three lines of the picture.
    EXPECT_EQ(stored[3 * w], 0u);
  }
}

TEST_F(PixFillTest, FillRgnSetsThePixelsOfTheRegionWithAlphaZero) {
  PixOwner pix = newPix(6, 4);
  ppixFillRect(pix.get(), nullptr, 0);
  const LRect a = rect(0, 0, 2, 2);
  // With the 2 x 2 square in the top-left corner, the union covers two separate areas.
  const std::array<LPoint, 3> triangle{{{6, 0}, {6, 4}, {2, 4}}};
  RgnHandle region = rgnNewRect(&a);
  RgnHandle other = rgnNewPolygon(triangle.data(), 3);
  ASSERT_EQ(rgnUnion(region, other), noErr);
  // The fill uses the region before either region is disposed; the green reference 0x0000FF00 is
  // stored as word 0x0000FF00, alpha zero.
  ppixFillRgn(pix.get(), region, 0x0000FF00);
  rgnDispose(other);
  rgnDispose(region);
  // The triangle takes the pixels whose centres lie inside it.
  const std::array<const char *, 4> expected{"##...#", "##..##", "...###", "..####"};
  // Row 0 gets only x = 5, whose centre (5.5, 0.5) lies on the triangle's long edge x + y = 6 and
  // still counts as inside.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(word(pix.get(), x, y), expected[y][x] == '#' ? 0x0000FF00u : 0xFF000000u) << x << "," << y;
}

}  // namespace
