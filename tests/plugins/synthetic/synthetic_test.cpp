// The synthetic importer through its entry: capabilities, the setup in
// imGetPrefs, the matte's pixels, the bars' colours, the tone's samples,
// and the same preferences giving the same media.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "importer_module.hpp"
#include "synthetic/synthetic_media.hpp"

namespace media_test {
namespace {

using importers::BarsPrefs;
using importers::MattePrefs;

constexpr FourCC kMatte = LUMA_FOURCC('C', 'O', 'L', 'R');
constexpr FourCC kBars = LUMA_FOURCC('B', 'A', 'R', 'S');

class Synthetic : public ::testing::Test {
 protected:
  ImporterModule importer{SYNTHETIC_MODULE};

  // The host's setup: the first call asks for the size, the second runs
  // the setup on cleared preferences (or on those given).
  std::vector<uint8_t> setup(FourCC type, const std::vector<uint8_t> &given = {}) {
    ImporterFileSlot slot{};
    slot.fileRef = kImporterNoFileRef;
    slot.access = accessRecord("Color Matte", type);
    ImporterPrefsRec prefs{};
    prefs.firstTime = 1;
    EXPECT_EQ(importer.call(imGetPrefs, &slot, &prefs), 0);
    EXPECT_EQ(prefs.size, 16);
    std::vector<uint8_t> data = given.empty() ? std::vector<uint8_t>(static_cast<size_t>(prefs.size), 0) : given;
    prefs.data = data.data();
    prefs.firstTime = given.empty() ? 1 : 0;
    EXPECT_EQ(importer.call(imGetPrefs, &slot, &prefs), 0);
    return data;
  }
};

TEST_F(Synthetic, CapabilitiesAndFormats) {
  ImporterCaps caps{};
  caps.importerKey = kMatte;
  ASSERT_EQ(importer.call(imInit, &caps, static_cast<void *>(nullptr)), 0);
  EXPECT_EQ(caps.isSynthetic, 1);
  EXPECT_EQ(caps.opensOwnFiles, 1);
  EXPECT_EQ(caps.hasSetup, 1);
  EXPECT_EQ(caps.createsFiles, 0);
  ImporterFormatRec format{};
  ASSERT_EQ(importer.call(imGetIndFormat, 1, reinterpret_cast<intptr_t>(&format)), 0);
  EXPECT_EQ(+format.fileType, kBars);
  EXPECT_STREQ(format.formatName, "Bars and Tone");
  format = {};
  ASSERT_EQ(importer.call(imGetIndFormat, 2, reinterpret_cast<intptr_t>(&format)), 0);
  EXPECT_EQ(+format.fileType, 0u);
}

TEST_F(Synthetic, TheSetupFillsDefaultsAndKeepsWhatItKnows) {
  const auto defaults = setup(kMatte);
  const MattePrefs black;
  EXPECT_EQ(std::memcmp(defaults.data(), &black, sizeof black), 0);
  MattePrefs chosen;
  chosen.red = 12;
  chosen.green = 200;
  chosen.blue = 99;
  std::vector<uint8_t> given(16);
  std::memcpy(given.data(), &chosen, 16);
  EXPECT_EQ(setup(kMatte, given), given);
  // Another signature is not ours: the defaults replace it.
  std::vector<uint8_t> foreign(16, 0x55);
  EXPECT_EQ(setup(kMatte, foreign), defaults);
  const auto bars = setup(kBars);
  BarsPrefs read;
  std::memcpy(&read, bars.data(), 16);
  EXPECT_EQ(read.toneHz, 1000);
  EXPECT_EQ(read.levelCentiDb, -2000);
}

TEST_F(Synthetic, TheMatteIsExactlyItsColourAtAnySize) {
  MattePrefs prefs;
  prefs.red = 1;
  prefs.green = 128;
  prefs.blue = 255;
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info("Color Matte", kMatte, nullptr, *info), 0);
  EXPECT_EQ(+info->width, 720);  // the size the host gave
  EXPECT_EQ(+info->height, 480);
  EXPECT_EQ(+info->hasAudio, 0);
  EXPECT_EQ(+info->noDuration, 1);
  for (const auto &[w, h] : {std::pair{720, 480}, std::pair{33, 17}}) {
    Frame frame(w, h);
    ASSERT_EQ(importer.image(nullptr, &prefs, frame, 0, 30, 1), 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) ASSERT_EQ(frame.at(x, y), 0xFF0180FFu);
  }
}

TEST_F(Synthetic, BarsAndToneAreExactAndRepeatable) {
  const auto prefs = setup(kBars);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info("Bars and Tone", kBars, nullptr, *info), 0);
  EXPECT_EQ(+info->hasVideo, 1);
  EXPECT_EQ(+info->hasAudio, 1);
  EXPECT_EQ(+info->audScale, 48000);
  EXPECT_EQ(+info->stereo, 1);
  EXPECT_EQ(+info->sixteenBit, 1);

  Frame frame(720, 480);
  ASSERT_EQ(importer.image(nullptr, prefs.data(), frame, 0, 30, 1), 0);
  const uint32_t bars[7] = {0xFFBFBFBF, 0xFFBFBF00, 0xFF00BFBF, 0xFF00BF00, 0xFFBF00BF, 0xFFBF0000, 0xFF0000BF};
  // Bar i covers the columns from i * 720 / 7 up to (i + 1) * 720 / 7.
  for (int32_t y = 0; y < 480; y += 53)
    for (int32_t bar = 0; bar < 7; ++bar)
      for (int32_t x = bar * 720 / 7; x < (bar + 1) * 720 / 7; ++x) ASSERT_EQ(frame.at(x, y), bars[bar]) << x;
  Frame again(720, 480);
  ASSERT_EQ(importer.image(nullptr, prefs.data(), again, 99, 30, 1), 0);
  EXPECT_EQ(again.pixels, frame.pixels);

  // Two seconds from the tenth hour: every sample follows the formula.
  const int64_t start = int64_t{10} * 3600 * 48000 * 4 % (int64_t{1} << 31);
  std::vector<uint8_t> tone(2 * 48000 * 4);
  ASSERT_EQ(importer.audio(nullptr, prefs.data(), static_cast<int32_t>(start), tone), 0);
  const double amplitude = 32767.0 * std::pow(10.0, -20.0 / 20.0);
  for (size_t i = 0; i < tone.size(); i += 4) {
    const int64_t n = (start + static_cast<int64_t>(i)) / 4;
    const double angle = 2.0 * std::numbers::pi * static_cast<double>((1000 * n) % 48000) / 48000.0;
    const auto expected = static_cast<int16_t>(std::lround(amplitude * std::sin(angle)));
    ASSERT_EQ(static_cast<int16_t>(tone[i] | tone[i + 1] << 8), expected) << n;
    ASSERT_EQ(static_cast<int16_t>(tone[i + 2] | tone[i + 3] << 8), expected) << n;
  }
  // The crest of each 1 kHz cycle falls on a sample (n = 12 modulo 48):
  // -20 dBFS is 3276.7, rounded 3277.
  const int64_t first = start / 4;
  const size_t crest = static_cast<size_t>((12 - first % 48 + 48) % 48) * 4;
  EXPECT_EQ(static_cast<int16_t>(tone[crest] | tone[crest + 1] << 8), 3277);
  EXPECT_EQ(static_cast<int16_t>(tone[crest + 96] | tone[crest + 97] << 8), -3277);
  std::vector<uint8_t> repeat(tone.size());
  ASSERT_EQ(importer.audio(nullptr, prefs.data(), static_cast<int32_t>(start), repeat), 0);
  EXPECT_EQ(repeat, tone);
}

}  // namespace
}  // namespace media_test
