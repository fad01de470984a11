// The renderer's line work against the rules written out pixel by pixel:
// rebuilding a field, flicker removal, and the pictures at half size made
// whole again.
#include <gtest/gtest.h>

#include <random>

#include "engine/video/pix_owner.hpp"
#include "engine/video/ppix_header.hpp"
#include "engine/video/render_lines.hpp"
#include "render_test_support.hpp"

namespace rendertest {
namespace {

using luma::video::PixOwner;
using luma::video::PixView;

// Fills every pixel with successive mt19937 outputs, so each seed gives the same picture from run
// to run.
PixOwner randomPicture(int32_t width, int32_t height, uint32_t seed) {
  const LRect bounds{0, 0, width, height};
  PixOwner pix(ppixNew(&bounds));
  std::mt19937 random(seed);
  const PixView view = luma::video::pixView(pix.get());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) view.line32(y)[x] = random();
  return pix;
}

// Averages each of the four bytes on its own, rounding down, so no carry crosses into the next
// byte; for example, 0xFF and 0x00 give 0x7F.
uint32_t floorAverage(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int byte = 0; byte < 4; ++byte)
    out |= ((((a >> (8 * byte)) & 255) + ((b >> (8 * byte)) & 255)) / 2) << (8 * byte);
  return out;
}

using Lines = RenderHost;

TEST_F(Lines, InterpFrameKeepsOneFieldAndAveragesTheOtherFromItsNeighbours) {
  // Heights 1, 2, 5 and 6 place the replaced lines at the top edge, the bottom edge, both edges or
  // neither, depending on the field.
  for (const int32_t height : {1, 2, 5, 6}) {
    for (const int32_t field : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "height " << height << " field " << field);
      PixOwner pix = randomPicture(7, height, 11u + static_cast<uint32_t>(height));
      const std::vector<uint32_t> before = wordsOf(pix.get());
      InterpFrame(pix.get(), nullptr, field);
      const std::vector<uint32_t> after = wordsOf(pix.get());
      for (int32_t y = 0; y < height; ++y) {
        // Field 1 keeps the even lines and field 2 the odd ones; a picture of one line keeps it
        // for either field.
        const bool kept = height == 1 || (y % 2 == 0) == (field == 1);
        for (int32_t x = 0; x < 7; ++x) {
          const auto at = [&](int32_t line) { return before[static_cast<size_t>(line * 7 + x)]; };
          uint32_t expected = at(y);
          if (!kept) {
            expected = y == 0 ? at(1) : y == height - 1 ? at(y - 1) : floorAverage(at(y - 1), at(y + 1));
          }
          ASSERT_EQ(after[static_cast<size_t>(y * 7 + x)], expected) << "line " << y << " column " << x;
        }
      }
    }
  }
}

TEST_F(Lines, FlickerRemovalIsTwoFloorAveragesOfTheUnchangedSource) {
  PixOwner src = randomPicture(9, 6, 5), out = randomPicture(9, 6, 6);
  const std::vector<uint32_t> s = wordsOf(src.get());
  luma::render::removeFlicker(luma::video::pixView(src.get()), luma::video::pixView(out.get()));
  const std::vector<uint32_t> o = wordsOf(out.get());
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 9; ++x) {
      const auto at = [&](int32_t line) { return s[static_cast<size_t>(line * 9 + x)]; };
      const uint32_t above = at(y > 0 ? y - 1 : y + 1), below = at(y < 5 ? y + 1 : y - 1);
      EXPECT_EQ(o[static_cast<size_t>(y * 9 + x)], floorAverage(floorAverage(above, below), at(y)))
          << "line " << y << " column " << x;
    }
  }
}

TEST_F(Lines, HalfSizeRepeatsEachPixelTwiceAcrossAndEachLineTwiceDown) {
  const int32_t movieClip = movie(3);
  item(track(kTrackVideoAB), movieClip, 0, 3);
  const std::vector<uint32_t> full = frame(1);
  const std::vector<uint32_t> half = frame(1, kRenderDepth32 | kRenderHalfWidth | kRenderHalfHeight);
  // The half-size picture is the movie frame drawn at 32 x 24; each of its
  // pixels covers a 2 x 2 block of the output.
  const media_test::Picture picture = media_test::pattern(kWidth, kHeight, 1, true);
  // Each 2 x 2 block of the output, starting at even x and y, repeats one pixel.
  for (int32_t y = 0; y < kHeight; y += 2) {
    for (int32_t x = 0; x < kWidth; x += 2) {
      const uint32_t p = half[static_cast<size_t>(y * kWidth + x)];
      ASSERT_EQ(half[static_cast<size_t>(y * kWidth + x + 1)], p);
      ASSERT_EQ(half[static_cast<size_t>((y + 1) * kWidth + x)], p);
      ASSERT_EQ(half[static_cast<size_t>((y + 1) * kWidth + x + 1)], p);
    }
  }
  EXPECT_EQ(full[static_cast<size_t>(5 * kWidth + 7)], fetchtest::opaquePattern(picture, 7, 5));
  EXPECT_NE(half, full);
}

}  // namespace
}  // namespace rendertest
