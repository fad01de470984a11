// Drawing surfaces: fills, bitmaps of each depth with and without stretching,
// palettes on 8- and 32-bit surfaces, and window surfaces.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/surface.hpp"
#include "platform/system_info.hpp"
#include "window_test_support.hpp"

namespace {

using namespace platform;

// Destroys its surface when the test's scope ends, so each surface is freed even when an ASSERT
// returns early.
struct SurfaceOwner {
  SurfaceId id;
  ~SurfaceOwner() { destroySurface(id); }
};

// Only depths 8 and 32 are accepted, so depth 24 gives id 0 even though 24-bit bitmaps can be
// drawn. A negative width also gives id 0, and id 0 has no info and cannot be filled.
TEST(SurfaceTest, SurfacesOfEightAndThirtyTwoBitsOnly) {
  SurfaceOwner s{createSurface(3, 2, 32)};
  ASSERT_NE(s.id, 0u);
  const auto info = surfaceInfo(s.id);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 3);
  EXPECT_EQ(info->kind, DeviceKind::RasterDisplay);
  EXPECT_EQ(createSurface(3, 2, 24), 0u);
  EXPECT_EQ(createSurface(-1, 2, 8), 0u);
  EXPECT_FALSE(surfaceInfo(0));
  EXPECT_FALSE(fillSolid(0, nullptr, 0));
}

TEST(SurfaceTest, FillIsClippedAndStoresRgb) {
  SurfaceOwner s{createSurface(3, 2, 32)};
  // Clipped to the 3 x 2 surface, this rectangle keeps only column 2 of row 0, so its neighbours
  // at (1,0) and (2,1) stay 0.
  const Rect r{2, -4, 9, 1};
  EXPECT_TRUE(fillSolid(s.id, &r, 0x00112233));  // blue 11, green 22, red 33
  // The pixel holds the filled colour with its bytes in the other order, red 0x33 in bits 16 to 23
  // and blue 0x11 lowest.
  EXPECT_EQ(surfacePixel(s.id, 2, 0), 0x332211u);
  EXPECT_EQ(surfacePixel(s.id, 1, 0), 0u);
  EXPECT_EQ(surfacePixel(s.id, 2, 1), 0u);
  // Reading outside the surface gives 0 rather than failing.
  EXPECT_EQ(surfacePixel(s.id, 3, 0), 0u) << "outside";
}

TEST(SurfaceTest, BitmapsAreReadBottomUpAndStretchedByNearestPixel) {
  // 2 x 2, 24 bits, rows of 8 bytes: the bottom line first in memory.
  const std::array<uint8_t, 16> bits{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0,   // bottom: 030201, 060504
                                     0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0};  // top: 131211, 161514
  const Bitmap bitmap{bits.data(), 2, 2, 24, 8};
  SurfaceOwner s{createSurface(4, 4, 32)};
  // Stretching 2 x 2 to 4 x 4 repeats each source pixel in a 2 x 2 square. The first byte in
  // memory lands lowest, so bytes 01 02 03 read as 0x030201.
  EXPECT_TRUE(drawBitmap(s.id, bitmap, Rect{0, 0, 2, 2}, Rect{0, 0, 4, 4}));
  // The surface's top rows come from the second line in memory, because the bitmap is stored
  // bottom line first.
  const std::array<std::array<uint32_t, 4>, 4> expected{{{0x131211, 0x131211, 0x161514, 0x161514},
                                                         {0x131211, 0x131211, 0x161514, 0x161514},
                                                         {0x030201, 0x030201, 0x060504, 0x060504},
                                                         {0x030201, 0x030201, 0x060504, 0x060504}}};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(surfacePixel(s.id, x, y), expected[y][x]) << x << "," << y;
  // One pixel of the source, placed partly off the surface.
  EXPECT_TRUE(drawBitmap(s.id, bitmap, Rect{1, 1, 2, 2}, Rect{-1, 3, 1, 5}));
  // Source rows count from the top, so row 1 is the bottom line and column 1 gives 0x060504. Of
  // the 2 x 2 destination, only (0,3) lies on the surface.
  EXPECT_EQ(surfacePixel(s.id, 0, 3), 0x060504u);
  EXPECT_EQ(drawLog(s.id).size(), 2u);
  // The log keeps the rectangles as they were passed, before clipping, together with the bitmap's
  // depth.
  EXPECT_EQ(drawLog(s.id)[1], (DrawRecord{24, Rect{1, 1, 2, 2}, Rect{-1, 3, 1, 5}, nullptr}));
}

TEST(SurfaceTest, PalettesTranslateIndicesAndColours) {
  // Colour references put red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
  const Palette palette{{0x000000, 0x0000FF, 0xFF0000}};  // black, red, blue as colour references
  const std::array<uint8_t, 4> indices{2, 1, 0, 0};
  const Bitmap bitmap{indices.data(), 2, 1, 8, 4};

  SurfaceOwner wide{createSurface(2, 1, 32)};
  // selectPalette returns the palette it replaces, and a new surface has none.
  EXPECT_EQ(selectPalette(wide.id, &palette), nullptr);
  drawBitmap(wide.id, bitmap, Rect{0, 0, 2, 1}, Rect{0, 0, 2, 1});
  // On a 32-bit surface an index becomes its palette colour, stored with red in the high byte as a
  // fill stores it: index 2, 0xFF0000, becomes 0x0000FF.
  EXPECT_EQ(surfacePixel(wide.id, 0, 0), 0x0000FFu) << "index 2 is blue";
  EXPECT_EQ(surfacePixel(wide.id, 1, 0), 0xFF0000u) << "index 1 is red";
  EXPECT_EQ(selectPalette(wide.id, nullptr), &palette);

  SurfaceOwner narrow{createSurface(2, 1, 8)};
  selectPalette(narrow.id, &palette);
  drawBitmap(narrow.id, bitmap, Rect{0, 0, 2, 1}, Rect{0, 0, 2, 1});
  // On an 8-bit surface the palette does not translate indices; they are written as they are.
  EXPECT_EQ(surfacePixel(narrow.id, 0, 0), 2u) << "indices land as they are";
  const std::array<uint8_t, 8> colours{0x10, 0x00, 0xE0, 0, 0xF0, 0x00, 0x20, 0};  // reddish, bluish
  drawBitmap(narrow.id, Bitmap{colours.data(), 2, 1, 32, 8}, Rect{0, 0, 2, 1}, Rect{0, 0, 2, 1});
  // The first 32-bit pixel, bytes 10 00 E0, is mostly red and lands as index 1, the palette's red.
  // The second, bytes F0 00 20, is mostly blue and lands as index 2.
  EXPECT_EQ(surfacePixel(narrow.id, 0, 0), 1u);
  EXPECT_EQ(surfacePixel(narrow.id, 1, 0), 2u);
}

TEST(SurfaceTest, WindowSurfacesFollowTheClientArea) {
  platform::testing::RecordingClass windows("SurfaceTestWindow");
  WindowCreateParams params;
  params.bounds = Rect{0, 0, 40, 30};
  const WindowId window = windows.create(params);
  ASSERT_NE(window, 0u);
  const SurfaceId dc = getWindowDC(window);
  ASSERT_NE(dc, 0u);
  // While the window keeps its size, asking again gives the same surface.
  EXPECT_EQ(getWindowDC(window), dc);
  const Rect client = clientRect(window);
  EXPECT_EQ(surfaceInfo(dc)->width, client.width());
  EXPECT_EQ(surfaceInfo(dc)->depth, screenDepth());
  releaseDC(dc);
  // releaseDC leaves the surface alive, because the window keeps it.
  EXPECT_TRUE(surfaceInfo(dc)) << "the picture stays with the window";

  setWindowBounds(window, Rect{0, 0, 60, 50});
  const SurfaceId resized = getWindowDC(window);
  // After a resize, getWindowDC gives a surface as wide as the new client area.
  EXPECT_EQ(surfaceInfo(resized)->width, clientRect(window).width());
  discardWindowSurface(window);
  // Discarding the window's surface destroys the surface that was handed out.
  EXPECT_FALSE(surfaceInfo(resized));
  EXPECT_EQ(getWindowDC(0), 0u);
}

}  // namespace
