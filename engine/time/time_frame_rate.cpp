// Frame rates to time bases: the rate is printed to six decimals, and the
// printed digits give the scale and the ticks per frame exactly.
#include "engine/time/time_frame_rate.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace luma::time {

namespace {

constexpr uint64_t kMax32 = std::numeric_limits<int32_t>::max();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<TDB> timeBaseOfDecimal(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  // Trailing zeros of the fraction would be stripped from the result anyway;
  // dropping them first keeps the integer as small as the result.
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);

  // Accumulated in 64 bits and stopped as soon as a term leaves 31 bits, so
  // that any number of digits is read without overflow.
  uint64_t scale = 0;
  for (const std::string_view digits : {whole, fraction}) {
    for (const char c : digits) {
      if (!isDigit(c)) return std::nullopt;
      scale = scale * 10 + static_cast<uint64_t>(c - '0');
      if (scale > kMax32) return std::nullopt;
    }
  }
  uint64_t samp = 1;
  for (size_t i = 0; i < fraction.size(); ++i) {
    samp *= 10;
    if (samp > kMax32) return std::nullopt;
  }
  if (scale == 0) return std::nullopt;
  return TDB{0, static_cast<int32_t>(scale), static_cast<int32_t>(samp)};
}

}  // namespace luma::time

extern "C" void TDB_FRate2Duration(double framesPerSecond, TDB *out) {
  const TDB none{0, 0, 1};
  // Rates from 2^31 on have a whole part beyond any scale; below that the
  // text is at most ten digits, the point and six decimals.
  if (!std::isfinite(framesPerSecond) || framesPerSecond <= 0 || framesPerSecond >= 0x1p31) {
    *out = none;
    return;
  }
  char text[24];
  const auto printed = std::to_chars(text, text + sizeof text, framesPerSecond, std::chars_format::fixed, 6);
  *out = luma::time::timeBaseOfDecimal(std::string_view(text, static_cast<size_t>(printed.ptr - text)))
             .value_or(none);
}
