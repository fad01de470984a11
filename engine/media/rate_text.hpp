// The frame rate a user types for a file (interpret footage): "29.97".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace luma::media {

// A typed rate as a fraction N / P, P a power of ten.
struct TypedRate {
  int32_t scale;  // N
  int32_t samp;   // P
};

// Digits with at most one decimal separator. Trailing zeros after the
// separator are dropped, at most three fraction digits are kept, and the
// fraction is reduced to P = 1 when exact. Nothing for an empty text, a
// text with other characters, a rate below 1 or above 1000.
std::optional<TypedRate> parseTypedRate(std::string_view text, char separator);

}  // namespace luma::media
