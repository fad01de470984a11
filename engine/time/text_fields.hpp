// Small text tools of the time displays: a bounded text builder that never
// writes past the caller's buffer, the C library's reading of a leading
// number without its overflow, and the 64-bit arithmetic that keeps the
// intermediate counts of a display from overflowing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace luma::timecode {

// Text of at most Size - 1 characters; what does not fit is dropped.
template <size_t Size>
class FixedText {
 public:
  void append(char c) {
    if (size_ + 1 < Size) chars_[size_++] = c;
  }
  void append(std::string_view text) {
    for (const char c : text) append(c);
  }
  // The decimal digits of a magnitude, zero-padded to minDigits.
  void appendDigits(uint64_t magnitude, int minDigits = 1);
  // A signed number: '-' and the digits of the magnitude.
  void appendNumber(int64_t value);
  void removePrefix(size_t count) {
    std::memmove(chars_.data(), chars_.data() + count, size_ - count);
    size_ -= count;
  }
  std::string_view view() const { return {chars_.data(), size_}; }
  size_t size() const { return size_; }
  // Writes the text and its ending zero: at most Size bytes.
  void copyTo(char *out) const {
    std::memcpy(out, chars_.data(), size_);
    out[size_] = '\0';
  }

 private:
  std::array<char, Size> chars_{};
  size_t size_ = 0;
};

// Renders the digits of a magnitude into buffer (at least 20 bytes); returns
// their count.
size_t renderDigits(uint64_t magnitude, char *buffer);

template <size_t Size>
void FixedText<Size>::appendDigits(uint64_t magnitude, int minDigits) {
  char digits[20];
  const size_t count = renderDigits(magnitude, digits);
  for (int pad = static_cast<int>(count); pad < minDigits; ++pad) append('0');
  append(std::string_view(digits, count));
}

template <size_t Size>
void FixedText<Size>::appendNumber(int64_t value) {
  if (value < 0) append('-');
  appendDigits(value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
}

// White space as the C locale knows it.
constexpr bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of the text read as atoi reads it (white space, a
// sign, digits up to the first other character; 0 without digits), limited
// to the 32-bit range instead of overflowing.
int32_t leadingInt(std::string_view text);

// A 64-bit value limited to the 32-bit range.
int32_t clampTo32(int64_t value);

// Counts of the displays stay within +-2^62, so that the label arithmetic
// and negation that follow cannot overflow.
inline constexpr int64_t kCountLimit = INT64_C(1) << 62;

enum class Rounding { TowardZero, AwayFromZero };

// a * b / divisor with an exact 128-bit product, rounded as asked, the
// result limited to +-kCountLimit. divisor must not be 0.
int64_t mulDiv(int64_t a, int64_t b, int64_t divisor, Rounding rounding = Rounding::TowardZero);

}  // namespace luma::timecode
