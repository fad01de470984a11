// The text of a configuration (profile) file: lines of "[section]" headers
// and "key = value" entries.
//
// - Section and key names compare without case (ASCII); blanks around names
//   and values do not count.
// - A line whose first non-blank character is ';' is a comment. A line that
//   is neither header, comment nor entry is kept but means nothing, and so
//   are entries above the first header.
// - Lines end in "\n" or "\r\n"; the last line needs no ending.
// - When a key appears more than once in matching sections, the first
//   occurrence in the file counts, for reading and for writing alike.
// Any bytes are accepted, NULs included; nothing is read outside the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lumacore/types.h"

namespace platform {

// What counts as blank around names and values.
inline constexpr std::string_view kProfileBlanks = " \t\r\v\f";

// The value of `key` in `section`, blanks trimmed; nullopt when absent.
LUMA_API std::optional<std::string_view> findProfileValue(std::string_view text, std::string_view section,
                                                          std::string_view key);

// Reads an optional sign and the decimal digits that follow, stopping at the
// first other character: "12abc" is 12, "abc" is 0. An empty value gives
// `fallback`. Values beyond 32 bits are clamped.
LUMA_API int32_t parseProfileInt(std::string_view value, int32_t fallback);

// True when the three can be written: no line breaks or NULs anywhere, a
// section name without ']', and a non-blank key without '=' whose first
// character is neither ';' nor '['.
LUMA_API bool isWritableProfileEntry(std::string_view section, std::string_view key, std::string_view value);

// The text with `key` in `section` set to `value`: the first occurrence's
// value is replaced in place; a missing key is added after the last entry of
// the first matching section; a missing section is added at the end. Every
// other byte is kept, and new lines follow the text's own line endings.
// nullopt when the entry is not writable.
LUMA_API std::optional<std::string> withProfileValue(std::string_view text, std::string_view section,
                                                     std::string_view key, std::string_view value);

}  // namespace platform
