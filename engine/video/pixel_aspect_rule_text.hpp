// Reading pixel aspect rule texts (the 'TEXT' 3090 resource, the user's
// "Interpretation Rules.txt" and the built-in texts). Outside bytes: every
// line is read within the text, and malformed lines are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace luma::aspect {

// One accepted line: "width,height=numerator/denominator" with an optional
// "/"description"". The numerator is above 0 and the denominator not below 0
// (or not a number: packing turns that into square).
struct RuleLine {
  int32_t width = 0;
  int32_t height = 0;
  double numerator = 0;
  double denominator = 0;
  std::optional<std::string> description;
};

// Descriptions are cut to this many characters.
inline constexpr size_t kMaxDescriptionChars = 255;

// Calls `accept` for every line of the text that reads as a rule, in order.
// The text ends at its first zero byte or at the end of the span.
//
// Lines: leading white space is skipped; a line ends at the next carriage
// return, or, when the rest of the text holds none, at the next line feed.
// Lines that start with '#' or are shorter than 7 characters are skipped.
// Within a line: two integers separated by a comma (white space may follow
// the comma), anything up to the first '=', then after optional white space
// two numbers separated by '/', then optionally '/' and a description in
// double quotes (at least one character; the closing quote may be missing).
// Numbers are read without regard to the locale; an integer outside 32 bits
// spoils the line.
void parseRuleText(std::span<const char> text, const std::function<void(const RuleLine &)> &accept);

}  // namespace luma::aspect
