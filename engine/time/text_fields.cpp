#include "engine/time/text_fields.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace luma::timecode {

size_t renderDigits(uint64_t magnitude, char *buffer) {
  // 20 digits hold any 64-bit magnitude, so the conversion cannot fail.
  return static_cast<size_t>(std::to_chars(buffer, buffer + 20, magnitude).ptr - buffer);
}

int32_t leadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Accumulating stops growing once past the 32-bit range; clampTo32 then
  // gives the limit of the number's sign.
  int64_t magnitude = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - '0'), INT64_C(1) << 32);
  }
  return clampTo32(negative ? -magnitude : magnitude);
}

int32_t clampTo32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int64_t mulDiv(int64_t a, int64_t b, int64_t divisor, Rounding rounding) {
  // |a * b| < 2^126 fits, and so does the quotient; -2^63 / -1 cannot occur
  // in 128 bits.
  const __int128 product = static_cast<__int128>(a) * b;
  __int128 quotient = product / divisor;
  if (rounding == Rounding::AwayFromZero && product % divisor != 0) quotient += (product < 0) == (divisor < 0) ? 1 : -1;
  return static_cast<int64_t>(std::clamp<__int128>(quotient, -kCountLimit, kCountLimit));
}

}  // namespace luma::timecode
