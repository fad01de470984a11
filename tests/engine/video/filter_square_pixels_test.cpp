// Square pixels around a filter: a picture whose pixels are not square is
// resampled to square pixels for a module that wants them, and back.
#include "filter_test_support.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace {

using namespace filtertest;

constexpr uint32_t kTall = 0x000A000B;  // pixels 10/11 as wide as high: 22 columns are 20 square ones
constexpr uint32_t kRed = bgra(0, 0, 0xFF, 0xFF), kBlue = bgra(0xFF, 0, 0, 0xFF);

TEST_F(FilterHost, AModuleThatWantsSquarePixelsGetsThemAroundItsCall) {
  struct Row {
    const char *what;
    int16_t module;
    int16_t selector;
    intptr_t correction;
    int aspect;        // the module's answer to the question
    uint32_t ratio;    // the source's
    bool asked;
    int32_t width;     // of the picture the module got
  };
  const Row rows[] = {
      {"no opinion, correction on", filter, kFilterRender, 1, 0, kTall, true, 20},
      {"no opinion, correction off", filter, kFilterRender, 0, 0, kTall, true, 22},
      {"render in square pixels", filter, kFilterRender, 0, kFilterSquareRender, kTall, true, 20},
      {"only setup in square pixels, rendering", filter, kFilterRender, 1, kFilterSquareSetup, kTall, true, 22},
      {"only setup in square pixels, setting up", filter, kFilterSetup, 0, kFilterSquareSetup, kTall, true, 20},
      {"correction switched off altogether", filter, kFilterRender, -1, 2, kTall, false, 22},
      {"options say take it as it is", options, kFilterRender, 1, 2, kTall, false, 22},
      {"a square source", filter, kFilterRender, 1, 2, 0x00010001, false, 22},
      {"ratio 1 counts as square", filter, kFilterRender, 1, 2, 1, false, 22},
  };
  const TDB base{0, 30, 1};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    script({"FILT.aspect=" + std::to_string(row.aspect)});
    SetAGlobal(kSlotPixelAspectCorrection, row.correction);
    const PixOwner source = picture(22, 3, [](int32_t x, int32_t) { return x < 11 ? kRed : kBlue; });
    const PixOwner destination = picture(22, 3, 0);
    ppixSetPixelAspectRatio(source.get(), row.ratio);
    const CompSpec spec = keyframes(row.module, {{0, "00000000000000000000"}, {30, "00000000000000000000"}});
    Handle r = record(source.get(), destination.get(), 0, 30, spec, nullptr, &base);
    EXPECT_EQ(Filter(row.module, row.selector, r, nullptr), 0);
    const auto calls = takeCalls();
    ASSERT_EQ(calls.size(), row.asked ? 2u : 1u);
    if (row.asked) {
      EXPECT_EQ(calls[0].at("sel"), "4");
    }
    EXPECT_EQ(calls.back().at("sw"), std::to_string(row.width));
    EXPECT_EQ(calls.back().at("sh"), "3");
    // The record has its own pictures back.
    EXPECT_EQ(fields(r).source.get(), source.get());
    EXPECT_EQ(fields(r).destination.get(), destination.get());
    if (row.selector == kFilterRender) {
      // Inverted, and back at the real width: the halves' colours survive.
      const std::vector<uint32_t> out = pixels(destination.get());
      EXPECT_EQ(out[0], kRed ^ 0x00FFFFFFu);
      EXPECT_EQ(out[21], kBlue ^ 0x00FFFFFFu);
      EXPECT_EQ(out[2 * 22 + 3], kRed ^ 0x00FFFFFFu);
    }
    DisposeHandle(r);
    DisposeCompSpec(spec);
  }
}

}  // namespace
