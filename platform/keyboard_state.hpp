// Which keys are held down. The headless system has no keyboard: every key
// is up unless a test presses it, or the program is started with
// SCENDRA_KEYS_DOWN naming the keys to hold, for example "ctrl,shift"
// (names: ctrl or control, shift, alt; any case; other names are ignored).
#pragma once

#include <cstdint>
#include <string_view>

#include "lumacore/types.h"

namespace platform {

// Virtual key codes of the modifier keys.
inline constexpr uint8_t kVkShift = 0x10;
inline constexpr uint8_t kVkControl = 0x11;
inline constexpr uint8_t kVkAlt = 0x12;

LUMA_API bool keyDown(uint8_t virtualKey);
LUMA_API void setKeyDown(uint8_t virtualKey, bool down);
// Presses the keys named in a comma-separated list, as SCENDRA_KEYS_DOWN does.
LUMA_API void pressKeysNamed(std::string_view names);
// Every key up, the ones named by SCENDRA_KEYS_DOWN included.
LUMA_API void releaseAllKeys();

}  // namespace platform
