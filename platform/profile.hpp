// Reading and writing configuration (profile) files by section and key. The
// file's syntax is described in "platform/profile_text.hpp".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "lumacore/types.h"

namespace platform {

inline constexpr size_t kWholeValue = std::string::npos;

// The value, or `fallback` when the file, the section or the key is missing.
// At most `maxLength` characters are returned, as a caller with a fixed
// buffer of maxLength + 1 bytes would receive.
LUMA_API std::string getProfileString(const std::filesystem::path &file, std::string_view section,
                                      std::string_view key, std::string_view fallback,
                                      size_t maxLength = kWholeValue);

// The value read as a number (see parseProfileInt); `fallback` when it is
// missing or empty.
LUMA_API int32_t getProfileInt(const std::filesystem::path &file, std::string_view section, std::string_view key,
                               int32_t fallback);

// Sets the value, adding the section or key when missing and keeping every
// other line as it was. The new text goes to a temporary file beside the old
// one, which then replaces it in one step: a crash leaves either the old file
// or the new one, never a mixture. A link is followed and its target
// replaced. invalid_argument when the entry cannot be written (see
// isWritableProfileEntry); a file that exists but cannot be read is left alone.
LUMA_API std::error_code writeProfileString(const std::filesystem::path &file, std::string_view section,
                                            std::string_view key, std::string_view value);

}  // namespace platform
