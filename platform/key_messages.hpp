// Key messages: virtual key codes, simulated key presses that queue key
// messages, and the characters that key messages type (a US keyboard layout).
// Which keys are down is the keyboard state of "platform/keyboard_state.hpp";
// headless, nobody types, so tests and scripted sessions press keys here.
#pragma once

#include <cstdint>

#include "lumacore/types.h"
#include "platform/keyboard_state.hpp"
#include "platform/messages.hpp"

namespace platform {

namespace vk {
inline constexpr uint8_t kBack = 0x08;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kClear = 0x0C;
inline constexpr uint8_t kReturn = 0x0D;
inline constexpr uint8_t kShift = kVkShift;
inline constexpr uint8_t kControl = kVkControl;
inline constexpr uint8_t kAlt = kVkAlt;
inline constexpr uint8_t kPause = 0x13;
inline constexpr uint8_t kEscape = 0x1B;
inline constexpr uint8_t kSpace = 0x20;
inline constexpr uint8_t kPageUp = 0x21;
inline constexpr uint8_t kPageDown = 0x22;
inline constexpr uint8_t kEnd = 0x23;
inline constexpr uint8_t kHome = 0x24;
inline constexpr uint8_t kLeft = 0x25;
inline constexpr uint8_t kUp = 0x26;
inline constexpr uint8_t kRight = 0x27;
inline constexpr uint8_t kDown = 0x28;
inline constexpr uint8_t kInsert = 0x2D;
inline constexpr uint8_t kDelete = 0x2E;
// Digits and letters are their upper-case characters: '0' … '9', 'A' … 'Z'.
inline constexpr uint8_t kNumpad0 = 0x60;  // … kNumpad0 + 9
inline constexpr uint8_t kMultiply = 0x6A;
inline constexpr uint8_t kAdd = 0x6B;
inline constexpr uint8_t kSubtract = 0x6D;
inline constexpr uint8_t kDecimal = 0x6E;
inline constexpr uint8_t kDivide = 0x6F;
inline constexpr uint8_t kF1 = 0x70;  // … kF1 + 11 for F12
inline constexpr uint8_t kF10 = kF1 + 9;
inline constexpr uint8_t kF12 = kF1 + 11;
inline constexpr uint8_t kSemicolon = 0xBA;
inline constexpr uint8_t kEquals = 0xBB;
inline constexpr uint8_t kComma = 0xBC;
inline constexpr uint8_t kMinus = 0xBD;
inline constexpr uint8_t kPeriod = 0xBE;
inline constexpr uint8_t kSlash = 0xBF;
inline constexpr uint8_t kBackquote = 0xC0;
inline constexpr uint8_t kLeftBracket = 0xDB;
inline constexpr uint8_t kBackslash = 0xDC;
inline constexpr uint8_t kRightBracket = 0xDD;
inline constexpr uint8_t kQuote = 0xDE;
}  // namespace vk

// Presses or releases a key: updates the state and queues the key message for
// the window (0: the focus window, else the active window). A key that Alt
// modifies (Alt held without Ctrl), Alt itself and F10 give the system key
// messages. False, with nothing changed, when there is no window to take it.
LUMA_API bool pressKey(WindowId window, uint8_t virtualKey);
LUMA_API bool releaseKey(WindowId window, uint8_t virtualKey);

// The character the key types with the keys held now (Shift; Ctrl turns
// letters into the control characters 1 … 26), 0 when it types none.
LUMA_API uint8_t keyCharacter(uint8_t virtualKey);
// For a key-down (system key-down) message, queues the character (system
// character) message it types as the window's very next message. True when a
// character was queued.
LUMA_API bool translateMessage(const Message &message);

}  // namespace platform
