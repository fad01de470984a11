/*
 * Simulates the keyboard. pressKey and releaseKey update the shared key state and post a key or
 * system-key message to a chosen window, and translateMessage turns a key-down message into the
 * character message it types. keyCharacter maps a virtual key to a character from the current
 * Shift and Ctrl state, using a US layout. Inside queueKey the flags are read from the state
 * before setKeyDown changes it, so they describe the key as it was before this event.
 */
#include "platform/key_messages.hpp"

#include <array>
#include <string_view>

#include "platform/message_queue.hpp"
#include "platform/window_registry.hpp"
#include "platform/windows.hpp"

namespace platform {

namespace {

// Punctuation keys of the US layout: the key, its character, and with Shift.
struct PunctuationKey {
  uint8_t key;
  char plain;
  char shifted;
};
// Searched linearly by keyCharacter, only after the letter, digit, numpad and named-key cases.
constexpr std::array<PunctuationKey, 11> kPunctuation{{
    {vk::kSemicolon, ';', ':'},
    {vk::kEquals, '=', '+'},
    {vk::kComma, ',', '<'},
    {vk::kMinus, '-', '_'},
    {vk::kPeriod, '.', '>'},
    {vk::kSlash, '/', '?'},
    {vk::kBackquote, '`', '~'},
    {vk::kLeftBracket, '[', '{'},
    {vk::kBackslash, '\\', '|'},
    {vk::kRightBracket, ']', '}'},
    {vk::kQuote, '\'', '"'},
}};
// Indexed by digit: Shift with '1' reads kShiftedDigits[1], which is '!'.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

// Alt turns a key into a system key unless Ctrl is held as well (Ctrl+Alt
// types characters on many layouts); Ctrl itself counts as held, so that its
// press and release are both ordinary key messages.
bool isSystemKey(uint8_t virtualKey) {
  if (virtualKey == vk::kAlt || virtualKey == vk::kF10) return true;
  // Example: with Alt down, 'A' is a system key, but with Ctrl also held it is not. Ctrl itself is
  // excluded, so its messages stay ordinary while Alt is held.
  return keyDown(vk::kAlt) && !keyDown(vk::kControl) && virtualKey != vk::kControl;
}

WindowId keyTarget(WindowId window) {
  // An explicit window that no longer exists gives 0 instead of falling back to the focus window.
  if (window) return isWindow(window) ? window : 0;
  if (WindowId focus = focusWindow()) return focus;
  return activeWindow();
}

bool queueKey(WindowId window, uint8_t virtualKey, bool down) {
  const WindowId target = keyTarget(window);
  if (!target) return false;
  const bool system = isSystemKey(virtualKey);
  intptr_t flags = 1;  // repeat count
  // Alt's own press carries the Alt bit even though setKeyDown has not yet marked it down.
  if (keyDown(vk::kAlt) || virtualKey == vk::kAlt) flags |= kKeyAltHeld;
  // Read before setKeyDown below, so a repeated press of a held key, and any release of a pressed
  // key, carries the was-down bit.
  if (keyDown(virtualKey)) flags |= kKeyWasDown;
  if (!down) flags |= kKeyReleased;
  setKeyDown(virtualKey, down);
  const uint32_t code = down ? (system ? msg::kSysKeyDown : msg::kKeyDown) : (system ? msg::kSysKeyUp : msg::kKeyUp);
  return postMessage(target, code, virtualKey, flags);
}

}  // namespace

bool pressKey(WindowId window, uint8_t virtualKey) { return queueKey(window, virtualKey, true); }

bool releaseKey(WindowId window, uint8_t virtualKey) { return queueKey(window, virtualKey, false); }

uint8_t keyCharacter(uint8_t virtualKey) {
  const bool shift = keyDown(vk::kShift);
  const bool isLetter = virtualKey >= 'A' && virtualKey <= 'Z';
  // Ctrl takes precedence over Shift: Ctrl with 'C' gives 3, and Ctrl with any non-letter types
  // nothing.
  if (keyDown(vk::kControl)) return isLetter ? static_cast<uint8_t>(virtualKey - 'A' + 1) : 0;
  if (isLetter) return static_cast<uint8_t>(shift ? virtualKey : virtualKey - 'A' + 'a');
  if (virtualKey >= '0' && virtualKey <= '9')
    return static_cast<uint8_t>(shift ? kShiftedDigits[virtualKey - '0'] : virtualKey);
  // Numpad digits ignore Shift.
  if (virtualKey >= vk::kNumpad0 && virtualKey <= vk::kNumpad0 + 9)
    return static_cast<uint8_t>('0' + (virtualKey - vk::kNumpad0));
  switch (virtualKey) {
    case vk::kSpace:
      return ' ';
    case vk::kReturn:
      return '\r';
    case vk::kTab:
      return '\t';
    case vk::kBack:
      return '\b';
    case vk::kEscape:
      return 0x1B;
    case vk::kMultiply:
      return '*';
    case vk::kAdd:
      return '+';
    case vk::kSubtract:
      return '-';
    case vk::kDecimal:
      return '.';
    case vk::kDivide:
      return '/';
    default:
      break;
  }
  for (const PunctuationKey &key : kPunctuation)
    if (key.key == virtualKey) return static_cast<uint8_t>(shift ? key.shifted : key.plain);
  return 0;
}

bool translateMessage(const Message &message) {
  uint32_t code = 0;
  if (message.code == msg::kKeyDown)
    code = msg::kChar;
  else if (message.code == msg::kSysKeyDown)
    code = msg::kSysChar;
  else
    return false;
  // Only the low byte of wparam is taken as the virtual key.
  const uint8_t character = keyCharacter(static_cast<uint8_t>(message.wparam & 0xFF));
  if (character == 0) return false;
  std::lock_guard lock(detail::state().mutex);
  // The key message's lparam flags are copied onto the character message, which is queued while
  // the queue state's mutex is held.
  return detail::enqueue(Message{message.window, code, character, message.lparam, messageTime()}, true);
}

}  // namespace platform
