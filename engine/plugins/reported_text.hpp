// Texts that plug-ins write into fixed fields of the records they report
// (names of compilers, subtypes, record modules, capture formats). A
// plug-in may fill a field without ending it; the engine ends the text
// inside its field before anyone reads it as a string.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace luma::plugins {

// Ends the text within its field (the last byte becomes 0 when no byte of
// the field is), then puts `fallback`, cut to the field, in place of an
// empty text.
inline void settleReportedText(char *field, size_t size, std::string_view fallback = {}) {
  if (size == 0) return;
  if (std::memchr(field, 0, size) == nullptr) field[size - 1] = '\0';
  if (field[0] != '\0' || fallback.empty()) return;
  const size_t length = fallback.size() < size - 1 ? fallback.size() : size - 1;
  std::memcpy(field, fallback.data(), length);
  field[length] = '\0';
}

template <size_t N>
void settleReportedText(char (&field)[N], std::string_view fallback = {}) {
  settleReportedText(field, N, fallback);
}

}  // namespace luma::plugins
