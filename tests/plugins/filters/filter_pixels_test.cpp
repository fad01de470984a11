// Each of our filters on small pictures through the engine's filter host,
// pixel for pixel, and with keyframed parameters between two keyframes.
#include "brightness_contrast/tone_curve.hpp"
#include "colour_balance/channel_gains.hpp"
#include "colour_key/colour_matte.hpp"
#include "filter_plugins_support.hpp"
#include "gaussian_blur/box_blur.hpp"

namespace {

using namespace filterplugins;

// One case: a label, the settings bytes handed to the plug-in, one line of input pixels and the
// words expected back.
struct Row {
  const char *what;
  std::vector<uint8_t> block;
  std::vector<uint32_t> in;   // one line of pixels
  std::vector<uint32_t> out;
};

brightness::Settings toned(int32_t brightness, int32_t contrast) { return {1, brightness, contrast}; }
balance::Settings gains(int32_t red, int32_t green, int32_t blue) { return {1, red, green, blue}; }
// The radius is a 16.16 value: 1.5 pixels becomes 98,304, and the cast cuts off any fraction below
// 1/65536.
blur::Settings radius(double pixels) { return {1, static_cast<uint32_t>(pixels * 65536)}; }
colourkey::Settings keyed(uint32_t colour, int32_t tolerance, int32_t softness) {
  return {1, colour, tolerance, softness};
}

class FilterPixels : public FilterPlugins {
 protected:
  // Each row is rendered as a line one pixel high. When alsoDown is set, it is also rendered as a
  // column one pixel wide. The column's words come back in the same order as the line's, so one
  // expected list checks both the horizontal and the vertical pass.
  void check(int16_t module, const std::vector<Row> &rows, bool alsoDown = false) {
    for (const Row &row : rows) {
      const int32_t width = static_cast<int32_t>(row.in.size());
      const PixOwner across = picture(width, 1, [&](int32_t x, int32_t) { return row.in[x]; });
      EXPECT_EQ(render(module, across.get(), row.block), row.out) << row.what;
      if (!alsoDown) continue;
      const PixOwner down = picture(1, width, [&](int32_t, int32_t y) { return row.in[y]; });
      EXPECT_EQ(render(module, down.get(), row.block), row.out) << row.what << ", down a column";
    }
  }
};

// bgra takes blue, green, red and alpha, in that order. Alpha passes through every case unchanged.
// Traced on the twice-contrast case: 250 gives 372 and is held at 255, 10 gives -108 and is held
// at 0, and 129 becomes 130.
TEST_F(FilterPixels, BrightnessAndContrast) {
  const uint32_t a = bgra(10, 128, 250, 77), b = bgra(129, 127, 200, 255);
  check(brightnessContrast,
        {
            {"unchanged", bytesOf(toned(0, 0)), {a, b}, {a, b}},
            {"brighter, held at 255", bytesOf(toned(20, 0)), {a, b}, {bgra(30, 148, 255, 77), bgra(149, 147, 220, 255)}},
            {"darker, held at 0", bytesOf(toned(-20, 0)), {a, b}, {bgra(0, 108, 230, 77), bgra(109, 107, 180, 255)}},
            // (v - 128) x 2 + 128.
            {"twice the contrast", bytesOf(toned(0, 100)), {a, b}, {bgra(0, 128, 255, 77), bgra(130, 126, 255, 255)}},
            // (v - 128) / 2 rounded half away from 0: 129 and 127 move away from 128.
            {"half the contrast", bytesOf(toned(0, -50)), {a, b}, {bgra(69, 128, 189, 77), bgra(129, 127, 164, 255)}},
            {"no contrast: grey", bytesOf(toned(5, -100)), {a, b}, {bgra(133, 133, 133, 77), bgra(133, 133, 133, 255)}},
            {"values beyond their ranges are held", bytesOf(toned(999, -999)), {a}, {bgra(255, 255, 255, 77)}},
        });
}

// Red 201 at half gain: (201 × 50 + 50) / 100 = 100.99, giving 101. Green 64 at four times gives
// 256, held at 255. A gain of -5 is held at 0 and 999 at 400.
TEST_F(FilterPixels, ColourBalance) {
  const uint32_t a = bgra(63, 64, 201, 9);
  check(colourBalance, {
                           {"unchanged", bytesOf(gains(100, 100, 100)), {a}, {a}},
                           // (v x gain + 50) / 100 per channel, held at 255.
                           {"half the red", bytesOf(gains(50, 100, 100)), {a}, {bgra(63, 64, 101, 9)}},
                           {"four times the green", bytesOf(gains(100, 400, 400)), {a}, {bgra(252, 255, 201, 9)}},
                           {"no blue", bytesOf(gains(150, 100, 0)), {a}, {bgra(0, 64, 255, 9)}},
                           {"gains beyond 0 ... 400 are held", bytesOf(gains(-5, 999, 100)), {a}, {bgra(63, 255, 0, 9)}},
                       });
}

// Radius 1 gives boxes 1, 1 and 3. The alpha row shows that edge pixels are repeated: the last
// pixel averages 0, 255 and a repeated 255, which is (510 + 1) / 3 = 170. Radius 7.5 is wider than
// the nine-pixel line, and an even line must still come back unchanged.
TEST_F(FilterPixels, GaussianBlur) {
  const uint32_t dark = bgra(0, 0, 0, 255), white = bgra(255, 255, 255, 255);
  const auto grey = [](uint32_t v) { return bgra(v, v, v, 255); };
  std::vector<uint32_t> dot(9, dark);
  dot[4] = white;
  check(gaussianBlur,
        {
            {"no radius", bytesOf(radius(0)), dot, dot},
            // One box of 3: (255 + 1) / 3.
            {"radius 1: boxes 1, 1, 3", bytesOf(radius(1)), dot,
             {dark, dark, dark, grey(85), grey(85), grey(85), dark, dark, dark}},
            // Boxes 3, 3, 5: 85s, then 28 57 85 57 28, then the 5-box with
            // the edges repeated; the sums are 255 again.
            {"radius 2: boxes 3, 3, 5", bytesOf(radius(2)), dot,
             {grey(6), grey(17), grey(34), grey(45), grey(51), grey(45), grey(34), grey(17), grey(6)}},
            {"an even picture stays even", bytesOf(radius(7.5)), std::vector<uint32_t>(9, bgra(1, 2, 3, 4)),
             std::vector<uint32_t>(9, bgra(1, 2, 3, 4))},
            // Alpha is blurred like the colours.
            {"alpha too", bytesOf(radius(1)), {bgra(0, 0, 0, 0), bgra(0, 0, 0, 0), bgra(0, 0, 0, 255)},
             {bgra(0, 0, 0, 0), bgra(0, 0, 0, 85), bgra(0, 0, 0, 170)}},
        },
        true);
}

// The rows take the distance as the largest channel difference. For (40, 215, 48) against pure
// green that is 48, which is at the tolerance, so the pixel goes. An 80 equals tolerance plus
// softness and keeps full alpha. In the hard-edge case, 207 is 48 away and is keyed out, while 206
// is 49 away and stays.
TEST_F(FilterPixels, ColourKey) {
  const uint32_t green = 0x0000FF00;  // 0x00BBGGRR
  check(colourKey,
        {
            {"the key colour goes", bytesOf(keyed(green, 48, 32)), {bgra(0, 255, 0, 255)}, {bgra(0, 255, 0, 0)}},
            {"within the tolerance", bytesOf(keyed(green, 48, 32)), {bgra(40, 215, 48, 255)}, {bgra(40, 215, 48, 0)}},
            // 12 into a softness of 32: (12 x 255 + 16) / 32 = 96.
            {"on the ramp", bytesOf(keyed(green, 48, 32)), {bgra(0, 195, 0, 255)}, {bgra(0, 195, 0, 96)}},
            {"at tolerance + softness", bytesOf(keyed(green, 48, 32)), {bgra(80, 255, 0, 255)}, {bgra(80, 255, 0, 255)}},
            {"far away keeps its alpha", bytesOf(keyed(green, 48, 32)), {bgra(0, 0, 255, 128)}, {bgra(0, 0, 255, 128)}},
            // 96 of 255 of an alpha of 200: (200 x 96 + 127) / 255 = 75.
            {"alphas multiply", bytesOf(keyed(green, 48, 32)), {bgra(0, 195, 0, 200)}, {bgra(0, 195, 0, 75)}},
            {"no softness: a hard edge", bytesOf(keyed(green, 48, 0)), {bgra(0, 207, 0, 255), bgra(0, 206, 0, 255)},
             {bgra(0, 207, 0, 0), bgra(0, 206, 0, 255)}},
        });
}

// Each render is given a first and a last settings block, at times 0 and 100, and a part out of
// 100.
TEST_F(FilterPixels, KeyframedParametersReachThePlugInInterpolated) {
  const PixOwner source = picture(2, 1, bgra(100, 100, 100, 255));
  // Brightness 0 at time 0 and 100 at time 100: at 25, 25.
  EXPECT_EQ(render(brightnessContrast, source.get(), bytesOf(toned(0, 0)), bytesOf(toned(100, 0)), 25),
            std::vector<uint32_t>(2, bgra(125, 125, 125, 255)));
  // Gains 100 to 200: at 50, 150.
  EXPECT_EQ(render(colourBalance, source.get(), bytesOf(gains(100, 100, 100)), bytesOf(gains(200, 100, 100)), 50),
            std::vector<uint32_t>(2, bgra(100, 100, 150, 255)));
  // The key colour byte by byte: from pure red to pure blue, half way
  // (127, 0, 127); a pixel of that colour is keyed out.
  const PixOwner purple = picture(2, 1, bgra(127, 0, 127, 255));
  // With tolerance and softness both 0, only an exact match to the interpolated colour loses its
  // alpha.
  EXPECT_EQ(render(colourKey, purple.get(), bytesOf(keyed(0x000000FF, 0, 0)), bytesOf(keyed(0x00FF0000, 0, 0)), 50),
            std::vector<uint32_t>(2, bgra(127, 0, 127, 0)));
  // The radius as a 16.16 value: 0 to 2 pixels, half way 1.
  std::vector<uint32_t> dot(5, bgra(0, 0, 0, 255));
  dot[2] = bgra(255, 255, 255, 255);
  const PixOwner line = picture(5, 1, [&](int32_t x, int32_t) { return dot[x]; });
  const uint32_t third = bgra(85, 85, 85, 255);
  // Half way the radius is 1, so the white dot spreads as in the radius 1 case, into three pixels
  // of 85.
  EXPECT_EQ(render(gaussianBlur, line.get(), bytesOf(radius(0)), bytesOf(radius(2)), 50),
            (std::vector<uint32_t>{dot[0], third, third, third, dot[0]}));
}

}  // namespace
