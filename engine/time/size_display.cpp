// Byte counts and decimal numbers as text, with the decimal separator of
// the user's locale.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/time/text_fields.hpp"
#include "lumacore/globals.h"
#include "lumacore/resources.h"
#include "lumacore/timecode.h"

namespace {

using Text = luma::timecode::FixedText<kNumberTextSize>;

// The first character of the locale's decimal separator, "." when unset.
char decimalSeparator() {
  const char separator = static_cast<char>(GetAGlobal(kSlotDecimalSeparator) & 0xFF);
  return separator != '\0' ? separator : '.';
}

struct SizeUnit {
  int64_t bytes;
  int32_t maxDecimals;  // the digits that still mean something at this unit
  int16_t nameIndex;    // in the size-unit string list
};
constexpr int16_t kUnitNameList = 1066;
constexpr std::array<SizeUnit, 4> kUnits{{{INT64_C(1) << 40, 12, 13},
                                          {INT64_C(1) << 30, 9, 12},
                                          {INT64_C(1) << 20, 6, 11},
                                          {INT64_C(1) << 10, 3, 10}}};

void appendSize(Text &text, int64_t count, int32_t decimals) {
  if (count < kUnits.back().bytes) {
    text.appendNumber(count);
    return;
  }
  const SizeUnit *unit = kUnits.data();
  while (count < unit->bytes) ++unit;
  text.appendDigits(static_cast<uint64_t>(count / unit->bytes));
  const int32_t digits = std::clamp(decimals, 0, unit->maxDecimals);
  if (digits > 0) {
    text.append(decimalSeparator());
    // Long division, one truncated digit at a time: the remainder stays
    // below 2^40, so ten times it cannot overflow.
    int64_t remainder = count % unit->bytes;
    for (int32_t i = 0; i < digits; ++i) {
      remainder *= 10;
      text.append(static_cast<char>('0' + remainder / unit->bytes));
      remainder %= unit->bytes;
    }
  }
  char name[256];
  GetIndString(name, kUnitNameList, unit->nameIndex);
  text.append(std::string_view(name));
}

// A double as a 64-bit integer, truncated toward zero: saturated at the
// 64-bit limits, and 0 for NaN.
int64_t truncatedTo64(double x) {
  if (std::isnan(x)) return 0;
  // 2^63 is exact as a double; every double below it converts.
  constexpr double kLimit = 9223372036854775808.0;
  if (x >= kLimit) return std::numeric_limits<int64_t>::max();
  if (x < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

// The fixed-point digits of ScFloatToStr: at most 9 decimals, the whole
// number limited so that whole and fraction fit 64 bits.
constexpr int32_t kMaxFloatDecimals = 9;

void appendFloat(Text &text, double x, int32_t decimals) {
  if (decimals <= 0) {
    text.appendNumber(truncatedTo64(x));
    return;
  }
  const int32_t digits = std::min(decimals, kMaxFloatDecimals);
  uint64_t scale = 1;
  for (int32_t i = 0; i < digits; ++i) scale *= 10;
  // Rounded half away from zero on the magnitude, so that the sign of a
  // value between -1 and 0 is not lost with its zero whole part.
  const double scaled = std::floor(std::fabs(x) * static_cast<double>(scale) + 0.5);
  const uint64_t fixed = static_cast<uint64_t>(truncatedTo64(scaled));
  if (x < 0 && fixed != 0) text.append('-');
  text.appendDigits(fixed / scale);
  text.append(decimalSeparator());
  text.appendDigits(fixed % scale, digits);
}

}  // namespace

extern "C" {

LUMA_API void ScBytes64ToStr(int64_t count, char *out, int32_t decimals) {
  if (out == nullptr) return;
  Text text;
  appendSize(text, count, decimals);
  text.copyTo(out);
}

LUMA_API void ScBytesFToStr(double count, char *out, int32_t decimals) {
  ScBytes64ToStr(truncatedTo64(count), out, decimals);
}

LUMA_API void ScFloatToStr(double x, char *out, int32_t decimals) {
  if (out == nullptr) return;
  Text text;
  appendFloat(text, x, decimals);
  text.copyTo(out);
}

}  // extern "C"
