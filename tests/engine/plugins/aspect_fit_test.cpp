// Fitting a frame into a rectangle of another shape.
#include <gtest/gtest.h>

#include "engine/plugins/aspect_fit.hpp"
#include "lumacore/pixel_aspect.h"

namespace {

using luma::fetch::AspectFit;
using luma::fetch::fitAspect;

// Compares all four edges, so the rows below can be checked with EXPECT_TRUE.
bool operator==(const LRect &a, const LRect &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(AspectFit, NarrowsOrShortensTheRectangleToTheFramesShapeAndCentresIt) {
  // 0 means no ratio is set; with either ratio unset, pixels of frame and rectangle are compared
  // as they are.
  constexpr uint32_t kNone = 0, kSquare = kSquarePixelAspect, kWide = 0x00020001;  // pixels twice as wide
  struct Row {
    const char *what;
    int32_t width, height;
    uint32_t frameRatio;
    LRect rect;
    uint32_t rectRatio;
    LRect picture, band0, band1;
  } rows[] = {
      {"the same shape: no bands", 320, 240, kNone, {0, 0, 640, 480}, kNone, {0, 0, 640, 480}, {}, {}},
      {"4:3 into 16:9: pillar box", 320, 240, kNone, {0, 0, 640, 360}, kNone, {80, 0, 560, 360}, {0, 0, 80, 360},
       {560, 0, 640, 360}},
      {"16:9 into 4:3: letter box", 640, 360, kNone, {0, 0, 320, 240}, kNone, {0, 30, 320, 210}, {0, 0, 320, 30},
       {0, 210, 320, 240}},
      {"odd spare space: the smaller half before", 4, 3, kNone, {10, 20, 17, 23}, kNone, {11, 20, 15, 23},
       {10, 20, 11, 23}, {15, 20, 17, 23}},
      {"only the height differs", 8, 6, kNone, {0, 0, 8, 12}, kNone, {0, 3, 8, 9}, {0, 0, 8, 3}, {0, 9, 8, 12}},
      // 8 x 6 square pixels into 8 x 6 pixels twice as wide (16 x 6 square):
      // 8 square units wide, 4 pixels of the rectangle.
      {"both ratios set and different", 8, 6, kSquare, {0, 0, 8, 6}, kWide, {2, 0, 6, 6}, {0, 0, 2, 6},
       {6, 0, 8, 6}},
      {"one ratio not set: pixels compared as they are", 8, 6, kSquare, {0, 0, 8, 6}, kNone, {0, 0, 8, 6}, {}, {}},
      {"an empty frame fits nothing", 0, 6, kNone, {0, 0, 8, 3}, kNone, {0, 0, 8, 3}, {}, {}},
      {"an empty rectangle fits nothing", 8, 6, kNone, {4, 4, 4, 8}, kNone, {4, 4, 4, 8}, {}, {}},
  };
  // Pillar box: 320x240 into 640x360 keeps the height 360, giving width 480; the spare 160 splits
  // 80 per side, so the picture is 80..560. Odd spare: 4x3 into a 7x3 rectangle at 10 leaves 3
  // spare, 1 before and 2 after, so the picture is 11..15. Bands stay empty when nothing is spare.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const AspectFit fit = fitAspect(row.width, row.height, row.frameRatio, row.rect, row.rectRatio);
    EXPECT_TRUE(fit.picture == row.picture) << fit.picture.left << "," << fit.picture.top << "," << fit.picture.right
                                            << "," << fit.picture.bottom;
    EXPECT_TRUE(fit.bands[0] == row.band0);
    EXPECT_TRUE(fit.bands[1] == row.band1);
  }
}

}  // namespace
