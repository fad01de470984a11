// Byte sizes and decimal numbers with the locale's decimal separator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/engine/time/timecode_test_support.hpp"

namespace {

class SizeDisplayTest : public timecode_test::EngineStringsTest {
 protected:
  // Clears the separator slot so that one row's comma does not reach other tests.
  void TearDown() override {
    SetAGlobal(kSlotDecimalSeparator, 0);
    EngineStringsTest::TearDown();
  }
};

// Binary units: each is 1024 times the one before.
constexpr int64_t kKB = INT64_C(1) << 10, kMB = INT64_C(1) << 20, kGB = INT64_C(1) << 30, kTB = INT64_C(1) << 40;

TEST_F(SizeDisplayTest, ByteCounts) {
  const struct {
    const char *name;
    int64_t count;
    int32_t decimals;
    char separator;  // slot 67; 0 means unset
    const char *text;
  } rows[] = {
      {"below a kilobyte", 1023, 2, 0, "1023"},
      {"negative counts stay bytes", -5000, 2, 0, "-5000"},
      {"whole kilobytes", 1024, 0, 0, "1KB"},
      {"1536 bytes with 2 decimals", 1536, 2, 0, "1.50KB"},
      {"the locale's comma", 1536, 2, ',', "1,50KB"},
      {"decimals are truncated", kKB + 1023, 2, 0, "1.99KB"},
      {"kilobytes take at most 3 decimals", 1536, 5, 0, "1.500KB"},
      {"the largest unit reached", kMB - 1, 3, 0, "1023.999KB"},
      {"megabytes", kMB * 3 / 2, 6, 0, "1.500000MB"},
      {"megabytes take at most 6 decimals", kMB * 3 / 2, 9, 0, "1.500000MB"},
      {"gigabytes", kGB + 1, 9, 0, "1.000000000GB"},
      {"terabytes", kTB * 5 + kTB / 2, 12, 0, "5.500000000000TB"},
      {"terabytes take at most 12 decimals", kTB * 5 + kTB / 2, 20, 0, "5.500000000000TB"},
      {"the largest count", std::numeric_limits<int64_t>::max(), 12, 0, "8388607.999999999999TB"},
      {"negative decimals are none", 1536, -1, 0, "1KB"},
  };
  for (const auto &row : rows) {
    SetAGlobal(kSlotDecimalSeparator, row.separator);
    char out[kNumberTextSize];
    // The buffer is kNumberTextSize, the size these calls write into.
    ScBytes64ToStr(row.count, out, row.decimals);
    EXPECT_STREQ(out, row.text) << row.name;
  }
}

TEST_F(SizeDisplayTest, ByteCountsHeldInDoubles) {
  const struct {
    const char *name;
    double count;
    int32_t decimals;
    const char *text;
  } rows[] = {
      {"1536 bytes", 1536.0, 2, "1.50KB"},
      {"fractions of a byte are dropped", 1535.9, 3, "1.499KB"},
      {"not a number", std::nan(""), 2, "0"},
      {"beyond 64 bits saturates", 1e300, 0, "8388607TB"},
      {"below 64 bits saturates", -1e300, 0, "-9223372036854775808"},
  };
  for (const auto &row : rows) {
    char out[kNumberTextSize];
    ScBytesFToStr(row.count, out, row.decimals);
    EXPECT_STREQ(out, row.text) << row.name;
  }
}

TEST_F(SizeDisplayTest, DecimalNumbers) {
  const struct {
    const char *name;
    double x;
    int32_t decimals;
    char separator;
    const char *text;
  } rows[] = {
      {"two decimals", 3.14159, 2, 0, "3.14"},
      {"the locale's comma", 1.5, 2, ',', "1,50"},
      {"no decimals truncate", 2.99, 0, 0, "2"},
      {"no decimals truncate toward zero", -2.99, 0, 0, "-2"},
      {"halves round up", 0.125, 2, 0, "0.13"},
      {"negative halves round away from zero", -0.125, 2, 0, "-0.13"},
      {"a negative value above -1 keeps its sign", -0.5, 2, 0, "-0.50"},
      {"a value rounding to zero has no sign", -0.004, 2, 0, "0.00"},
      {"rounding carries into the whole part", 1.999, 2, 0, "2.00"},
      {"negative whole and fraction", -12.25, 1, 0, "-12.3"},
      {"at most 9 decimals", 0.5, 12, 0, "0.500000000"},
      {"not a number", std::nan(""), 2, 0, "0.00"},
      {"beyond 64 bits saturates", 1e300, 2, 0, "92233720368547758.07"},
  };
  for (const auto &row : rows) {
    SetAGlobal(kSlotDecimalSeparator, row.separator);
    char out[kNumberTextSize];
    ScFloatToStr(row.x, out, row.decimals);
    EXPECT_STREQ(out, row.text) << row.name;
  }
}

}  // namespace
