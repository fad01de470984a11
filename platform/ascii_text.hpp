// Small helpers for names and values in plain ASCII text: configuration
// files, environment variables.
#pragma once

#include <string_view>

namespace platform {

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// `s` without the leading and trailing characters listed in `blanks`. The
// result always views into `s` (an empty one at its end), so that offsets
// can be taken from it.
inline std::string_view trimmed(std::string_view s, std::string_view blanks) {
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return s.substr(s.size());
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace platform
