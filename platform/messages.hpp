// The vocabulary of the in-process window system: window ids, geometry, the
// message record and the message codes that the window system itself sends or
// that the program's window procedures answer.
#pragma once

#include <cstdint>

namespace platform {

// Windows are named by 32-bit ids issued by the window registry; 0 is none.
using WindowId = uint32_t;

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point &, const Point &) = default;
};

// Left, top, right, bottom; a window's bounds are in its parent's client
// coordinates (screen coordinates for a top-level window).
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  friend bool operator==(const Rect &, const Rect &) = default;
};

// The non-client frame (border and caption) around a window's client area.
struct Insets {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const Insets &, const Insets &) = default;
};

// One message as it sits in a queue. The parameters are pointer-sized so that
// an address fits in either of them.
struct Message {
  WindowId window = 0;  // 0: a message for the thread itself
  uint32_t code = 0;
  intptr_t wparam = 0;
  intptr_t lparam = 0;
  uint32_t time = 0;  // messageTime() when the message was queued or made
};

// Two 16-bit halves packed into a message parameter, low half first.
constexpr intptr_t makeParam(uint16_t low, uint16_t high) {
  return static_cast<intptr_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
constexpr uint16_t lowWord(intptr_t param) { return static_cast<uint16_t>(param & 0xFFFF); }
constexpr uint16_t highWord(intptr_t param) { return static_cast<uint16_t>((param >> 16) & 0xFFFF); }

namespace msg {
inline constexpr uint32_t kCreate = 1;    // lparam: the creation argument; answer -1 refuses
inline constexpr uint32_t kDestroy = 2;   // the window is going; its children still exist
inline constexpr uint32_t kMove = 3;      // lparam: makeParam(left, top) of the new bounds
inline constexpr uint32_t kSize = 5;      // wparam: kSizeRestored or kSizeMinimized; lparam: client size
inline constexpr uint32_t kActivate = 6;  // wparam: makeParam(kInactive/kActive, minimised); lparam: the other window
inline constexpr uint32_t kSetFocus = 7;  // wparam: the window that lost the focus
inline constexpr uint32_t kKillFocus = 8; // wparam: the window that gains the focus
inline constexpr uint32_t kEnable = 10;   // wparam: 1 enabled, 0 disabled
inline constexpr uint32_t kClose = 16;    // a request to close; the default procedure destroys
inline constexpr uint32_t kQueryEndSession = 17;
inline constexpr uint32_t kQuit = 18;  // wparam: the exit code; ends getMessage
inline constexpr uint32_t kQueryOpen = 19;
inline constexpr uint32_t kShowWindow = 24;  // wparam: 1 shown, 0 hidden
inline constexpr uint32_t kActivateApp = 28;
inline constexpr uint32_t kSetCursor = 32;
inline constexpr uint32_t kCompacting = 65;  // the system is low on memory
inline constexpr uint32_t kKeyDown = 256;    // wparam: virtual key; lparam: key flags below
inline constexpr uint32_t kKeyUp = 257;
inline constexpr uint32_t kChar = 258;  // wparam: the character
inline constexpr uint32_t kSysKeyDown = 260;  // a key pressed while Alt is held, or Alt or F10 itself
inline constexpr uint32_t kSysKeyUp = 261;
inline constexpr uint32_t kSysChar = 262;
inline constexpr uint32_t kCommand = 273;     // wparam: makeParam(command, source); lparam: 0
inline constexpr uint32_t kSysCommand = 274;  // wparam: a system command below; lparam: a character
inline constexpr uint32_t kTimer = 275;       // wparam: the timer id
inline constexpr uint32_t kInitMenu = 278;    // a menu is about to open
inline constexpr uint32_t kLeftButtonDown = 513;
inline constexpr uint32_t kLeftButtonDoubleClick = 515;
inline constexpr uint32_t kExitMenuLoop = 530;
inline constexpr uint32_t kEnterSizeMove = 561;
inline constexpr uint32_t kExitSizeMove = 562;
inline constexpr uint32_t kDropFiles = 563;
inline constexpr uint32_t kQueryNewPalette = 783;
inline constexpr uint32_t kPaletteChanged = 785;
inline constexpr uint32_t kThemeChanged = 794;
inline constexpr uint32_t kDeviceControlNotify = 953;
inline constexpr uint32_t kUser = 0x400;  // first code free for the program's own messages
// registerMessage() hands out codes from this range.
inline constexpr uint32_t kFirstRegistered = 0xC000;
inline constexpr uint32_t kLastRegistered = 0xFFFF;
}  // namespace msg

// kSize wparam.
inline constexpr intptr_t kSizeRestored = 0;
inline constexpr intptr_t kSizeMinimized = 1;
// kActivate state (low half of wparam).
inline constexpr uint16_t kInactive = 0;
inline constexpr uint16_t kActive = 1;
// kCommand source (high half of wparam); anything above is a control's notification.
inline constexpr uint16_t kFromMenu = 0;
inline constexpr uint16_t kFromAccelerator = 1;
// kSysCommand commands.
inline constexpr intptr_t kSysMinimize = 0xF020;
inline constexpr intptr_t kSysClose = 0xF060;
inline constexpr intptr_t kSysKeyMenu = 0xF100;  // open a window menu from the keyboard
inline constexpr intptr_t kSysRestore = 0xF120;
// Key message lparam: the repeat count in the low 16 bits and these flags.
inline constexpr intptr_t kKeyAltHeld = intptr_t{1} << 29;
inline constexpr intptr_t kKeyWasDown = intptr_t{1} << 30;
inline constexpr intptr_t kKeyReleased = intptr_t{1} << 31;

}  // namespace platform
