// DoImageKey around the rules: the garbage matte, reverse, the mask the
// drop shadow and the smoothing read, the shadow itself, mask only, the
// matte stills, and results that do not depend on the number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/video/edge_smoothing.hpp"
#include "engine/video/key_matte_still.hpp"
#include "key_test_support.hpp"

namespace {

using namespace keytest;

constexpr uint32_t kWhite = bgra(255, 255, 255, 255);

// The garbage polygon of the left half of the frame.
void leftHalf(KeySetup &k) {
  k.garbage[1] = {58, 0};
  k.garbage[2] = {58, 87};
}

TEST_F(KeyTest, NoneBlendsInsideTheGarbageMatteAndReversedOutside) {
  for (const bool reverse : {false, true}) {
    KeySetup k;
    leftHalf(k);
    k.reverse = reverse;
    PixOwner src = uniform(117, 3, bgra(200, 100, 0, 255)), dst = uniform(117, 3, bgra(0, 0, 0, 255));
    const KeyItem item(k);
    DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, item);
    for (int32_t x = 0; x < 117; ++x) {
      const bool inside = x < 58;
      EXPECT_EQ(pixelAt(dst.get(), x, 1), inside != reverse ? bgra(200, 100, 0, 255) : bgra(0, 0, 0, 255))
          << x << (reverse ? " reversed" : "");
    }
  }
}

// Outside the polygon the source takes a colour its key removes: the key
// colour, white or black for luminance, the screen colour.
TEST_F(KeyTest, GarbageMatteMakesTheSourceVanishOutside) {
  struct Row {
    int16_t type;
    uint8_t threshold, cutoff;
  };
  for (const Row r : {Row{kKeyLuminance, 50, 200}, Row{kKeyLuminance, 200, 50}, Row{kKeyBlueScreen, 200, 100},
                      Row{kKeyGreenScreen, 200, 100}, Row{kKeyNonRed, 200, 100}, Row{kKeyChroma, 0, 0},
                      Row{kKeyRGBDifference, 0, 0}, Row{kKeyAlphaChannel, 0, 0}}) {
    KeySetup k;
    k.type = r.type;
    k.threshold = r.threshold;
    k.cutoff = r.cutoff;
    k.colorRef = 0x00123456;
    k.similarity = 10;
    leftHalf(k);
    // A grey the keys draw at least in part.
    PixOwner src = uniform(117, 2, bgra(90, 40, 130, 255)), dst = uniform(117, 2, bgra(1, 2, 3, 255));
    const KeyItem item(k);
    DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, item);
    // Colour bytes: the RGB difference key clears the alpha where the key
    // colour matches.
    constexpr uint32_t kColor = 0x00FFFFFFu;
    EXPECT_NE(pixelAt(dst.get(), 10, 0) & kColor, bgra(1, 2, 3, 0)) << GetKeyTypeName(r.type);
    for (int32_t x = 58; x < 117; ++x)
      ASSERT_EQ(pixelAt(dst.get(), x, 0) & kColor, bgra(1, 2, 3, 0)) << GetKeyTypeName(r.type) << " " << x;
  }
  // Screen lightens by black least: 255 - (255 - d) * 255 / 256 is d + 1
  // here. (White, the multiply key's fill, would paint the area white.)
  KeySetup k;
  k.type = kKeyScreen;
  k.cutoff = 255;
  leftHalf(k);
  PixOwner src = uniform(117, 2, bgra(90, 40, 130, 255)), dst = uniform(117, 2, bgra(1, 2, 3, 255));
  DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, KeyItem(k));
  EXPECT_EQ(pixelAt(dst.get(), 100, 0), bgra(2, 3, 4, 255));
}

// Keys whose rule writes no mask of its own clear the caller's mask and tag
// what they drew, so that the shadow and the smoothing read the truth.
TEST_F(KeyTest, EveryKeyTagsWhatItDrewInAClearedMask) {
  KeySetup k = rampKey(kKeyLuminance, 50, 200);
  k.dropShadow = 1;
  PixOwner src = picture(9, 2, [](int32_t x, int32_t) { return x < 3 ? bgra(0, 0, 0, 255) : kWhite; });
  PixOwner dst = uniform(9, 2, bgra(10, 20, 30, 255));
  std::vector<uint8_t> mask(18, 0x55);
  const KeyItem item(k);
  DoImageKey(src.get(), dst.get(), nullptr, mask.data(), 65535, item);
  for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(mask[i], i % 9 < 3 ? kKeyMaskTag : 0) << i;
}

// The shadow falls 4 pixels right and 4 lines down from what was drawn,
// darkened by f = 256 - q / 512 held to 255.
TEST_F(KeyTest, DropShadowFallsBelowRightAndNeverBrightens) {
  struct Row {
    int32_t opacity;
    uint32_t shadow;
  };
  // q 256: f would be 256 and 255 * 256 / 255 wraps to black; held to 255
  // the shadow keeps the colour. q 65535: f = 129.
  for (const Row r : {Row{256, kWhite}, Row{65535, bgra(129, 129, 129, 129)}}) {
    KeySetup k;
    k.dropShadow = 1;
    k.garbage[0] = {0, 0};
    k.garbage[1] = {39, 0};  // a 10 x 10 square at the top-left of 30 x 30
    k.garbage[2] = {39, 29};
    k.garbage[3] = {0, 29};
    PixOwner src = uniform(30, 30, bgra(0, 0, 0, 255)), dst = uniform(30, 30, kWhite);
    const KeyItem item(k);
    DoImageKey(src.get(), dst.get(), nullptr, nullptr, r.opacity, item);
    for (int32_t y = 0; y < 30; ++y) {
      for (int32_t x = 0; x < 30; ++x) {
        const bool drawn = x < 10 && y < 10;
        const bool shadow = !drawn && x >= 4 && x < 14 && y >= 4 && y < 14;
        if (drawn) continue;
        ASSERT_EQ(pixelAt(dst.get(), x, y), shadow ? r.shadow : kWhite) << x << "," << y;
      }
    }
  }
}

// Tags at the right end of a line and at the picture's bottom cast nothing
// onto the next line's start or the picture's top.
TEST_F(KeyTest, DropShadowReadsNothingBeyondThePicture) {
  KeySetup k;
  k.dropShadow = 1;
  k.garbage[0] = {114, 0};  // the right-most 3 columns of 117
  k.garbage[3] = {114, 87};
  PixOwner src = uniform(117, 12, bgra(0, 0, 0, 255)), dst = uniform(117, 12, kWhite);
  const KeyItem item(k);
  DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, item);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 114; ++x) ASSERT_EQ(pixelAt(dst.get(), x, y), kWhite) << x << "," << y;
}

TEST_F(KeyTest, MaskOnlyShowsTheAlpha) {
  // Luminance draws black opaque and grey at alpha 128; mask only shows the
  // alpha in the colour bytes.
  KeySetup k = rampKey(kKeyLuminance, 50, 200);
  k.maskOnly = 1;
  PixOwner src =
      picture(9, 1, [](int32_t x, int32_t) { return x < 4 ? bgra(0, 0, 0, 255) : bgra(127, 127, 127, 255); });
  PixOwner dst = uniform(9, 1, bgra(10, 20, 30, 255));
  KeyItem item(k);
  DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, item);
  EXPECT_EQ(pixelAt(dst.get(), 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(pixelAt(dst.get(), 8, 0), 0x80808080u);
  // Chroma draws its own matte: each pixel all its key alpha.
  k = {};
  k.type = kKeyChroma;
  k.colorRef = 0x0000FF00;
  k.similarity = 20;
  k.maskOnly = 1;
  src = picture(9, 1, [](int32_t x, int32_t) { return x < 4 ? bgra(0, 255, 0, 255) : bgra(0, 0, 255, 255); });
  dst = uniform(9, 1, bgra(10, 20, 30, 255));
  item = KeyItem(k);
  DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, item);
  EXPECT_EQ(pixelAt(dst.get(), 0, 0), 0u);
  EXPECT_EQ(pixelAt(dst.get(), 8, 0), 0xFFFFFFFFu);
  // The alpha keys show the source's alpha inside the polygon (255 - alpha
  // reversed) and are done.
  for (const bool reverse : {false, true}) {
    k = {};
    k.type = kKeyAlphaChannel;
    k.maskOnly = 1;
    k.reverse = reverse;
    src = uniform(9, 1, bgra(1, 2, 3, 200));
    dst = uniform(9, 1, bgra(10, 20, 30, 255));
    item = KeyItem(k);
    DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, item);
    const uint32_t shown = reverse ? 55 : 200;
    EXPECT_EQ(pixelAt(dst.get(), 3, 0), bgra(shown, shown, shown, 200));
  }
}

// Smoothing softens the drawn edge: a pixel beside it becomes
// (4 * itself + its neighbours) / 8, flat areas keep their value.
TEST_F(KeyTest, SmoothingSoftensOnlyTheEdge) {
  KeySetup k;
  k.smoothing = 1;
  leftHalf(k);
  PixOwner src = uniform(117, 5, bgra(200, 200, 200, 255)), dst = uniform(117, 5, bgra(8, 8, 8, 255));
  const KeyItem item(k);
  DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, item);
  // Column 57 is the last drawn, 58 the first not: each has one neighbour
  // across the edge.
  EXPECT_EQ(pixelAt(dst.get(), 57, 2), bgra((7 * 200 + 8) / 8, (7 * 200 + 8) / 8, (7 * 200 + 8) / 8, 255));
  EXPECT_EQ(pixelAt(dst.get(), 58, 2), bgra((7 * 8 + 200) / 8, (7 * 8 + 200) / 8, (7 * 8 + 200) / 8, 255));
  EXPECT_EQ(pixelAt(dst.get(), 56, 2), bgra(200, 200, 200, 255));
  EXPECT_EQ(pixelAt(dst.get(), 59, 2), bgra(8, 8, 8, 255));
}

// Smoothing on random tags against the rule written out: per pass, from the
// tags and pixels the pass began with, border pixels (a cross sum of 1 ...
// 127) become (4 * self + 4 neighbours) / 8 per byte and are marked 255;
// between passes marks become tags and everything else 0.
TEST_F(KeyTest, SmoothingFollowsItsRule) {
  constexpr int32_t W = 37, H = 23;
  std::mt19937 rng(13);
  PixOwner pix = picture(W, H, [&](int32_t, int32_t) { return static_cast<uint32_t>(rng()); });
  std::vector<uint8_t> tags(W * H);  // top line first
  for (uint8_t &t : tags) t = rng() % 3 ? kKeyMaskTag : 0;
  std::vector<uint32_t> want = wordsOf(pix.get());
  std::vector<uint8_t> wantTags = tags;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass > 0)
      for (uint8_t &t : wantTags) t = t == 255 ? kKeyMaskTag : 0;
    const std::vector<uint32_t> before = want;
    const std::vector<uint8_t> beforeTags = wantTags;
    const auto at = [&](const auto &v, int32_t x, int32_t y) {
      return v[std::clamp(y, 0, H - 1) * W + std::clamp(x, 0, W - 1)];
    };
    for (int32_t y = 0; y < H; ++y) {
      for (int32_t x = 0; x < W; ++x) {
        const int sum = at(beforeTags, x, y) + at(beforeTags, x - 1, y) + at(beforeTags, x + 1, y) +
                        at(beforeTags, x, y - 1) + at(beforeTags, x, y + 1);
        if (sum < 1 || sum > 127) continue;
        uint32_t out = 0;
        for (int i = 0; i < 4; ++i) {
          const auto b = [&](int32_t xx, int32_t yy) { return at(before, xx, yy) >> (8 * i) & 0xFF; };
          out |= (4 * b(x, y) + b(x - 1, y) + b(x + 1, y) + b(x, y - 1) + b(x, y + 1)) / 8 << (8 * i);
        }
        want[y * W + x] = out;
        wantTags[y * W + x] = 255;
      }
    }
  }
  // The mask in the picture's storage order: bottom line first.
  std::vector<uint8_t> mask(W * H);
  for (int32_t y = 0; y < H; ++y) std::copy_n(tags.begin() + y * W, W, mask.begin() + (H - 1 - y) * W);
  ASSERT_TRUE(luma::video::smoothEdges(luma::video::pixView(pix.get()), {mask.data(), W, H}, W, H, 2));
  EXPECT_EQ(wordsOf(pix.get()), want);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) ASSERT_EQ(mask[(H - 1 - y) * W + x], wantTags[y * W + x]) << x << "," << y;
}

// The image matte's still comes through the seam at the matte's size; the
// difference matte without a still compares against black.
OSErr fetchGrey(int16_t fileID, PPix matte, int32_t flags) {
  EXPECT_EQ(fileID, 12);
  EXPECT_EQ(flags, 0x8018);
  ppixFillRect(matte, nullptr, 0x00808080);
  return 0;
}

TEST_F(KeyTest, MatteStillsComeThroughTheFetch) {
  const auto previous = luma::keys::setMatteStillFetch(fetchGrey);
  KeySetup k;
  k.type = kKeyImageMatte;
  k.matteFile = 12;
  PixOwner src = uniform(9, 1, bgra(255, 255, 255, 255)), dst = uniform(9, 1, bgra(0, 0, 0, 255));
  PixOwner matte = uniform(9, 1, 0);
  KeyItem item(k);
  DoImageKey(src.get(), dst.get(), matte.get(), nullptr, 65535, item);
  // e(128) = 128: 255 * 128 / 256.
  EXPECT_EQ(pixelAt(dst.get(), 4, 0), bgra(127, 127, 127, 255));
  // No matte buffer, or an image matte without a still: nothing drawn.
  dst = uniform(9, 1, bgra(0, 0, 0, 255));
  DoImageKey(src.get(), dst.get(), nullptr, nullptr, 65535, item);
  k.matteFile = 0;
  item = KeyItem(k);
  DoImageKey(src.get(), dst.get(), matte.get(), nullptr, 65535, item);
  EXPECT_EQ(pixelAt(dst.get(), 4, 0), bgra(0, 0, 0, 255));
  luma::keys::setMatteStillFetch(previous);

  // Difference matte, id 0: a black plate. Source pixels that match it
  // vanish; the others are drawn with the opacity products, the
  // destination's alpha taken down by the opacity.
  k.type = kKeyDifferenceMatte;
  k.similarity = 2;
  item = KeyItem(k);
  src = picture(9, 1, [](int32_t x, int32_t) { return x < 4 ? bgra(4, 4, 4, 255) : bgra(90, 90, 90, 255); });
  dst = uniform(9, 1, bgra(50, 50, 50, 255));
  matte = uniform(9, 1, kWhite);
  DoImageKey(src.get(), dst.get(), matte.get(), nullptr, 65535, item);
  EXPECT_EQ(pixelAt(dst.get(), 0, 0), bgra(50, 50, 50, 255));
  EXPECT_EQ(pixelAt(dst.get(), 8, 0), bgra(90, 90, 90, 0));
}

// Every key type with drop shadow and smoothing, on a picture large enough to
// be split into bands: the same bytes with one and with two workers.
TEST_F(KeyTest, OneAndTwoWorkersGiveTheSameBytes) {
  constexpr int32_t W = 320, H = 240;
  std::mt19937 rng(11);
  std::vector<uint32_t> srcWords(W * H), dstWords(W * H), matteWords(W * H);
  for (int32_t i = 0; i < W * H; ++i) {
    // Smooth areas with noise, so that keys draw regions with edges.
    const int32_t x = i % W, y = i / W;
    srcWords[i] = bgra((x * 255 / W + rng() % 16) & 255, (y * 255 / H) & 255, rng() & 255, (x + y) & 255);
    dstWords[i] = rng();
    matteWords[i] = bgra(x & 255, y & 255, (x * y) & 255, 0);
  }
  const auto run = [&](int processors) {
    startPool(processors);
    std::vector<std::vector<uint32_t>> results;
    for (int16_t type = 0; type < kKeyTypeCount; ++type) {
      KeySetup k = allSettings(type);
      k.garbage[0] = {10, 5};
      PixOwner src = picture(W, H, [&](int32_t x, int32_t y) { return srcWords[y * W + x]; });
      PixOwner dst = picture(W, H, [&](int32_t x, int32_t y) { return dstWords[y * W + x]; });
      PixOwner matte = picture(W, H, [&](int32_t x, int32_t y) { return matteWords[y * W + x]; });
      const KeyItem item(k);
      DoImageKey(src.get(), dst.get(), matte.get(), nullptr, 40000, item);
      results.push_back(wordsOf(dst.get()));
    }
    TerminateMP();
    return results;
  };
  const auto one = run(1), two = run(2);
  for (int16_t type = 0; type < kKeyTypeCount; ++type) EXPECT_EQ(one[type], two[type]) << GetKeyTypeName(type);
}

}  // namespace
