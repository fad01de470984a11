// Frame rates to time bases: any double through TDB_FRate2Duration, and any
// text through the decimal reader behind it. A time base given must be the
// printed rate exactly (a power of ten per frame, stripped of common zeros);
// anything else must be "no time base".
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/time/time_frame_rate.hpp"
#include "lumacore/time.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool isPowerOfTen(int32_t n) {
  while (n > 1 && n % 10 == 0) n /= 10;
  return n == 1;
}

void checkTimeBase(const TDB &base) {
  require(base.value == 0 && base.scale > 0 && base.samp > 0);
  require(isPowerOfTen(base.samp));
  require(base.samp == 1 || base.scale % 10 != 0);  // common zeros stripped
}

void checkRate(double rate) {
  TDB out{-1, -1, -1};
  TDB_FRate2Duration(rate, &out);
  if (out.scale == 0) {
    require(out.value == 0 && out.samp == 1);
    // Every rate that prints at six decimals as 1 ... 2^31 - 1 millionths has a time base.
    require(!(rate >= 1e-6 && rate < 2147.0));
    return;
  }
  checkTimeBase(out);
  require(out.samp <= 1000000);
  // The printed rate is within half a millionth of the rate.
  const double printed = static_cast<double>(out.scale) / out.samp;
  require(std::fabs(printed - rate) <= 5.0001e-7 + rate * 1e-15);
}

void checkText(std::string_view text) {
  const auto base = luma::time::timeBaseOfDecimal(text);
  if (!base) return;
  checkTimeBase(*base);
  require(text.find_first_not_of("0123456789.") == std::string_view::npos);
  require(text.find('.') == text.rfind('.'));
  double value = 0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  require(read.ec == std::errc() && read.ptr == text.data() + text.size());
  const double exact = static_cast<double>(base->scale) / base->samp;
  require(std::fabs(exact - value) <= value * 1e-12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    double rate = 0;
    const std::string bytes = input.ConsumeBytesAsString(sizeof rate);
    std::memcpy(&rate, bytes.data(), bytes.size());
    checkRate(rate);
  } else {
    checkText(input.ConsumeRemainingBytesAsString());
  }
  return 0;
}
