// The exact arithmetic on time records: conversion to another scale with its
// rounding, differences with their approximation fall-back, comparison and
// frame counts, and the round trip of frame times between common time bases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "lumacore/time.h"
#include "time_test_support.hpp"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TDB at(int32_t value, int32_t scale) { return TDB{value, scale, 1}; }

TEST(TimeArithmetic, ConvTime) {
  struct Case {
    const char *what;
    TDB time;
    int32_t newScale;
    TDB out;
    bool exact;
    int16_t status;
  };
  const Case cases[] = {
      {"1/30 s is 99.9 ticks of 2997: 100", at(1, 30), 2997, at(100, 2997), false, noErr},
      {"-5/2 s in seconds: a half rounds toward plus infinity", at(-5, 2), 1, at(-2, 1), false, noErr},
      {"5/2 s in seconds", at(5, 2), 1, at(3, 1), false, noErr},
      {"the same scale keeps the value, exact", {12345, 2997, 100}, 2997, at(12345, 2997), true, noErr},
      {"one frame at 30 is 1000 ticks of 30000", at(1, 30), 30000, at(1000, 30000), true, noErr},
      // In floating point 30/44100 x 5145 comes out just below 3.5.
      {"3.5 frames round to 4", at(5145, 44100), 30, at(4, 30), false, noErr},
      {"12.5 frames round to 13", {11988, 23976, 1000}, 25, at(13, 25), false, noErr},
      {"-3.5 frames round to -3", at(-5145, 44100), 30, at(-3, 30), false, noErr},
      {"a result of exactly INT32_MAX fits", at(1, 1), kMax, at(kMax, kMax), true, noErr},
      {"a result of exactly INT32_MIN fits", at(-(1 << 30), 1), 2, at(kMin, 2), true, noErr},
      {"beyond 32 bits: overflow, 0/0", at(kMax, 1), 2, at(0, 0), false, timeOverflowErr},
      // kMax x (2^32 - 1) / (2^32 - 2) = INT32_MAX + 1/2.
      {"half a tick beyond INT32_MAX overflows", at(kMax, -2), -1, at(0, 0), false, timeOverflowErr},
      {"a zero scale", at(5, 0), 30, at(0, 0), false, timeNoScaleErr},
      {"a zero new scale", at(5, 30), 0, at(0, 0), false, timeNoScaleErr},
  };
  for (const Case &c : cases) {
    TDB out{-9, -9, -9};
    Boolean exact = !c.exact;
    EXPECT_EQ(TDB_ConvTime(&c.time, c.newScale, &out, &exact), c.status) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
    EXPECT_EQ(exact, c.exact) << c.what;
  }
}

TEST(TimeArithmetic, OutputsMayBeInputsAndTheExactFlagIsOptional) {
  TDB t = at(1, 30);
  EXPECT_EQ(TDB_ConvTime(&t, 30000, &t, nullptr), noErr);
  EXPECT_EQ(t, at(1000, 30000));
  TDB a = at(1, 2);
  const TDB b = at(1, 3);
  EXPECT_EQ(TDB_SubTime(&a, &b, 0, &a), noErr);
  EXPECT_EQ(a, at(1, 6));
}

TEST(TimeArithmetic, SubTime) {
  struct Case {
    const char *what;
    TDB a;
    TDB b;
    int32_t target;
    TDB out;  // samp 77: the caller's, left untouched
    int16_t status;
  };
  const Case cases[] = {
      {"the same scale: the plain difference", at(90, 30), at(30, 30), 0, at(60, 30), noErr},
      {"over the common multiple of the scales", at(1, 2), at(1, 3), 0, at(1, 6), noErr},
      {"a zero time keeps the other's scale", at(0, 30), at(5, 2997), 0, at(-5, 2997), noErr},
      {"reduced when the common form is too wide", at(kMax, 2), at(-kMax, 2), 0, at(kMax, 1), noErr},
      {"to a target: rounded once", at(1, 30), at(1, 2997), 30000, {990, 30000, 77}, noErr},
      // The exact difference is 317518529.53 ticks; no ratio with 32-bit terms holds it.
      {"to a target from a difference too wide for a ratio", at(317520001, 44100), at(1001, 30000), 44100,
       {317518530, 44100, 77}, noErr},
      {"to a target, beyond 32 bits", at(kMax, 1), at(-1, 1), 1, {0, 0, 77}, timeOverflowErr},
      {"not exact and beyond 2^30 s", at(kMax, 1), at(-1, 3), 0, {kMin, 0, 77}, timeSumOverflowErr},
      // The best ratio with terms up to 2^30 would be 2^30/1, off by 900 million seconds.
      {"2000000000.67 s is not approximated", at(2000000001, 1), at(1, 3), 0, {kMin, 0, 77},
       timeSumOverflowErr},
      {"a zero scale in a", at(1, 0), at(1, 30), 0, {0, 0, 77}, timeNoScaleErr},
      {"a zero scale in b", at(1, 30), at(1, 0), 30, {0, 0, 77}, timeNoScaleErr},
  };
  for (const Case &c : cases) {
    TDB out{-9, -9, 77};
    EXPECT_EQ(TDB_SubTime(&c.a, &c.b, c.target, &out), c.status) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }
}

// Differences on unrelated large scales have no 32-bit ratio; the result is
// the closest ratio with both terms at most 2^30 (expected values from an
// independent best-approximation search).
TEST(TimeArithmetic, SubTimeApproximatesWhatNoRatioHolds) {
  struct Case {
    const char *what;
    TDB a;
    TDB b;
    TDB out;
  };
  const Case cases[] = {
      {"two hours of 44.1 kHz less a frame of 29.97", at(317520001, 44100), at(1001, 30000),
       at(1013359307, 140745)},
      {"a semiconvergent, at the limit", at(7, 2147483647), at(5, 2147483629), at(1, 1 << 30)},
      {"a negative difference", at(123456789, 2147483629), at(987654321, 2147483587), at(-290889267, 722843912)},
      {"below half of 1/2^30: 0", at(1, 65537), at(1, 65539), at(0, 1)},
  };
  for (const Case &c : cases) {
    TDB out{};
    EXPECT_EQ(TDB_SubTime(&c.a, &c.b, 0, &out), noErr) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }

  // The approximation loses nothing at audio rates: 44100ths of it round to
  // the same sample as the exact difference, 317518529.53. A single-precision
  // copy of the difference (7199.966796875 s) would be 6 samples late.
  TDB out{};
  ASSERT_EQ(TDB_SubTime(&cases[0].a, &cases[0].b, 0, &out), noErr);
  TDB samples{};
  ASSERT_EQ(TDB_ConvTime(&out, 44100, &samples, nullptr), noErr);
  EXPECT_EQ(samples.value, 317518530);
  const double exactSeconds = 317518529.53 / 44100;
  EXPECT_GT((static_cast<double>(static_cast<float>(exactSeconds)) - exactSeconds) * 44100, 6.0);
}

TEST(TimeArithmetic, CompareTime) {
  struct Case {
    const char *what;
    TDB a;
    TDB b;
    int32_t result;
    int16_t status;
  };
  const Case cases[] = {
      {"1/2 equals 15/30", at(1, 2), at(15, 30), 0, noErr},
      {"earlier: the numerator of the difference", at(10, 30), at(40, 30), -30, noErr},
      {"later, over different scales", at(1, 2), at(1, 3), 1, noErr},
      {"a zero time against another scale", at(0, 30), at(5, 2997), -5, noErr},
      // Scales above 2^31 (read unsigned): a - b = -1 / ((2^32 - 1)(2^32 - 5)).
      // The cross products differ by 1 near 2^62, which a double cannot see.
      {"2^-64 s earlier, too wide to hold", at(1 << 30, -1), at((1 << 30) - 1, -5), -1, noErr},
      {"2^-64 s later", at((1 << 30) - 1, -5), at(1 << 30, -1), 1, noErr},
      {"a zero scale leaves the result", at(1, 0), at(1, 30), 12345, timeNoScaleErr},
  };
  for (const Case &c : cases) {
    int32_t result = 12345;
    EXPECT_EQ(TDB_CompareTime(&c.a, &c.b, &result), c.status) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
  }
}

TEST(TimeArithmetic, CountFrames) {
  struct Case {
    const char *what;
    TDB duration;
    TDB frame;
    int32_t truncated;
    int32_t roundedUp;
    int16_t status;
  };
  const int32_t unwritten = -12345;
  const Case cases[] = {
      {"1001 ticks of 30000 hold one 1001/30000 s frame", at(1001, 30000), at(1001, 30000), 1, 1, noErr},
      {"1002 ticks", at(1002, 30000), at(1001, 30000), 1, 2, noErr},
      {"no duration", at(0, 30000), at(1001, 30000), 0, 0, noErr},
      {"one second at 29.97", at(2997, 2997), at(100, 2997), 29, 30, noErr},
      {"just over a frame, on scales whose products pass 32 bits", at(2147483647, 2147483629), at(1, 1), 1,
       2, noErr},
      // 1 + 1/((2^31 - 1)(2^31 - 3)) frames: no double tells it from 1.
      {"2^-62 of a frame over one", at(2147483646, 2147483647), at(2147483645, 2147483646), 1, 2, noErr},
      {"a negative duration truncates toward zero, rounds toward plus infinity", at(-1002, 30000),
       at(1001, 30000), -1, -1, noErr},
      {"a zero frame", at(1001, 30000), at(0, 30000), unwritten, unwritten, timeNoScaleErr},
      {"a zero duration scale", at(1001, 0), at(1001, 30000), unwritten, unwritten, timeNoScaleErr},
      {"a zero frame scale", at(1001, 30000), at(1001, 0), unwritten, unwritten, timeNoScaleErr},
      {"a count beyond 32 bits", at(kMax, 1), at(1, 1000), unwritten, unwritten, timeOverflowErr},
  };
  for (const Case &c : cases) {
    for (const bool roundUp : {false, true}) {
      int32_t count = unwritten;
      EXPECT_EQ(TDB_CountFrames(&c.duration, &c.frame, roundUp, &count), c.status) << c.what;
      EXPECT_EQ(count, roundUp ? c.roundedUp : c.truncated) << c.what << (roundUp ? ", rounded up" : "");
    }
  }
}

// A frame time converted to another base and back: where the conversion is
// exact, or the other base's ticks are at least as fine, the same ticks and
// so the same frame come back; every conversion lands on the nearest tick.
TEST(TimeArithmetic, FrameTimesSurviveARoundTripWhereExact) {
  const TDB bases[] = {{0, 24, 1},   {0, 25, 1},          {0, 30, 1},    {0, 2997, 100},
                       {0, 30000, 1001}, {0, 23976, 1000}, {0, 44100, 1}, {0, 48000, 1}};
  std::vector<int32_t> frames;
  for (int32_t f = -300; f <= 3000; ++f) frames.push_back(f);
  for (int32_t f = 259000; f <= 259210; ++f) frames.push_back(f);  // three hours at 23.976
  for (const TDB &from : bases) {
    for (const TDB &to : bases) {
      int exactCount = 0;
      for (const int32_t frame : frames) {
        const TDB start{frame * from.samp, from.scale, from.samp};
        TDB there{};
        Boolean exact = false;
        ASSERT_EQ(TDB_ConvTime(&start, to.scale, &there, &exact), noErr);
        // The nearest tick: |there x from.scale - start x to.scale| <= from.scale / 2.
        const int64_t miss = int64_t{there.value} * from.scale - int64_t{start.value} * to.scale;
        ASSERT_LE(2 * std::llabs(miss), from.scale) << frame << " from " << from.scale << " to " << to.scale;
        ASSERT_EQ(exact != 0, miss == 0);

        TDB back{};
        Boolean backExact = false;
        ASSERT_EQ(TDB_ConvTime(&there, from.scale, &back, &backExact), noErr);
        if (exact || to.scale >= from.scale) {
          ASSERT_EQ(back.value, start.value) << frame << " from " << from.scale << " to " << to.scale;
          back.samp = from.samp;
          ASSERT_EQ(TDB_TotalNumFrames(&back), frame);
        }
        if (exact) {
          ASSERT_TRUE(backExact);
        }
        exactCount += exact ? 1 : 0;
      }
      if (to.scale % from.scale == 0) {
        EXPECT_EQ(exactCount, static_cast<int>(frames.size())) << from.scale << " to " << to.scale;
      }
    }
  }
}

}  // namespace
