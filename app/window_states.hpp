// The window states the preferences keep for the preview ('VIEW') and debug
// ('DBUG') windows: item 'SkPf' 1001, held in global slot 213.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/types.h"

namespace scendra {

#pragma pack(push, 1)
// Left and top are in the main frame's client area; a value with bit 15 set
// counts back from its right or bottom edge by the value's low 15 bits.
// Right and bottom hold the width and height, frame included; right -1
// keeps the window's own size.
struct WindowState {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  uint8_t shown;
  uint8_t minimised;
};
struct WindowStates {
  WindowState view;
  WindowState debug;
};
#pragma pack(pop)
static_assert(sizeof(WindowState) == 18 && offsetof(WindowState, shown) == 16 && offsetof(WindowState, minimised) == 17);
static_assert(sizeof(WindowStates) == 36 && offsetof(WindowStates, debug) == 18);

inline constexpr FourCC kWindowStatesItem = LUMA_FOURCC('S', 'k', 'P', 'f');
inline constexpr int16_t kWindowStatesNumber = 1001;
inline constexpr FourCC kViewWindowType = LUMA_FOURCC('V', 'I', 'E', 'W');
inline constexpr FourCC kDebugWindowType = LUMA_FOURCC('D', 'B', 'U', 'G');

// Reads the record into slot 213 (made when empty). A missing record is
// taken from the engine's 'Rect' resources named "VIEW" and "DBUG", shown,
// and stored.
void loadWindowStates(int32_t file);
// Measures each of the two windows that exists (a minimised one is restored
// to be measured) into the record and stores it.
OSErr saveWindowStates(int32_t file);
// Places the windows of the record that exist: the debug window is moved,
// kept inside the main frame, sized and sent message 0; then each is shown
// when its shown flag is set and minimised when its minimised flag is set.
void SetWindows();

}  // namespace scendra
