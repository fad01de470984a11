// EffectCore through the test transition: the progress the plug-in sees,
// the pictures it works on, and the edge the engine draws after it.
#include <algorithm>

#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/worker_threads.h"
#include "transition_test_support.hpp"

namespace {

using namespace transitiontest;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;  // as a pixel word
constexpr int32_t kRedRef = 0x0000FF;   // as a colour reference
constexpr int32_t kWidth = 16;
constexpr int32_t kHeight = 8;

class EffectCoreTest : public TransitionHost {
 protected:
  // Holds EffectCore's result byte together with the plug-in calls recorded during that one run.
  struct Run {
    uint8_t result;
    std::vector<Call> calls;
  };
  // EffectCore of the test transition at part / total into destination;
  // the record's reverse byte is the item's, as the frame renderer copies it.
  Run run(const ItemBytes &item, PPix source1, PPix source2, PPix destination, int32_t part = 1, int32_t total = 2,
          uint8_t *mask = nullptr, int16_t which = 0) {
    Handle r = record(source1, source2, destination, part, total);
    reinterpret_cast<TransitionRecord *>(*r)->reverse = item.get()->transReverse;
    // A nonzero which replaces the fixture's module, so a test can name a module that cannot be
    // opened, such as 999, or the module with options.
    const uint8_t result = EffectCore(which != 0 ? which : module, r, mask, item.settings());
    DisposeHandle(r);
    // Taking the calls empties the record, so the next run in the same test starts with none.
    return {result, takeCalls()};
  }
  // The wipe of white (source 1) and black (source 2) half way, 16 x 8.
  std::vector<uint32_t> halfWipe(const ItemBytes &item, int32_t height = kHeight) {
    const PixOwner white = picture(kWidth, height, kWhite);
    const PixOwner black = picture(kWidth, height, kBlack);
    const PixOwner out = picture(kWidth, height, 0);
    // run's defaults, part 1 of total 2, put the wipe half way, which is where the edge falls at
    // column 8 in the tests below.
    EXPECT_EQ(run(item, white.get(), black.get(), out.get()).result, 0);
    return pixels(out.get());
  }
  // Slices row y out of a flat pixel list, taking the width to be kWidth; every picture passed
  // here is that wide.
  static std::vector<uint32_t> row(const std::vector<uint32_t> &pixels, int32_t y) {
    return {pixels.begin() + y * kWidth, pixels.begin() + (y + 1) * kWidth};
  }
};

TEST_F(EffectCoreTest, TheProgressIsRemappedForStartEndAndReverse) {
  struct Row {
    const char *shows;
    int16_t start, end;
    uint8_t reverse;
    int32_t part, total;
    std::string seenPart, seenTotal;
  };
  const PixOwner a = picture(4, 4, kWhite), b = picture(4, 4, kBlack), d = picture(4, 4, 0);
  // Each row's progress is mapped into the start to end span of 10000. For example, 2500 + 5000 x
  // 1/2 = 5000 and, at part 0 reversed, 7500. A full span keeps part and total as given, and
  // reversal gives 4 - 1 = 3. A zero total is treated as the span's start. In the last row,
  // 2000000000 x 9000 / 2100000000 = 8571, where the product would not fit in 32 bits.
  for (const Row &row : {Row{"half way through 25% ... 75%", 2500, 7500, 0, 1, 2, "5000", "10000"},
                         Row{"reversed, still half way", 2500, 7500, 1, 1, 2, "5000", "10000"},
                         Row{"the start", 2500, 7500, 0, 0, 2, "2500", "10000"},
                         Row{"the start reversed", 2500, 7500, 1, 0, 2, "7500", "10000"},
                         Row{"whole span: as given", 0, 10000, 0, 1, 4, "1", "4"},
                         Row{"whole span reversed", 0, 10000, 1, 1, 4, "3", "4"},
                         Row{"no length: the start", 0, 10000, 0, 5, 0, "0", "1"},
                         Row{"no length in a span", 2500, 7500, 0, 5, 0, "2500", "10000"},
                         Row{"long transitions do not overflow", 0, 9000, 0, 2000000000, 2100000000, "8571",
                             "10000"}}) {
    SCOPED_TRACE(row.shows);
    // Each row builds a fresh item with its own reverse, start and end, and reuses the same three
    // 4 x 4 pictures.
    const auto calls = run(item(0, row.reverse, row.start, row.end), a.get(), b.get(), d.get(), row.part, row.total).calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at("part"), row.seenPart);
    EXPECT_EQ(calls[0].at("total"), row.seenTotal);
  }
}

TEST_F(EffectCoreTest, AFailedTransitionLeavesOpaqueBlack) {
  // The scripted plug-in fails its render. The destination starts as 0x12345678 so that the opaque
  // black written over it can be told apart from untouched memory.
  script({"render=fail"});
  const PixOwner a = picture(4, 4, kWhite), b = picture(4, 4, kWhite), d = picture(4, 4, 0x12345678);
  EXPECT_EQ(run(item(), a.get(), b.get(), d.get()).result, 1);
  EXPECT_EQ(pixels(d.get()), std::vector<uint32_t>(16, kBlack));
  // A module that cannot be opened likewise.
  const PixOwner other = picture(4, 4, 0x12345678);
  // Module 999 cannot be opened, yet EffectCore still returns 1 and blackens the destination.
  EXPECT_EQ(run(item(), a.get(), b.get(), other.get(), 1, 2, nullptr, 999).result, 1);
  EXPECT_EQ(pixels(other.get()), std::vector<uint32_t>(16, kBlack));
}

TEST_F(EffectCoreTest, WithoutBorderOrSmoothingTheAlphaIsThePluginsOwn) {
  script({"render=alpha"});
  const PixOwner a = picture(4, 4, 0x10203040), b = picture(4, 4, 0x50607080), d = picture(4, 4, 0);
  EXPECT_EQ(run(item(), a.get(), b.get(), d.get()).result, 0);
  // The alpha byte 0x4D matches neither source's alpha (0x10, 0x50), so with no border and no
  // smoothing the engine leaves the plug-in's alpha as it is.
  EXPECT_EQ(pixels(d.get()), std::vector<uint32_t>(16, 0x4D203040u));
}

TEST_F(EffectCoreTest, TheEdgeWorkGivesEveryPixelItsSourcesAlpha) {
  // Source 1 white at alpha 200, source 2 black at alpha 100; the edge is
  // tagged through the plug-in and the border drawn on it.
  ItemBytes wipe = item();
  wipe->transBorderWidth = 1;
  wipe->transBorderColor = kRedRef;
  const uint32_t white = 0xC8FFFFFFu, black = 0x64000000u;
  const PixOwner a = picture(kWidth, kHeight, white), b = picture(kWidth, kHeight, black);
  const PixOwner d = picture(kWidth, kHeight, 0);
  ASSERT_EQ(run(wipe, a.get(), b.get(), d.get()).result, 0);
  // Columns 0 to 6 come from source 2 and columns 9 to 15 from source 1. A width-1 border paints
  // the two columns 7 and 8 on either side of the edge.
  std::vector<uint32_t> expected(kWidth, white);
  std::fill(expected.begin(), expected.begin() + 7, black);
  expected[7] = expected[8] = kRed;
  const std::vector<uint32_t> out = pixels(d.get());
  // Streaming y names the failing row, since every row must match.
  for (int32_t y = 0; y < kHeight; ++y) EXPECT_EQ(row(out, y), expected) << y;
  // The sources have their own alpha back.
  EXPECT_EQ(pixels(a.get()), std::vector<uint32_t>(kWidth * kHeight, white));
  EXPECT_EQ(pixels(b.get()), std::vector<uint32_t>(kWidth * kHeight, black));
}

TEST_F(EffectCoreTest, EachBorderPassWidensTheBorderOnBothSides) {
  for (int16_t width : {1, 2, 3}) {
    SCOPED_TRACE(width);
    ItemBytes wipe = item();
    wipe->transBorderWidth = width;
    wipe->transBorderColor = kRedRef;
    std::vector<uint32_t> expected(kWidth, kWhite);
    std::fill(expected.begin(), expected.begin() + 8, kBlack);
    // For border width w the red covers columns 8 - w through 7 + w; width 3, for instance, gives
    // columns 5 to 10.
    std::fill(expected.begin() + 8 - width, expected.begin() + 8 + width, kRed);
    const std::vector<uint32_t> out = halfWipe(wipe);
    for (int32_t y = 0; y < kHeight; ++y) EXPECT_EQ(row(out, y), expected) << y;
  }
}

TEST_F(EffectCoreTest, ABorderOnAPictureTwoPixelsHighChangesNothing) {
  ItemBytes wipe = item();
  // The plain result is taken first, and the bordered one must equal it pixel for pixel.
  const std::vector<uint32_t> plain = halfWipe(wipe, 2);
  wipe->transBorderWidth = 3;
  wipe->transBorderColor = kRedRef;
  EXPECT_EQ(halfWipe(wipe, 2), plain);
}

TEST_F(EffectCoreTest, SmoothingGivesEachNeighbourAnEighth) {
  ItemBytes wipe = item();
  wipe->transAntiAlias = 1;
  std::vector<uint32_t> expected(kWidth, kWhite);
  std::fill(expected.begin(), expected.begin() + 8, kBlack);
  expected[7] = 0xFF202020u;  // (4 x 0 + 255 + 4) / 8 = 32: a quarter darker would be 15
  expected[8] = 0xFFDFDFDFu;  // (4 x 255 + 0 + 3 x 255 + 4) / 8 = 223
  // The expected row is black on columns 0 to 7 and white on 8 to 15. Smoothing changes only the
  // two columns that meet at the edge.
  const std::vector<uint32_t> once = halfWipe(wipe);
  for (int32_t y = 0; y < kHeight; ++y) EXPECT_EQ(row(once, y), expected) << y;

  // A second pass works on the edge the first one left: two more columns.
  wipe->transAntiAlias = 2;
  // All rows are alike in this wipe, so one row stands for all of them.
  const std::vector<uint32_t> twice = row(halfWipe(wipe), 3);
  for (int32_t x : {6, 7, 8, 9}) {
    EXPECT_NE(twice[x], kBlack) << x;
    EXPECT_NE(twice[x], kWhite) << x;
  }
  // Two passes reach columns 6 to 9 only, so columns 5 and 10 keep their pure source colours.
  EXPECT_EQ(twice[5], kBlack);
  EXPECT_EQ(twice[10], kWhite);
  // An even picture is left as it is.
  ItemBytes even = item();
  even->transAntiAlias = 2;
  // Both sources hold the same grey, so every neighbour averages back to 0x80 and smoothing
  // changes nothing.
  const PixOwner grey = picture(kWidth, kHeight, 0xFF808080u), grey2 = picture(kWidth, kHeight, 0xFF808080u);
  const PixOwner out = picture(kWidth, kHeight, 0);
  ASSERT_EQ(run(even, grey.get(), grey2.get(), out.get()).result, 0);
  EXPECT_EQ(pixels(out.get()), std::vector<uint32_t>(kWidth * kHeight, 0xFF808080u));
}

TEST_F(EffectCoreTest, PointsAreMappedIntoThePicture) {
  ItemBytes points = item();
  points->transStart = {117, 87};
  points->transEnd = {58, 43};
  const PixOwner a = picture(kWidth, kHeight, kWhite), b = picture(kWidth, kHeight, kBlack);
  const PixOwner d = picture(kWidth, kHeight, 0);
  // at(0) takes the single render call. The start point arrives as (16,8) and the end as (7,3), in
  // the picture's own pixels.
  const Call call = run(points, a.get(), b.get(), d.get()).calls.at(0);
  EXPECT_EQ(call.at("start"), "16,8");
  EXPECT_EQ(call.at("end"), "7,3");
  EXPECT_EQ(call.at("centre"), "7,3");  // always the middle of the frame
}

// ---- Square pixels ------------------------------------------------------------

constexpr uint32_t kWide = 0x00020001;    // pixels twice as wide as high
constexpr uint32_t kNarrow = 0x00010002;  // half as wide

TEST_F(EffectCoreTest, ABorderThatAPixelShapeWouldStretchIsDrawnInSquarePixels) {
  ItemBytes bordered = item();
  bordered->transBorderWidth = 1;
  bordered->transBorderColor = kRedRef;
  const PixOwner a = picture(kWidth, kHeight, kWhite), b = picture(kWidth, kHeight, kBlack);
  const PixOwner d = picture(kWidth, kHeight, 0);
  // Only the destination gets the wide pixel shape. That is enough for the border to be drawn in a
  // work picture twice as wide, 32 pixels.
  ppixSetPixelAspectRatio(d.get(), kWide);
  // The mask covers 16 x 8 bytes of 0xAB, so any write into it shows up.
  std::vector<uint8_t> mask(kWidth * kHeight, 0xAB);
  const Run wide = run(bordered, a.get(), b.get(), d.get(), 1, 2, mask.data());
  ASSERT_EQ(wide.calls.size(), 1u);
  EXPECT_EQ(wide.calls[0].at("w"), "32");
  EXPECT_EQ(wide.calls[0].at("start"), "0,0");
  // The picture comes back at its own width, the border in it, and the
  // mask, too small for the work picture, is not touched.
  const std::vector<uint32_t> out = pixels(d.get());
  // After the work picture is brought back to 16 columns the border may be blended. The check
  // therefore looks for any mostly red pixel instead of an exact kRed.
  EXPECT_TRUE(std::ranges::any_of(out, [](uint32_t word) {
    return ((word >> 16) & 0xFF) > 0x80 && ((word >> 8) & 0xFF) < 0x80 && (word & 0xFF) < 0x80;
  }));
  EXPECT_EQ(mask, std::vector<uint8_t>(kWidth * kHeight, 0xAB));
  EXPECT_EQ(pixels(a.get()), std::vector<uint32_t>(kWidth * kHeight, kWhite));

  // A narrower work picture fits the mask, which then holds the tags.
  ppixSetPixelAspectRatio(d.get(), kNarrow);
  // With narrow pixels the work picture is 8 wide, which fits in the 16 x 8 mask. The mask then
  // changes.
  EXPECT_EQ(run(bordered, a.get(), b.get(), d.get(), 1, 2, mask.data()).calls.at(0).at("w"), "8");
  EXPECT_NE(mask, std::vector<uint8_t>(kWidth * kHeight, 0xAB));
}

TEST_F(EffectCoreTest, SourcesOfAnotherPixelShapeAreWorkedInSquarePixelsWhenAsked) {
  struct Row {
    const char *shows;
    intptr_t correction;  // slot 396
    int16_t answer;       // to selector 6
    bool options;         // the module's options spare it the question
    bool asked;
    std::string width;
  };
  ItemBytes smooth = item();
  smooth->transAntiAlias = 1;
  // Reading the rows: the slot at 1 or a module answer of kTransitionSquarePixels widens the work
  // picture to 32. An answer of 1, or a slot of 0 with no answer, keeps 16. A slot of -1, or a
  // module with options, skips the selector 6 question and keeps 16.
  for (const Row &row : {Row{"no opinion, correction on", 1, 0, false, true, "32"},
                         Row{"no opinion, correction off", 0, 0, false, true, "16"},
                         Row{"the module asks for square pixels", 0, kTransitionSquarePixels, false, true, "32"},
                         Row{"the module declines", 1, 1, false, true, "16"},
                         Row{"correction switched off", -1, kTransitionSquarePixels, false, false, "16"},
                         Row{"the options spare the question", 1, kTransitionSquarePixels, true, false, "16"}}) {
    SCOPED_TRACE(row.shows);
    // The slot and the scripted answer are set again for each row, so no row depends on the one
    // before it.
    SetAGlobal(kSlotPixelAspectCorrection, row.correction);
    script({"aspect=" + std::to_string(row.answer)});
    const PixOwner a = picture(kWidth, kHeight, kWhite), b = picture(kWidth, kHeight, kBlack);
    const PixOwner d = picture(kWidth, kHeight, 0);
    // Only the sources get the wide shape here. The destination keeps square pixels, unlike the
    // border test above.
    ppixSetPixelAspectRatio(a.get(), kWide);
    ppixSetPixelAspectRatio(b.get(), kWide);
    const Run done = run(smooth, a.get(), b.get(), d.get(), 1, 2, nullptr, row.options ? withOptions : module);
    // When the question is asked, selector 6 is the first call and the render is the last, which
    // is why the width is read from back().
    ASSERT_EQ(done.calls.size(), row.asked ? 2u : 1u);
    if (row.asked) {
      EXPECT_EQ(done.calls[0].at("sel"), "6");
    }
    EXPECT_EQ(done.calls.back().at("w"), row.width);
  }
}

TEST_F(EffectCoreTest, OneAndTwoWorkersGiveTheSameBytes) {
  script({"render=circle"});
  ItemBytes circle = item();
  circle->transBorderWidth = 2;
  circle->transBorderColor = 0x3060C0;
  circle->transAntiAlias = 2;
  const auto render = [&](int workers) {
    // Each render starts its own pool of the given size, and TerminateMP ends it before the next
    // render starts another.
    startPool(workers);
    constexpr int32_t w = 320, h = 240;
    const PixOwner a = picture(w, h, 0), b = picture(w, h, 0), d = picture(w, h, 0);
    const luma::video::PixView va = luma::video::pixView(a.get()), vb = luma::video::pixView(b.get());
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        // The gradients make almost every pixel differ, so any difference in how the work is split
        // between one and two workers would show up in the bytes.
        va.line32(y)[x] = 0x80000000u | static_cast<uint32_t>(x * 0x010203 + y * 0x030201);
        vb.line32(y)[x] = 0xFF000000u | static_cast<uint32_t>((x ^ y) * 0x020406);
      }
    }
    EXPECT_EQ(run(circle, a.get(), b.get(), d.get(), 1, 3).result, 0);
    TerminateMP();
    return pixels(d.get());
  };
  const std::vector<uint32_t> one = render(1);
  const std::vector<uint32_t> two = render(2);
  EXPECT_EQ(one, two);
  // The reference 0x3060C0 appears in the picture as the word 0xFFC06030. Its bytes are reversed
  // into pixel order and it is opaque.
  EXPECT_NE(std::ranges::count(one, 0xFFC06030u), 0);  // the border was drawn
}

}  // namespace
