#include "engine/media/rate_text.hpp"

namespace luma::media {
namespace {

constexpr int64_t kHighestRate = 1000;
constexpr size_t kFractionDigits = 3;

bool allDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::optional<TypedRate> parseTypedRate(std::string_view text, char separator) {
  std::string_view whole = text, fraction;
  if (const size_t at = text.find(separator); at != std::string_view::npos) {
    while (!text.empty() && text.back() == '0') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    whole = text.substr(0, at);
    fraction = text.substr(at + 1);
  }
  if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;
  fraction = fraction.substr(0, kFractionDigits);
  // Every digit is checked against the limit as it is added, so a long
  // number is refused instead of wrapping around to a small rate.
  int64_t n = 0, p = 1;
  for (const char c : whole) {
    n = n * 10 + (c - '0');
    if (n > kHighestRate * 1000) return std::nullopt;
  }
  for (const char c : fraction) {
    n = n * 10 + (c - '0');
    p *= 10;
  }
  if (n % p == 0) {
    n /= p;
    p = 1;
  }
  if (n < 1 || n > kHighestRate * p) return std::nullopt;
  return TypedRate{static_cast<int32_t>(n), static_cast<int32_t>(p)};
}

}  // namespace luma::media
