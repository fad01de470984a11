// Numbers as the text records write them, the same under every locale:
// decimal integers, reals with six decimals and '.', hexadecimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace luma::persist {

// The longest integer token read; longer ones are read up to here.
inline constexpr size_t kIntegerTokenChars = 100;
// Room for the text of any double with six decimals ("%f" of DBL_MAX has
// 316 characters), so that every real written reads back.
inline constexpr size_t kRealTextChars = 400;

// The decimal text of value; out holds at least 24 characters.
size_t formatInteger(char *out, int64_t value);
// "%f" as the C locale writes it; out holds kRealTextChars characters.
size_t formatReal(char *out, double value);

// Leading blanks, a sign and decimal digits, the rest ignored (no digits:
// 0). The value wraps modulo 2^32, so any token has a defined 32-bit
// result: "4294967297" gives 1 and "-1" gives 0xFFFFFFFF.
uint32_t parseInteger(std::string_view token);
// A real as atof reads it in the C locale (0 when there is none). The token
// must be followed by a zero byte.
double parseReal(const char *token);
// Up to eight hexadecimal digits of either case after leading blanks.
uint32_t parseHex32(std::string_view token);
// The value of a hexadecimal digit, or -1.
int hexValue(int c);

}  // namespace luma::persist
