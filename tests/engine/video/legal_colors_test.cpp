// Broadcast legality of colours: the test and both corrections for NTSC and
// PAL, the project's standard, and the colour picker's repeated correction.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_aspect.h"
#include "lumacore/time.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0, kBlue = 0x00FF0000, kRed = 0x000000FF, kYellow = 0x0000FFFF;

TEST(LegalColors, KnownColoursWithBothMethodsAndStandards) {
  // Corrections worked out by a separate implementation of the same
  // arithmetic (tables of 1/8192, limits 53 and 110 IRE).
  struct Case {
    const char *name;
    uint32_t color;
    int16_t standard, method;
    bool illegal;
    uint32_t corrected;
  };
  const Case cases[] = {
      {"white", kWhite, kVideoStandardNTSC, 1, false, kWhite},
      {"white", kWhite, kVideoStandardNTSC, 2, false, kWhite},
      {"white", kWhite, kVideoStandardPAL, 1, false, kWhite},
      {"white", kWhite, kVideoStandardPAL, 2, false, kWhite},
      {"black", kBlack, kVideoStandardNTSC, 1, false, kBlack},
      {"black", kBlack, kVideoStandardNTSC, 2, false, kBlack},
      {"black", kBlack, kVideoStandardPAL, 1, false, kBlack},
      {"black", kBlack, kVideoStandardPAL, 2, false, kBlack},
      {"blue", kBlue, kVideoStandardNTSC, 1, false, kBlue},
      {"blue", kBlue, kVideoStandardNTSC, 2, false, kBlue},
      {"blue", kBlue, kVideoStandardPAL, 1, false, kBlue},
      {"blue", kBlue, kVideoStandardPAL, 2, false, kBlue},
      // Red: its chroma amplitude is above the limit.
      {"red", kRed, kVideoStandardNTSC, 1, true, 0x0000CD},
      {"red", kRed, kVideoStandardNTSC, 2, true, 0x0000DC},
      {"red", kRed, kVideoStandardPAL, 1, true, 0x00009C},
      {"red", kRed, kVideoStandardPAL, 2, true, 0x0000B6},
      // Yellow: luma plus chroma is above the level limit.
      {"yellow", kYellow, kVideoStandardNTSC, 1, true, 0x00AAAA},
      {"yellow", kYellow, kVideoStandardNTSC, 2, true, 0x2BE0E0},
      {"yellow", kYellow, kVideoStandardPAL, 1, true, 0x009595},
      {"yellow", kYellow, kVideoStandardPAL, 2, true, 0x1DD7D7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " standard " << c.standard << " method " << c.method);
    uint32_t out = 0xDEADBEEF;
    Boolean illegal = 7;
    EXPECT_EQ(LegalizeScColor(c.color, &out, c.standard, 110.0, c.method, &illegal), 1);
    EXPECT_EQ(illegal, c.illegal ? 1 : 0);
    EXPECT_EQ(out, c.corrected);
  }
  EXPECT_EQ(IsLegalNTSCColor(kWhite), 1);
  EXPECT_EQ(IsLegalPALColor(kBlue), 1);
  EXPECT_EQ(IsLegalNTSCColor(kRed), 0);
  EXPECT_EQ(IsLegalPALColor(kYellow), 0);
}

TEST(LegalColors, AnUnknownMethodReportsButKeepsTheColour) {
  uint32_t out = 0;
  Boolean illegal = 0;
  EXPECT_EQ(LegalizeScColor(kRed, &out, kVideoStandardNTSC, 110.0, 3, &illegal), 0);
  EXPECT_EQ(illegal, 1);
  EXPECT_EQ(out, kRed);
  // A legal colour needs no method, and keeps even its unused high byte.
  EXPECT_EQ(LegalizeScColor(0xAB000000 | kBlue, &out, kVideoStandardPAL, 110.0, 3, &illegal), 1);
  EXPECT_EQ(illegal, 0);
  EXPECT_EQ(out, 0xAB000000 | kBlue);
  // Every standard but 1 is PAL; the out values are optional.
  EXPECT_EQ(LegalizeScColor(kRed, nullptr, 7, 110.0, 1, nullptr), 1);
  EXPECT_EQ(LegalizeScColor(kRed, &out, 7, 110.0, 1, nullptr), 1);
  EXPECT_EQ(out, 0x00009Cu);
}

TEST(LegalColors, LimitsOutsideTheSignalRangeStayWithinTheColourRange) {
  uint32_t out = 0;
  Boolean illegal = 0;
  // A limit below the set-up level: scaling ends at black instead of
  // turning the colour negative.
  EXPECT_EQ(LegalizeScColor(kRed, &out, kVideoStandardNTSC, 0.0, 1, &illegal), 1);
  EXPECT_EQ(illegal, 1);
  EXPECT_EQ(out, kBlack);
  // Luma above the limit: reducing the saturation ends at the colour's grey,
  // never its complement.
  EXPECT_EQ(LegalizeScColor(kYellow, &out, kVideoStandardNTSC, 50.0, 2, &illegal), 1);
  EXPECT_EQ(illegal, 1);
  EXPECT_EQ(out & 0xFF, out >> 8 & 0xFF);
  EXPECT_EQ(out & 0xFF, out >> 16 & 0xFF);
  // A limit that is no number gives no answer.
  EXPECT_EQ(LegalizeScColor(kRed, &out, kVideoStandardNTSC, std::numeric_limits<double>::quiet_NaN(), 1, &illegal),
            0);
  EXPECT_EQ(out, kRed);
  EXPECT_EQ(LegalizeScColor(kRed, &out, kVideoStandardNTSC, 1e300, 1, &illegal), 1);
}

class ProjectColors : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
  }
  static void useVideoBase(int32_t scale, int32_t samp) {
    const TDB base{0, scale, samp};
    SetCurrentTimeBase(0, &base);
  }
};

TEST_F(ProjectColors, TheProjectsTimeBaseChoosesTheStandard) {
  // Legal in NTSC, illegal in PAL (its lower gamma lifts the blue-green's chroma).
  constexpr uint32_t kAzure = 0x00FF6E00;
  ASSERT_EQ(IsLegalNTSCColor(kAzure), 1);
  ASSERT_EQ(IsLegalPALColor(kAzure), 0);
  struct Case {
    int32_t scale, samp;
    bool pal;
  };
  const Case cases[] = {{25, 1, true}, {2500, 100, true}, {2997, 100, false}, {30, 1, false}, {50, 2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << "/" << c.samp);
    useVideoBase(c.scale, c.samp);
    EXPECT_EQ(IsScColorLegalForProject(kAzure), c.pal ? 0 : 1);
    uint32_t out = 0;
    EXPECT_EQ(LegalizeScColorForProject(kAzure, &out), c.pal ? 1 : 0);
    EXPECT_EQ(out == kAzure, !c.pal);
  }
}

// The colour picker corrects until the colour is legal, at most 51 times.
int correctionsUntilLegal(uint32_t color, int16_t standard, int16_t method) {
  for (int calls = 1; calls <= 51; ++calls) {
    Boolean illegal = 0;
    LegalizeScColor(color, &color, standard, 110.0, method, &illegal);
    if (!illegal) return calls;
  }
  return -1;
}

TEST(LegalColors, RepeatedCorrectionReachesALegalColour) {
  // Pure red in PAL is first corrected to 0x9C, which the fixed-point test
  // still finds a hair illegal while the correction factor rounds back to
  // 0x9C itself; the next correction must still make progress.
  uint32_t once = 0, twice = 0;
  Boolean illegal = 0;
  LegalizeScColor(kRed, &once, kVideoStandardPAL, 110.0, 1, &illegal);
  ASSERT_EQ(once, 0x00009Cu);
  LegalizeScColor(once, &twice, kVideoStandardPAL, 110.0, 1, &illegal);
  EXPECT_EQ(illegal, 1);
  EXPECT_EQ(twice, 0x00009Bu);
  EXPECT_EQ(correctionsUntilLegal(kRed, kVideoStandardPAL, 1), 3);

  // Every colour of a grid (steps of 15) in both standards and by both methods.
  for (int16_t standard : {kVideoStandardNTSC, kVideoStandardPAL})
    for (int16_t method : {1, 2})
      for (uint32_t r = 0; r < 256; r += 15)
        for (uint32_t g = 0; g < 256; g += 15)
          for (uint32_t b = 0; b < 256; b += 15) {
            const uint32_t color = r | g << 8 | b << 16;
            ASSERT_GT(correctionsUntilLegal(color, standard, method), 0)
                << std::hex << color << " standard " << standard << " method " << method;
          }
}

}  // namespace
