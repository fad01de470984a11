// Locale-independent number text: formatting through std::to_chars,
// reals parsed by strtod in a C locale of our own.
#include "engine/persist/number_text.hpp"

#include <locale.h>
#include <stdlib.h>

#include <charconv>

namespace luma::persist {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view token) {
  while (!token.empty() && isBlank(token.front())) token.remove_prefix(1);
  return token;
}

// Made once, never freed: the C locale stays valid for the process.
locale_t cLocale() {
  // Function-local static, so the locale is made once, on the first call. If newlocale fails, the
  // null value stays, and parseReal then returns 0.0.
  static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

// 24 characters are enough: the longest int64 text, "-9223372036854775808", has 20.
size_t formatInteger(char *out, int64_t value) { return static_cast<size_t>(std::to_chars(out, out + 24, value).ptr - out); }

size_t formatReal(char *out, double value) {
  // Fixed notation with six decimals, as "%f" writes it. For example, 1.5 gives "1.500000", 8
  // characters; to_chars always writes '.' whatever the locale.
  const auto result = std::to_chars(out, out + kRealTextChars, value, std::chars_format::fixed, 6);
  return static_cast<size_t>(result.ptr - out);
}

uint32_t parseInteger(std::string_view token) {
  token = skipBlanks(token);
  bool negative = false;
  if (!token.empty() && (token.front() == '-' || token.front() == '+')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  uint32_t value = 0;
  for (const char c : token) {
    if (c < '0' || c > '9') break;
    value = value * 10u + static_cast<uint32_t>(c - '0');  // unsigned: wraps modulo 2^32
  }
  // Negation is done modulo 2^32, so "-5" gives 4294967291.
  return negative ? 0u - value : value;
}

double parseReal(const char *token) {
  const locale_t locale = cLocale();
  if (!locale) return 0.0;
  return strtod_l(token, nullptr, locale);
}

uint32_t parseHex32(std::string_view token) {
  token = skipBlanks(token);
  uint32_t value = 0;
  // Reads at most eight digits. "123456789" gives 0x12345678, and reading stops early at the first
  // non-hex character.
  for (size_t i = 0; i < token.size() && i < 8; ++i) {
    const int digit = hexValue(static_cast<unsigned char>(token[i]));
    if (digit < 0) break;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace luma::persist
