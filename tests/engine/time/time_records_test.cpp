// Time records and their plain conversions: frame numbers, positions in
// another scale, rate ratios, the three-hour length, the records behind a
// leading block, and frame rates as time bases.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "lumacore/time.h"
#include "time_test_support.hpp"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The arguments go in the order value, scale, samp.
TEST(TimeRecords, SetTimeRecordStoresTheThreeFieldsAndFindScaleReadsTheScale) {
  TDB t{};
  TDB_SetTimeRecord(-7, 2997, 100, &t);
  EXPECT_EQ(t, (TDB{-7, 2997, 100}));
  EXPECT_EQ(TDB_FindScale(&t), 2997);
}

// The frame count is value / samp, truncated toward zero. For example, 29970 / 100 = 299.7 gives
// 299 and -7 / 2 = -3.5 gives -3. A samp of 0 gives 1, and INT32_MIN / -1, the only quotient that
// overflows, gives INT32_MAX.
TEST(TimeRecords, TotalNumFrames) {
  struct Case {
    const char *what;
    TDB time;
    int32_t frames;
  };
  const Case cases[] = {
      {"ticks per frame divide the value", {29970, 2997, 100}, 299},
      {"a negative value truncates toward zero", {-7, 30, 2}, -3},
      {"samp 0 gives 1", {5000, 30, 0}, 1},
      {"the one quotient beyond 32 bits saturates", {kMin, 30, -1}, kMax},
  };
  for (const Case &c : cases) EXPECT_EQ(TDB_TotalNumFrames(&c.time), c.frames) << c.what;
}

// The result is position x toScale / fromScale, formed in 64 bits, truncated toward zero and
// clamped to 32 bits. For example, 2000000000 x 44100 / 48000 = 1837500000. A scale of -1 reads as
// 4294967295, so 2 / 4294967295 truncates to 0.
TEST(TimeRecords, TimePosConvert) {
  struct Case {
    const char *what;
    int32_t position;
    int32_t fromScale;
    int32_t toScale;
    int32_t result;
  };
  const Case cases[] = {
      {"one second at 30 is 2997 ticks at 2997", 30, 30, 2997, 2997},
      {"truncates toward zero", -1, 30, 1, 0},
      {"a zero source scale gives 0", 1234, 0, 30, 0},
      {"the product is taken in 64 bits", 2000000000, 48000, 44100, 1837500000},
      {"beyond 32 bits saturates upward", kMax, 1, 48000, kMax},
      {"and downward", kMin, 1, 48000, kMin},
      {"scales are read unsigned", 2, -1, 1, 0},
  };
  for (const Case &c : cases) {
    const TDB from{0, c.fromScale, 1};
    const TDB to{0, c.toScale, 1};
    EXPECT_EQ(TDB_TimePosConvert(c.position, &from, &to), c.result) << c.what;
  }
}

// The ratio is (a.scale x b.samp) / (a.samp x b.scale), truncated and clamped to 32 unsigned bits.
// For example, 30 x 100 / (1 x 2997) = 1.001 gives 1, and 48000 x 1000000 / (65536 x 65536) =
// 11.18 gives 11. A zero a.samp or b.scale is taken as 1.
TEST(TimeRecords, DivTimeBase) {
  struct Case {
    const char *what;
    TDB a;
    TDB b;
    uint32_t ratio;
  };
  const Case cases[] = {
      {"30 over 29.97 truncates to 1", {0, 30, 1}, {0, 2997, 100}, 1},
      {"60 over 24", {0, 60, 1}, {0, 24, 1}, 2},
      {"24 over 60", {0, 24, 1}, {0, 60, 1}, 0},
      {"a zero a.samp counts as 1", {0, 50, 0}, {0, 25, 1}, 2},
      {"a zero b.scale counts as 1", {0, 50, 1}, {0, 0, 1}, 50},
      // 65536 x 65536 would wrap to a zero divisor in 32 bits.
      {"products are not cut to 32 bits", {0, 48000, 65536}, {0, 65536, 1000000}, 11},
      {"a quotient beyond 32 bits saturates", {0, kMax, 1}, {0, 1, kMax}, 0xFFFFFFFFu},
  };
  for (const Case &c : cases) EXPECT_EQ(TDB_DivTimeBase(&c.a, &c.b), c.ratio) << c.what;
}

// The result is scale x 10800 ticks, three hours of seconds. 198841 x 10800 = 2147482800 still
// fits, but 198842 x 10800 = 2147493600 passes INT32_MAX and clamps, as does a scale of -1 read as
// 4294967295.
TEST(TimeRecords, MaxLenIsThreeHoursOfTicks) {
  struct Case {
    const char *what;
    int32_t scale;
    int32_t ticks;
  };
  const Case cases[] = {
      {"30 per second", 30, 30 * 10800},
      {"48 kHz", 48000, 518400000},
      {"the largest scale that fits", 198841, 198841 * 10800},
      {"beyond 32 bits saturates", 198842, kMax},
      {"a scale above 2^31 is read unsigned", -1, kMax},
      {"no time base", 0, 0},
  };
  for (const Case &c : cases) {
    const TDB base{0, c.scale, 1};
    EXPECT_EQ(MaxLen(&base), c.ticks) << c.what;
  }
}

// The two 12-byte records sit at offsets 16 and 28 of the block. Checking bytes 0, 1, 16 and the
// last shows that nothing before the block, nothing in the leading 16 bytes at either end, and
// nothing past byte 40 is written.
TEST(TimeRecords, InitTDBSetsTheTwoRecordsAfterTheFourLeadingFields) {
  // One byte in, so that the records are not aligned.
  std::array<unsigned char, 1 + 16 + 24 + 1> bytes{};
  bytes.fill(0xAB);
  unsigned char *record = bytes.data() + 1;
  EXPECT_EQ(InitTDB(record), record);
  TDB first{};
  TDB second{};
  // memcpy reads the records from their odd addresses, where a TDB pointer would be misaligned.
  std::memcpy(&first, record + 16, sizeof first);
  std::memcpy(&second, record + 28, sizeof second);
  EXPECT_EQ(first, (TDB{0, 1, 1}));
  EXPECT_EQ(second, (TDB{0, 1, 1}));
  for (size_t i : {size_t{0}, size_t{1}, size_t{16}, bytes.size() - 1}) EXPECT_EQ(bytes[i], 0xAB) << "byte " << i;
  // A null block gives back null.
  EXPECT_EQ(InitTDB(nullptr), nullptr);
}

// The rate is read to six decimals, rounding the seventh. Its digits become the scale over a power
// of ten with trailing zeros dropped, for example 12.3456789 to 12.345679, giving 12345679 over
// 1000000. A rate whose digits pass INT32_MAX, such as 2997.002997 giving 2997002997, and any rate
// not above zero come back as scale 0 with samp 1.
TEST(TimeRecords, FRate2Duration) {
  struct Case {
    const char *what;
    double rate;
    int32_t scale;
    int32_t samp;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"23.976 keeps three decimals", 23.976, 23976, 1000},
      {"25", 25.0, 25, 1},
      {"29.97 keeps two decimals", 29.97, 2997, 100},
      {"30", 30.0, 30, 1},
      {"59.94", 59.94, 5994, 100},
      {"a rate below 1", 0.5, 5, 10},
      {"six decimals are read", 0.000001, 1, 1000000},
      {"the seventh is rounded", 12.3456789, 12345679, 1000000},
      {"a scale of exactly 31 bits", 214748.3647, kMax, 10000},
      {"the largest whole rate", 2147483647.0, kMax, 1},
      // Absurd rates: no time base.
      {"digits beyond 31 bits", 2997.002997, 0, 1},
      {"digits beyond 32 bits", 4294.967296, 0, 1},
      {"a whole part beyond 31 bits", 1e30, 0, 1},
      {"rounds to zero at six decimals", 4e-7, 0, 1},
      {"zero", 0.0, 0, 1},
      {"negative", -25.0, 0, 1},
      {"not a number", nan, 0, 1},
      {"infinite", infinity, 0, 1},
  };
  for (const Case &c : cases) {
    // Prefilling with -1 shows that all three fields are written even when no time base results,
    // including value, which always becomes 0.
    TDB out{-1, -1, -1};
    TDB_FRate2Duration(c.rate, &out);
    EXPECT_EQ(out, (TDB{0, c.scale, c.samp})) << c.what;
  }
}

}  // namespace
