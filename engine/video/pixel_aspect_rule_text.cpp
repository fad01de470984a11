#include "engine/video/pixel_aspect_rule_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace luma::aspect {
namespace {

// White space of the C locale; bytes above 0x7F are never white space.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A number written with a negative exponent ("1e-400").
bool tinyExponent(std::string_view number) {
  const size_t e = number.find_first_of("eE");
  return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
}

// A cursor over one line that reads the way the rule grammar needs.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  void skipSpace() {
    while (!rest_.empty() && isSpace(rest_.front())) rest_.remove_prefix(1);
  }

  bool literal(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }

  // Everything up to the next `c`, which is consumed; false when there is none.
  bool skipPast(char c) {
    const size_t at = rest_.find(c);
    if (at == std::string_view::npos) return false;
    rest_.remove_prefix(at + 1);
    return true;
  }

  // A decimal integer after optional white space and sign; fails outside 32 bits.
  bool integer(int32_t &out) {
    skipSpace();
    if (rest_.size() > 1 && rest_.front() == '+' && rest_[1] != '-') rest_.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error != std::errc() || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
      return false;
    rest_.remove_prefix(static_cast<size_t>(end - rest_.data()));
    out = static_cast<int32_t>(value);
    return true;
  }

  // A real number after optional white space and sign, with '.' as the
  // decimal point whatever the locale.
  bool real(double &out) {
    skipSpace();
    bool negative = false;
    if (!rest_.empty() && (rest_.front() == '+' || rest_.front() == '-')) {
      negative = rest_.front() == '-';
      rest_.remove_prefix(1);
    }
    if (rest_.empty() || rest_.front() == '+' || rest_.front() == '-') return false;
    double value = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error == std::errc::invalid_argument) return false;
    const std::string_view number = rest_.substr(0, static_cast<size_t>(end - rest_.data()));
    rest_.remove_prefix(number.size());
    // Out of range still reads, as infinity or (with a negative exponent)
    // zero, and packing judges it.
    if (error == std::errc::result_out_of_range) value = tinyExponent(number) ? 0.0 : HUGE_VAL;
    out = negative ? -value : value;
    return true;
  }

  // One to kMaxDescriptionChars characters up to a double quote.
  bool quotedText(std::string &out) {
    const size_t length = std::min({rest_.find('"'), rest_.size(), kMaxDescriptionChars});
    if (length == 0) return false;
    out.assign(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return true;
  }

 private:
  std::string_view rest_;
};

// The fields of a line in order, as far as they read; fewer than four make
// no rule.
std::optional<RuleLine> readRuleLine(std::string_view line) {
  LineReader in(line);
  RuleLine rule;
  if (!in.integer(rule.width) || !in.literal(',')) return std::nullopt;
  in.skipSpace();
  if (!in.integer(rule.height) || !in.skipPast('=')) return std::nullopt;
  if (!in.real(rule.numerator) || !in.literal('/') || !in.real(rule.denominator)) return std::nullopt;
  std::string description;
  if (in.literal('/') && in.literal('"') && in.quotedText(description)) rule.description = std::move(description);
  // A not-a-number numerator is not above 0 either.
  if (!(rule.numerator > 0) || rule.denominator < 0) return std::nullopt;
  return rule;
}

constexpr size_t kShortestRule = 7;

}  // namespace

void parseRuleText(std::span<const char> text, const std::function<void(const RuleLine &)> &accept) {
  std::string_view rest(text.data(), text.size());
  rest = rest.substr(0, rest.find('\0'));
  for (;;) {
    while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return;
    // A carriage return anywhere ahead ends the line; only a text without
    // one is cut at line feeds.
    size_t end = rest.find('\r');
    if (end == std::string_view::npos) end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.front() == '#' || line.size() < kShortestRule) continue;
    if (const auto rule = readRuleLine(line)) accept(*rule);
  }
}

}  // namespace luma::aspect
