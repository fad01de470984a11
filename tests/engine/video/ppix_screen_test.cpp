// Drawing buffers into device contexts: the direct 32-bit path with and
// without the engine's own scaling, the ordered dither on 8-bit screens,
// printers, and drawing through worlds and windows.
#include <array>

#include "platform/surface.hpp"
#include "platform/windows.hpp"
#include "ppix_test_support.hpp"
#include "../../platform/window_test_support.hpp"

namespace {

using namespace pixtest;
using platform::DrawRecord;
using platform::Rect;

// Every test starts with a 32-bit screen depth in the global slot; the 8-bit tests lower it
// themselves.
class PixScreenTest : public PixTest {
 protected:
  void SetUp() override {
    PixTest::SetUp();
    SetAGlobal(kSlotScreenDepth, 32);
  }
  void TearDown() override {
    pwShutdown();  // for the tests that made worlds; nothing without a table
    // Only the surfaces created through surface() are destroyed here.
    for (platform::SurfaceId s : surfaces_) platform::destroySurface(s);
  }
  platform::SurfaceId surface(int32_t w, int32_t h, int32_t depth,
                              platform::DeviceKind kind = platform::DeviceKind::RasterDisplay) {
    // The id is recorded so TearDown can destroy the surface after the test.
    surfaces_.push_back(platform::createSurface(w, h, depth, kind));
    return surfaces_.back();
  }
  // A 4 x 3 picture at (10, 20) whose pixel (x, y) is 0x00RRGGBB = 0x0000yx.
  PixOwner pattern() {
    const LRect bounds = rect(10, 20, 14, 23);
    PixOwner pix(ppixNew(&bounds));
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        const LRect one = rect(x, y, x + 1, y + 1);
        // The shift by 16 puts y * 16 + x into the reference's third byte, the blue one, so each
        // pixel tells where it came from.
        ppixFillRect(pix.get(), &one, static_cast<uint32_t>(y << 20 | x << 16));  // blue byte = y * 16 + x
      }
    return pix;
  }

 private:
  std::vector<platform::SurfaceId> surfaces_;
};

TEST_F(PixScreenTest, NoDeviceContextIsOne) {
  PixOwner pix = pattern();
  const LRect r = rect(10, 20, 14, 23);
  // Both device context 0 and an id with no surface behind it give the failure result 1 instead of
  // 0.
  EXPECT_EQ(ppixToScreen(pix.get(), 0, &r, &r), 1);
  EXPECT_EQ(PPixToScreen(pix.get(), 99999, &r, &r), 1) << "no such device context";
}

TEST_F(PixScreenTest, DirectPathDrawsTheBuffersOwnBitmap) {
  PixOwner pix = pattern();
  const platform::SurfaceId dc = surface(8, 8, 32);
  // The source rectangle is in the picture's bounds coordinates; subtracting the origin (10, 20)
  // gives local (1, 1, 3, 3), which is what the draw record shows.
  const LRect source = rect(11, 21, 13, 23);  // pixels x 1-2, y 1-2 of the picture
  const LRect dest = rect(5, 0, 7, 2);
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &source, &dest), 0);
  EXPECT_EQ(platform::drawLog(dc), (std::vector<DrawRecord>{{32, Rect{1, 1, 3, 3}, Rect{5, 0, 7, 2}, nullptr}}));
  // Destination (5, 0) shows source pixel (1, 1), blue byte 0x11.
  EXPECT_EQ(platform::surfacePixel(dc, 5, 0), 0x000011u);
  EXPECT_EQ(platform::surfacePixel(dc, 6, 1), 0x000022u);
  // Pixels outside the destination stay at the surface's 0.
  EXPECT_EQ(platform::surfacePixel(dc, 4, 0), 0u);

  // A small picture is stretched by the device.
  const LRect big = rect(0, 4, 8, 8);
  // A 2 x 2 source into an 8 x 4 destination keeps the local source rectangle in the record: the
  // device does the stretching.
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &source, &big), 0);
  EXPECT_EQ(platform::drawLog(dc).back(), (DrawRecord{32, Rect{1, 1, 3, 3}, Rect{0, 4, 8, 8}, nullptr}));
  // (7, 7), the bottom-right destination pixel, comes from source pixel (2, 2).
  EXPECT_EQ(platform::surfacePixel(dc, 7, 7), 0x000022u);
}

TEST_F(PixScreenTest, LargePicturesAreScaledByTheEngineBeforeAStretchedDraw) {
  const LRect bounds = rect(0, 0, 801, 2);
  PixOwner pix(ppixNew(&bounds));
  ppixFillRect(pix.get(), nullptr, 0x00336699);
  const platform::SurfaceId dc = surface(20, 4, 32);
  const LRect dest = rect(1, 1, 11, 4);
  // The 801 x 2 picture drawn into 10 x 3 appears in the record with source (0, 0, 10, 3): the
  // engine has already scaled it to the destination's size.
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &bounds, &dest), 0);
  EXPECT_EQ(platform::drawLog(dc), (std::vector<DrawRecord>{{32, Rect{0, 0, 10, 3}, Rect{1, 1, 11, 4}, nullptr}}));
  // Reference 0x00336699 has red 0x99, so the surface reads back 0x996633 in RRGGBB order.
  EXPECT_EQ(platform::surfacePixel(dc, 10, 3), 0x996633u);
  // The same size is drawn as it is.
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &bounds, &bounds), 0);
  // When the destination's size equals the source's, the whole 801 x 2 picture goes to the device
  // unscaled.
  EXPECT_EQ(platform::drawLog(dc).back().source, (Rect{0, 0, 801, 2}));
}

TEST_F(PixScreenTest, EightBitScreensGetAnOrderedDitherThroughTheEnginePalette) {
  SetAGlobal(kSlotScreenDepth, 8);
  // All 256 entries are black; only the indices written are checked, so the colours do not matter
  // here.
  const platform::Palette engine{std::vector<uint32_t>(256, 0)};
  const platform::Palette before{{0}};
  SetAGlobal(kSlotScreenPalette, reinterpret_cast<intptr_t>(&engine));
  const platform::SurfaceId dc = surface(4, 4, 8);
  // A different palette is selected before the draw so that the test can check it is back in place
  // afterwards.
  platform::selectPalette(dc, &before);

  const LRect bounds = rect(0, 0, 4, 4);
  PixOwner pix(ppixNew(&bounds));
  ppixFillRect(pix.get(), nullptr, 0x808080);  // grey 128
  const LRect white = rect(0, 3, 2, 4), red = rect(2, 3, 4, 4);
  ppixFillRect(pix.get(), &white, 0xFFFFFF);
  ppixFillRect(pix.get(), &red, 0x0000FF);
  // Source and destination are both 4 x 4, so each surface pixel holds exactly one dithered buffer
  // pixel.
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &bounds, &bounds), 0);

  // Index 10 + 36 r + 6 g + b with each channel (v + d) / 51. Grey 128 is
  // level 2 with thresholds below 25 and level 3 from 25 up (128 + 25 = 153).
  const std::array<std::array<uint32_t, 4>, 4> expected{{
      {96, 139, 96, 139},    // thresholds 0 25 7 32
      {139, 96, 139, 96},    // 38 13 44 19
      {96, 139, 96, 139},    // 10 35 3 29
      {225, 225, 190, 190},  // white is 5 everywhere; red (255, 0, 0) is 10 + 180
  }};
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(platform::surfacePixel(dc, x, y), expected[y][x]) << x << "," << y;
  // The draw record carries depth 8 and the engine palette taken from the global slot.
  EXPECT_EQ(platform::drawLog(dc), (std::vector<DrawRecord>{{8, Rect{0, 0, 4, 4}, Rect{0, 0, 4, 4}, &engine}}));
  EXPECT_EQ(platform::selectPalette(dc, nullptr), &before) << "the previous palette is selected back";
}

TEST_F(PixScreenTest, EightBitScreensNeverStretchInTheDevice) {
  SetAGlobal(kSlotScreenDepth, 8);
  const platform::SurfaceId dc = surface(8, 8, 8);
  PixOwner pix = pattern();
  const LRect source = rect(10, 20, 14, 23);
  // On an 8-bit screen even a height change is done by the engine: the record's source matches the
  // 4 x 6 destination.
  const LRect taller = rect(0, 0, 4, 6);  // same width, another height: scaled first
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &source, &taller), 0);
  EXPECT_EQ(platform::drawLog(dc).back().dest, (Rect{0, 0, 4, 6}));
  EXPECT_EQ(platform::drawLog(dc).back().source, (Rect{0, 0, 4, 6}));

  // A source reaching beyond the picture draws only what lies inside.
  const LRect beyond = rect(12, 22, 20, 30);
  const LRect dest = rect(1, 1, 9, 9);
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &beyond, &dest), 0);
  // Local source (2, 2, 10, 10) is clipped to (2, 2, 4, 3), 2 x 1 pixels; the 8 x 8 destination
  // shrinks by the same share to 2 x 1 at (1, 1), and the record's source starts at (0, 0).
  EXPECT_EQ(platform::drawLog(dc).back(), (DrawRecord{8, Rect{0, 0, 2, 1}, Rect{1, 1, 3, 2}, nullptr}));
}

TEST_F(PixScreenTest, PrintersTakeA24BitBitmapAtTheSourceSize) {
  PixOwner pix = pattern();
  const platform::SurfaceId dc = surface(8, 8, 32, platform::DeviceKind::Printer);
  // Local (2, 0, 4, 2): the right half of the top two lines.
  const LRect source = rect(12, 20, 14, 22);
  const LRect dest = rect(3, 3, 7, 7);  // the height differs: drawn at the source's size anyway
  const LRect sameWidth = rect(3, 3, 5, 7);
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &source, &sameWidth), 0);
  // The printer receives 24 bits per pixel, and the 2 x 4 destination becomes 2 x 2, the source's
  // own size.
  EXPECT_EQ(platform::drawLog(dc), (std::vector<DrawRecord>{{24, Rect{2, 0, 4, 2}, Rect{3, 3, 5, 5}, nullptr}}));
  // Destination (4, 4) shows source pixel (3, 1), blue byte 0x13; (4, 5) is below the two drawn
  // lines.
  EXPECT_EQ(platform::surfacePixel(dc, 4, 4), 0x000013u);
  EXPECT_EQ(platform::surfacePixel(dc, 4, 5), 0u);
  // Another width: scaled into a buffer of the destination's size first.
  ASSERT_EQ(ppixToScreen(pix.get(), dc, &source, &dest), 0);
  // With a destination 4 wide instead of 2, the record shows a 4 x 4 source: the picture was
  // scaled first.
  EXPECT_EQ(platform::drawLog(dc).back(), (DrawRecord{24, Rect{0, 0, 4, 4}, Rect{3, 3, 7, 7}, nullptr}));
}

TEST_F(PixScreenTest, WorldsAndWindowsDrawIntoTheirDeviceContexts) {
  // The world calls below need pwInit; TearDown's pwShutdown cleans up if an assertion stops the
  // test early.
  ASSERT_EQ(pwInit(), 0);
  platform::testing::RecordingClass windows("PixScreenTestWindow");
  platform::WindowCreateParams params;
  params.bounds = Rect{0, 0, 16, 16};
  const WindowRef window = windows.create(params);
  ASSERT_NE(window, 0u);

  PWorld source = 0;
  const LRect bounds = rect(0, 0, 2, 2);
  ASSERT_EQ(NewPWorld(&source, &bounds), 0);
  ppixFillRect(pwGetPPix(source), nullptr, 0x00FF00);
  const LRect dest = rect(1, 1, 3, 3);
  // Drawing to a window goes through the window's own device context, which the test fetches
  // afterwards to read the result.
  ASSERT_EQ(pwPWorldToWind(source, window, &bounds, &dest), 0);
  const platform::SurfaceId windowDC = platform::getWindowDC(window);
  EXPECT_EQ(platform::surfacePixel(windowDC, 2, 2), 0x00FF00u);
  EXPECT_EQ(pwGetWnd(2), 0u) << "the temporary window world is gone";

  // A window world with its own device context draws there instead.
  const platform::SurfaceId offscreen = surface(4, 4, 32);
  // A world registered for the window, given the offscreen surface as its device context, draws
  // there instead of into the window's surface.
  PWorld target = RegPWorldWnd(window);
  pwSetOnscreenInfo(target, offscreen);
  // Reference 0xFF0000 is blue, so the offscreen surface reads 0x0000FF.
  ppixFillRect(pwGetPPix(source), nullptr, 0xFF0000);
  pwPWorldToScreen(source, target, &bounds, &dest);
  EXPECT_EQ(platform::surfacePixel(offscreen, 1, 1), 0x0000FFu);
  // The window's surface still holds the green of the first draw.
  EXPECT_EQ(platform::surfacePixel(windowDC, 1, 1), 0x00FF00u);
  pwFillRect(target, nullptr, 0x000000FF);
  // The red reference 0x000000FF filled through the target world reads back as 0xFF0000 in the
  // surface's RRGGBB order.
  EXPECT_EQ(platform::surfacePixel(offscreen, 0, 0), 0xFF0000u);
  pwDispose(target);

  platform::discardWindowSurface(window);
  pwShutdown();
}

TEST_F(PixScreenTest, WorldFillsArePixTransparentAndDeviceOpaque) {
  ASSERT_EQ(pwInit(), 0);
  PWorld pixWorld = 0, offscreen = 0;
  const LRect bounds = rect(0, 0, 3, 3);
  ASSERT_EQ(NewPWorld(&pixWorld, &bounds), 0);
  const platform::SurfaceId dc = surface(3, 3, 32);
  // The offscreen world is built on the surface's device context rather than on a pixel buffer.
  ASSERT_EQ(pwNew(&offscreen, nullptr, &dc, kPWorldOffscreen), 0);
  const LRect corner = rect(1, 1, 3, 3);
  pwFillRect(pixWorld, &corner, 0x00FF0000);  // blue
  pwFillRect(offscreen, &corner, 0x00FF0000);
  // Blue 0x00FF0000 is stored as byte 0 = 0xFF with alpha 0 in the buffer world.
  EXPECT_EQ(word(pwGetPPix(pixWorld), 2, 2), 0x000000FFu);
  EXPECT_EQ(word(pwGetPPix(pixWorld), 0, 0), 0u);
  EXPECT_EQ(platform::surfacePixel(dc, 2, 2), 0x0000FFu);
  // Both worlds fill only the corner rectangle, so (0, 0) keeps its initial 0.
  EXPECT_EQ(platform::surfacePixel(dc, 0, 0), 0u);
  pwShutdown();
}

}  // namespace
