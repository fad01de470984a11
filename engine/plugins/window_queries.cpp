// Finding and counting handler windows among the main frame's children.
#include <algorithm>
#include <array>

#include "engine/plugins/window_counts.hpp"
#include "lumacore/globals.h"
#include "platform/windows.hpp"

namespace {

// Tool and viewer kinds that do not count toward the open-window limit.
constexpr std::array kUncountedTypes{
    LUMA_FOURCC('C', 'O', 'M', 'P'), LUMA_FOURCC('F', 'A', 'S', 'T'), LUMA_FOURCC('F', 'X', '_', '_'),
    LUMA_FOURCC('M', 'I', 'X', 'R'), LUMA_FOURCC('S', 'T', 'A', 'T'), LUMA_FOURCC('T', 'R', 'I', 'M'),
    LUMA_FOURCC('V', 'I', 'E', 'W')};

// Returns the first window, in the list's order, whose window data has the type, else 0; windows
// without data report type 0.
WindowRef firstOfType(const std::vector<platform::WindowId> &windows, FourCC type) {
  const auto found =
      std::find_if(windows.begin(), windows.end(), [type](WindowRef w) { return luma::windowType(w) == type; });
  return found == windows.end() ? 0 : *found;
}

}  // namespace

extern "C" {

WindowRef GetMainWnd(void) { return static_cast<WindowRef>(GetAGlobal(kSlotMainFrame)); }
intptr_t GetAppInst(void) { return GetAGlobal(kSlotProgramModule); }
intptr_t GetResInst(void) { return GetAGlobal(kSlotEngineResFile); }

// Looks in this order: the main frame itself, the counted single window of the type, the frame's
// children, then the frame's siblings. With no frame, only the counted entry is tried.
WindowRef GetFirstWind(FourCC type) {
  const WindowRef frame = GetMainWnd();
  if (frame != 0 && luma::windowType(frame) == type) return frame;
  if (const WindowRef single = luma::countedSingleWindow(type); single != 0) return single;
  if (frame == 0) return 0;
  if (const WindowRef child = firstOfType(platform::childWindows(frame), type); child != 0) return child;
  // Floating windows are the main frame's siblings.
  return firstOfType(platform::childWindows(platform::parentWindow(frame)), type);
}

// Counts only children that carry window data, leaves out the tool and viewer types listed above,
// and narrows the total to int16_t.
int16_t CountWindows(void) {
  const auto children = platform::childWindows(GetMainWnd());
  return static_cast<int16_t>(std::count_if(children.begin(), children.end(), [](WindowRef w) {
    const FourCC type = luma::windowType(w);
    return type != 0 && std::find(kUncountedTypes.begin(), kUncountedTypes.end(), type) == kUncountedTypes.end();
  }));
}

// Type 0 counts the children that have no window data, since windowType reports 0 for them.
int16_t CountTypeWindows(FourCC type) {
  const auto children = platform::childWindows(GetMainWnd());
  return static_cast<int16_t>(
      std::count_if(children.begin(), children.end(), [type](WindowRef w) { return luma::windowType(w) == type; }));
}

}  // extern "C"
