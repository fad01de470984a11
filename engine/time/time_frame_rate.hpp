// Reading a decimal frame rate as a time base.
#pragma once

#include <optional>
#include <string_view>

#include "lumacore/time.h"

namespace luma::time {

// The time base of a rate written as decimal digits with an optional point
// ("29.970000"): all the digits read as one integer over 10^(digits after
// the point), with decimal zeros stripped from both ends of that fraction
// together (2997/100, 25/1). value is 0. Nothing for other text, for a rate
// of 0, or when either term would not fit 31 bits.
std::optional<TDB> timeBaseOfDecimal(std::string_view text);

}  // namespace luma::time
