// The clipboard, in-process: blocks of bytes in numbered formats. Writing
// needs the clipboard open on the calling thread; reading does not. Only one
// thread has it open at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumacore/types.h"
#include "platform/messages.hpp"

namespace platform {

// Plain text, NUL-terminated.
inline constexpr uint32_t kClipboardText = 1;

// A format for a name, the same for every caller (names compared without
// case); the names share one table with registered messages. 0 for an empty name.
LUMA_API uint32_t registerClipboardFormat(std::string_view name);

// False while another thread has the clipboard open.
LUMA_API bool openClipboard(WindowId owner);
// False when the calling thread does not have it open.
LUMA_API bool closeClipboard();
// Removes every format; the window that opened the clipboard becomes its owner.
LUMA_API bool emptyClipboard();
// Stores the data under the format, replacing what the format held.
LUMA_API bool setClipboardData(uint32_t format, std::span<const uint8_t> data);

LUMA_API std::optional<std::vector<uint8_t>> clipboardData(uint32_t format);
LUMA_API bool hasClipboardFormat(uint32_t format);
// The formats held, in the order they were first stored.
LUMA_API std::vector<uint32_t> clipboardFormats();
LUMA_API WindowId clipboardOwner();

// Opens the clipboard for its lifetime, when it can.
class ScopedClipboard {
 public:
  explicit ScopedClipboard(WindowId owner) : open_(openClipboard(owner)) {}
  ~ScopedClipboard() {
    if (open_) closeClipboard();
  }
  ScopedClipboard(const ScopedClipboard &) = delete;
  ScopedClipboard &operator=(const ScopedClipboard &) = delete;
  bool isOpen() const { return open_; }

 private:
  bool open_;
};

}  // namespace platform
