// Exact pixels of the key rules through DoImageKey: each row lays a uniform
// source onto a uniform destination and names what it shows. Pictures are
// 9 pixels wide so that both the vectorised groups of 8 and the scalar rest
// are seen. Pixels are written as bytes in memory order: blue, green, red,
// alpha.
#include <gtest/gtest.h>

#include "key_test_support.hpp"

namespace {

using namespace keytest;

constexpr uint32_t kDest = bgra(10, 20, 30, 255);

struct PixelCase {
  const char *shows;
  KeySetup key;
  uint32_t source;
  uint32_t dest;
  int32_t opacity;
  uint32_t expected;
};

KeySetup luminance() { return rampKey(kKeyLuminance, 50, 200); }
KeySetup blueScreen() { return rampKey(kKeyBlueScreen, 200, 100); }
KeySetup withType(int16_t type, uint8_t cutoff = 0) { return rampKey(type, 0, cutoff); }
// Chroma on pure green: Uk = -73, Vk = -131.
KeySetup chromaGreen(uint8_t blend) {
  KeySetup k;
  k.type = kKeyChroma;
  k.colorRef = 0x0000FF00;
  k.similarity = 20;
  k.blend = blend;
  return k;
}

KeySetup chromaShadow() {
  KeySetup k = chromaGreen(0);
  k.threshold = 40;
  k.cutoff = 120;
  k.dropShadow = 1;
  return k;
}

const PixelCase kCases[] = {
    {"luminance: black (Y 0) is drawn opaque", luminance(), bgra(0, 0, 0, 255), kDest, 65535, bgra(0, 0, 0, 255)},
    {"luminance: white (Y 254) vanishes", luminance(), bgra(255, 255, 255, 255), kDest, 65535, kDest},
    // Y 125, r = 255 - 255 * 75 / 150 = 128: c = 127 * 128 / 256 + d * 127 / 256.
    {"luminance: grey 127 is drawn at 128", luminance(), bgra(127, 127, 127, 255), kDest, 65535,
     bgra(67, 72, 77, 128)},
    {"blue screen: pure blue (k 254) vanishes", blueScreen(), bgra(255, 0, 0, 255), kDest, 65535, kDest},
    {"blue screen: pure red (k 0) is copied opaque", blueScreen(), bgra(0, 0, 255, 255), kDest, 65535,
     bgra(0, 0, 255, 255)},
    // Level 128: c = (s * 128 + d * 127) / 255 rounded, alpha 128 + 127.
    {"alpha channel: alpha 128 over an opaque destination", withType(kKeyAlphaChannel), bgra(200, 100, 50, 128),
     kDest, 65535, bgra(105, 60, 40, 255)},
    {"alpha channel: an opaque source replaces the destination", withType(kKeyAlphaChannel),
     bgra(200, 100, 50, 255), kDest, 65535, bgra(200, 100, 50, 255)},
    // m = 255: T(200) = 199; 100 * 199 / 256 = 77 and 255 - 155 * 56 / 256 = 222.
    {"multiply: 200 over 100", withType(kKeyMultiply, 255), bgra(200, 200, 200, 200), bgra(100, 100, 100, 100),
     65535, bgra(77, 77, 77, 77)},
    {"screen: 200 over 100", withType(kKeyScreen, 255), bgra(200, 200, 200, 200), bgra(100, 100, 100, 100), 65535,
     bgra(222, 222, 222, 222)},
    {"chroma: the key colour itself is not drawn", chromaGreen(0), bgra(0, 255, 0, 255), kDest, 65535, kDest},
    {"chroma: a far colour is drawn fully", chromaGreen(0), bgra(0, 0, 255, 255), kDest, 65535,
     bgra(0, 0, 255, 255)},
    // P1(255) = 128; P2(d) = d * 127 / 255; alpha 128 + 255 * 127 / 255.
    {"chroma: a far colour at opacity 128", chromaGreen(0), bgra(0, 0, 255, 255), kDest, 32768,
     bgra(4, 9, 142, 255)},
    // Green 200: D = 16^2 + 28^2 = 1040, x = 32 - 20 = 12, w = 12 * 255 / 100.
    {"chroma: a near colour is drawn in part", chromaGreen(100), bgra(0, 200, 0, 255), kDest, 65535,
     bgra(8, 40, 26, 30)},
    // With a shadow the rule also writes the mask; pure green (Y 149) is past
    // the shadow ramp's end (cutoff 120), so the destination stays rather
    // than being cleared to black.
    {"chroma with a shadow: a bright key colour leaves the destination", chromaShadow(), bgra(0, 255, 0, 255), kDest,
     65535, kDest},
    // Not premultiplied: (200 * 256 / 100) * 100 / 256 + 200 * 155 / 256 is
    // 321, held to 255 rather than wrapped to 65.
    {"black alpha matte: a colour above its alpha saturates", withType(kKeyBlackAlphaMatte),
     bgra(200, 200, 200, 100), bgra(200, 200, 200, 255), 65535, bgra(255, 255, 255, 255)},
};

class KeyPixels : public KeyTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(KeyPixels, SourceOverDestination) {
  const PixelCase &c = GetParam();
  PixOwner src = uniform(9, 2, c.source), dst = uniform(9, 2, c.dest);
  const KeyItem item(c.key);
  DoImageKey(src.get(), dst.get(), nullptr, nullptr, c.opacity, item);
  for (uint32_t word : wordsOf(dst.get())) ASSERT_EQ(word, c.expected) << c.shows << std::hex << ": got " << word;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPixels, ::testing::ValuesIn(kCases));

// Below an opacity of 256 (its high byte 0) nothing is drawn, by every key
// but multiply and screen, which also depend on the cutoff.
TEST_F(KeyTest, OpacityZeroDrawsNothingButMultiplyAndScreen) {
  PixOwner matte = picture(9, 4, [](int32_t x, int32_t y) { return bgra(x * 30, y * 60, 255, 255); });
  for (int16_t type = 0; type < kKeyTypeCount; ++type) {
    for (int32_t opacity : {0, 255}) {
      const KeySetup k = allSettings(type);
      PixOwner src = picture(9, 4, [](int32_t x, int32_t y) { return bgra(x * 28, 255 - y * 50, 90, 128 + x); });
      PixOwner dst = picture(9, 4, [](int32_t x, int32_t y) { return bgra(y * 40, x * 20, 77, 255); });
      const std::vector<uint32_t> before = wordsOf(dst.get());
      const KeyItem item(k);
      DoImageKey(src.get(), dst.get(), matte.get(), nullptr, opacity, item);
      if (type == kKeyMultiply || type == kKeyScreen)
        EXPECT_NE(wordsOf(dst.get()), before) << GetKeyTypeName(type);
      else
        EXPECT_EQ(wordsOf(dst.get()), before) << GetKeyTypeName(type) << " at " << opacity;
    }
  }
}

TEST_F(KeyTest, KeyBypassCopiesTheSourceWhateverTheKey) {
  for (int16_t type : {kKeyNone, kKeyChroma, kKeyTrackMatte, kKeyMultiply}) {
    KeySetup k;
    k.type = type;
    k.bypass = 1;
    k.garbage[1] = {50, 0};  // a garbage matte is ignored too
    PixOwner src = picture(9, 3, [](int32_t x, int32_t y) { return bgra(x, y, 7, 9); });
    PixOwner dst = uniform(9, 3, kDest);
    const KeyItem item(k);
    DoImageKey(src.get(), dst.get(), nullptr, nullptr, 0, item);
    EXPECT_EQ(wordsOf(dst.get()), wordsOf(src.get())) << GetKeyTypeName(type);
  }
}

// An image matte draws each colour byte by the matte's: where the matte is
// black nothing changes (the written rule would take 1/256 off every byte)
// and where it is white at full opacity the source is copied.
TEST_F(KeyTest, ImageMatteLeavesBlackAreasAndTakesWhiteOnes) {
  PixOwner src = uniform(9, 2, bgra(200, 150, 100, 255));
  PixOwner dst = uniform(9, 2, kDest);
  PixOwner matte = picture(9, 2, [](int32_t x, int32_t) { return x < 4 ? bgra(0, 0, 0, 0) : bgra(255, 255, 255, 0); });
  KeySetup k;
  k.type = kKeyImageMatte;
  k.matteFile = -1;
  const KeyItem item(k);
  DoImageKey(src.get(), dst.get(), matte.get(), nullptr, 65535, item);
  for (int32_t x = 0; x < 9; ++x)
    EXPECT_EQ(pixelAt(dst.get(), x, 1), x < 4 ? kDest : bgra(200, 150, 100, 255)) << x;
}

TEST_F(KeyTest, KeyNamesAsShownToTheUser) {
  EXPECT_STREQ(GetKeyTypeName(kKeyNone), "None");
  EXPECT_STREQ(GetKeyTypeName(kKeyRGBDifference), "RGB Difference");
  EXPECT_STREQ(GetKeyTypeName(kKeyNonRed), "Non-Red");
  EXPECT_STREQ(GetKeyTypeName(15), "");
  EXPECT_STREQ(GetKeyTypeName(-1), "");
}

}  // namespace
