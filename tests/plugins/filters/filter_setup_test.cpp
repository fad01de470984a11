// Setting our filters up through the engine's settings dialog: the first
// setup, which has no dialog to show, gives each filter its starting
// parameters; the colour key takes its colour from the picture it is shown.
#include "brightness_contrast/tone_curve.hpp"
#include "colour_key/colour_matte.hpp"
#include "engine/video/ppix_header.hpp"
#include "engine/video/filter_seams.hpp"
#include "filter_plugins_support.hpp"
#include "gaussian_blur/box_blur.hpp"
#include "lumacore/clips.h"
#include "lumacore/memory.h"

namespace {

using namespace filterplugins;

// A blue screen, a little noisy, behind a red subject.
uint32_t screenAt(int32_t x, int32_t y) {
  if (x > 80 && x < 160 && y > 40 && y < 140) return bgra(30, 30, 220, 255);
  const uint32_t noise = static_cast<uint32_t>((x * 7 + y * 13) % 5);
  return bgra(200 + noise, 60 + noise, 20, 255);
}

bool drawScreen(const GetVideoContext &, int32_t, PPix buffer) {
  const luma::video::PixView view = luma::video::pixView(buffer);
  for (int32_t y = 0; y < view.height; ++y)
    for (int32_t x = 0; x < view.width; ++x) view.line32(y)[x] = screenAt(x, y);
  return true;
}

class FilterPluginSetup : public FilterPlugins {
 protected:
  void SetUp() override {
    FilterPlugins::SetUp();
    luma::filters::FilterSeams seams;
    seams.clipPicture = drawScreen;
    saved_ = luma::filters::setFilterSeams(seams);
    id = clip(0, 99, base);
  }
  void TearDown() override {
    luma::filters::setFilterSeams(saved_);
    ClipCancel(id);
    FilterPlugins::TearDown();
  }

  template <class Settings>
  Settings firstSetup(int16_t module) {
    filtertest::EntryBytes entry(module, nullptr);
    EXPECT_EQ(VidFilterSetup(id, &base, 10, entry.get(), nullptr, 0, kSetupModeFirst, 0), 0);
    Settings settings{};
    const Handle made = entry.compSpec();
    EXPECT_NE(made, nullptr);
    if (made == nullptr) return settings;
    EXPECT_EQ(GetHandleSize(made), static_cast<int32_t>(sizeof settings));
    std::memcpy(&settings, *made, sizeof settings);
    DisposeHandle(made);
    return settings;
  }

  const TDB base{0, 30, 1};
  int32_t id = 0;

 private:
  luma::filters::FilterSeams saved_;
};

TEST_F(FilterPluginSetup, TheColourKeyTakesTheBackdropOfThePictureItIsShown) {
  const colourkey::Settings settings = firstSetup<colourkey::Settings>(colourKey);
  // The edge's commonest group is the blue screen: its mean over the noise.
  const uint32_t picked = settings.colour;
  EXPECT_EQ(picked & 0xFF, 20u);               // red
  EXPECT_NEAR((picked >> 8) & 0xFF, 62, 1);    // green, 60 ... 64
  EXPECT_NEAR((picked >> 16) & 0xFF, 202, 1);  // blue, 200 ... 204
  EXPECT_EQ(settings.tolerance, 48);
  EXPECT_EQ(settings.softness, 32);
  // Keyed with it, the screen goes and the subject stays.
  const PixOwner frame = picture(240, 180, screenAt);
  const std::vector<uint32_t> out = render(colourKey, frame.get(), bytesOf(settings));
  EXPECT_EQ(out[0] >> 24, 0u);
  EXPECT_EQ(out[90 * 240 + 120] >> 24, 255u);
}

TEST_F(FilterPluginSetup, TheOtherFiltersStartFromTheirDefaults) {
  const brightness::Settings tone = firstSetup<brightness::Settings>(brightnessContrast);
  EXPECT_EQ(tone.brightness, 0);
  EXPECT_EQ(tone.contrast, 0);
  EXPECT_EQ(firstSetup<blur::Settings>(gaussianBlur).radius, 2u << 16);
  // A later setup keeps what the filter holds.
  Handle held = NewHandle(sizeof(brightness::Settings));
  const brightness::Settings mine{1, 7, -3};
  std::memcpy(*held, &mine, sizeof mine);
  filtertest::EntryBytes entry(brightnessContrast, held);
  EXPECT_EQ(VidFilterSetup(id, &base, 10, entry.get(), nullptr, 0, 0, 0), 0);
  EXPECT_EQ(entry.compSpec(), held);
  EXPECT_EQ(std::memcmp(*held, &mine, sizeof mine), 0);
  DisposeHandle(held);
}

TEST(ColourKeyBackdrop, TheCommonestEdgeGroupWinsAndTiesGoToTheFirstSeen) {
  const LRect bounds{0, 0, 4, 3};
  // Top line red, bottom line green, sides blue: 4, 4 and 2 edge pixels.
  const auto make = [&](const std::vector<uint32_t> &words) {
    PPix pix = ppixNew(&bounds);
    const plugins::PictureRows rows(pix);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x) rows.row(y)[x] = words[y * 4 + x];
    return pix;
  };
  const uint32_t r = bgra(0, 0, 255, 255), g = bgra(0, 255, 0, 255), b = bgra(255, 0, 0, 255);
  PPix tie = make({r, r, r, r, b, 0, 0, b, g, g, g, g});
  EXPECT_EQ(colourkey::backdropColour(plugins::PictureRows(tie)), 0x000000FFu) << "red came first";
  PPix blue = make({r, r, b, b, b, 0, 0, b, g, b, g, b});
  EXPECT_EQ(colourkey::backdropColour(plugins::PictureRows(blue)), 0x00FF0000u);
  EXPECT_EQ(colourkey::backdropColour(plugins::PictureRows(nullptr)), colourkey::Settings{}.colour);
  ppixDispose(tie);
  ppixDispose(blue);
}

}  // namespace
