// Regions: the fill rule at pixel centres, masks with 16-bit row padding,
// unions, boxes and offsets.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/video/region.hpp"
#include "lumacore/regions.h"

namespace {

using luma::video::maskRowBytes;
using luma::video::renderMask;

struct RegionOwner {
  RgnHandle region;
  ~RegionOwner() { rgnDispose(region); }
};

// The mask of the area as rows of '#' and '.', from the top.
std::vector<std::string> maskRows(RgnHandle region, const LRect &area) {
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  std::vector<uint8_t> bits(static_cast<size_t>(maskRowBytes(w) * h), 0xAA);
  EXPECT_TRUE(renderMask(*region, area, bits));
  std::vector<std::string> rows;
  for (int32_t y = 0; y < h; ++y) {
    std::string row;
    for (int32_t x = 0; x < w; ++x) row += bits[y * maskRowBytes(w) + x / 8] & (0x80 >> (x % 8)) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(RegionTest, MaskRowsArePaddedTo16BitsMostSignificantBitFirst) {
  EXPECT_EQ(maskRowBytes(1), 2);
  EXPECT_EQ(maskRowBytes(16), 2);
  EXPECT_EQ(maskRowBytes(17), 4);
  const LRect r{3, 1, 18, 2};
  RegionOwner region{rgnNewRect(&r)};
  std::vector<uint8_t> bits(4 * 3, 0xAA);  // 20 wide: 4 bytes a row
  ASSERT_TRUE(renderMask(*region.region, LRect{0, 0, 20, 3}, bits));
  EXPECT_EQ(bits, (std::vector<uint8_t>{0, 0, 0, 0, 0x1F, 0xFF, 0xC0, 0, 0, 0, 0, 0}));
  // The area may lie anywhere; the mask starts at its top-left.
  EXPECT_EQ(maskRows(region.region, LRect{16, 0, 20, 3}), (std::vector<std::string>{"....", "##..", "...."}));
  std::vector<uint8_t> shortBits(11);
  EXPECT_FALSE(renderMask(*region.region, LRect{0, 0, 20, 3}, shortBits));
}

TEST(RegionTest, PolygonsTakePixelsWhoseCentresLieInsideByEvenOdd) {
  // A pentagram: its inner pentagon is crossed twice and so lies outside.
  // Worked by hand: row 1's edges cross the centre line at x = 2.5 and 3.5
  // (pixel 2 only: the right end is open); row 3's crossings 1.83, 1.88,
  // 4.13, 4.17 enclose no pixel centre, although pixels 2 and 3 lie inside
  // the outline.
  const std::array<LPoint, 5> star{{{3, 0}, {5, 6}, {0, 2}, {6, 2}, {1, 6}}};
  RegionOwner region{rgnNewPolygon(star.data(), 5)};
  EXPECT_EQ(maskRows(region.region, LRect{0, 0, 6, 6}),
            (std::vector<std::string>{"......", "..#...", ".#..#.", "......", ".###..", ".#..#."}));
  EXPECT_EQ(rgnContains(region.region, 2, 3), 0) << "the centre of a pentagram is outside by even-odd";
  EXPECT_EQ(rgnContains(region.region, 1, 4), 1);
}

TEST(RegionTest, TrianglesSharingAnEdgeCoverEachPixelExactlyOnce) {
  // Two halves of a 7 x 5 rectangle along a diagonal that passes through no
  // pixel centre and through several at the edges of rows.
  const std::array<LPoint, 3> lower{{{0, 0}, {7, 5}, {0, 5}}};
  const std::array<LPoint, 3> upper{{{0, 0}, {7, 0}, {7, 5}}};
  RegionOwner a{rgnNewPolygon(lower.data(), 3)};
  RegionOwner b{rgnNewPolygon(upper.data(), 3)};
  const LRect area{0, 0, 7, 5};
  const auto rowsA = maskRows(a.region, area), rowsB = maskRows(b.region, area);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x) EXPECT_NE(rowsA[y][x], rowsB[y][x]) << x << "," << y;
  ASSERT_EQ(rgnUnion(a.region, b.region), noErr);
  LRect box{};
  EXPECT_EQ(rgnGetBox(a.region, &box), 1) << "the union is exactly the rectangle";
  EXPECT_EQ(box.right, 7);
  EXPECT_EQ(box.bottom, 5);
}

TEST(RegionTest, BoxOffsetAndEmptyRegions) {
  const LRect r{2, 3, 6, 5};
  RegionOwner rectangle{rgnNewRect(&r)};
  LRect box{};
  EXPECT_EQ(rgnGetBox(rectangle.region, &box), 1);
  EXPECT_EQ((std::array<int32_t, 4>{box.left, box.top, box.right, box.bottom}), (std::array<int32_t, 4>{2, 3, 6, 5}));
  rgnOffset(rectangle.region, -2, 10);
  rgnGetBox(rectangle.region, &box);
  EXPECT_EQ((std::array<int32_t, 4>{box.left, box.top, box.right, box.bottom}), (std::array<int32_t, 4>{0, 13, 4, 15}));

  // The box is of the pixels: the hypotenuse x = 4 - y leaves row 3's only
  // candidate centre (0.5) on the open edge, and row 0 ends at pixel 2.
  const std::array<LPoint, 3> triangle{{{0, 0}, {4, 0}, {0, 4}}};
  RegionOwner tri{rgnNewPolygon(triangle.data(), 3)};
  EXPECT_EQ(rgnGetBox(tri.region, &box), 0);
  EXPECT_EQ((std::array<int32_t, 4>{box.left, box.top, box.right, box.bottom}), (std::array<int32_t, 4>{0, 0, 3, 3}));

  const LRect inverted{5, 5, 1, 1};
  const std::array<LPoint, 2> line{{{0, 0}, {5, 5}}};
  for (RgnHandle empty : {rgnNewRect(&inverted), rgnNewPolygon(line.data(), 2), rgnNewRect(nullptr)}) {
    ASSERT_NE(empty, nullptr);
    box = LRect{1, 1, 1, 1};
    EXPECT_EQ(rgnGetBox(empty, &box), 0);
    EXPECT_EQ((std::array<int32_t, 4>{box.left, box.top, box.right, box.bottom}), (std::array<int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(rgnContains(empty, 2, 2), 0);
    rgnDispose(empty);
  }
}

}  // namespace
