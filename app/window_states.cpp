/*
 * Keeps the placement of the preview and debug windows in a handle held in a global slot.
 * loadWindowStates fills it from the preferences, saveWindowStates measures the open windows into
 * it and writes it back, and SetWindows applies it. statesHandle gates the later reads, so a
 * handle of the wrong size is never copied.
 */
#include "app/window_states.hpp"

#include <cstring>

#include "app/pref_store.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"
#include "platform/windows.hpp"

namespace scendra {
namespace {

// Bit 15 of left or top means a distance back from the far edge.
constexpr int32_t kFromFarEdge = 0x8000;
constexpr int32_t kDistanceMask = 0x7FFF;
constexpr int32_t kOwnSize = -1;

Handle statesHandle() {
  const auto states = reinterpret_cast<Handle>(GetAGlobal(kSlotWindowStates));
  // Only a handle of exactly sizeof(WindowStates) is used, which keeps the fixed-size copies in
  // bounds.
  return states != nullptr && GetHandleSize(states) == sizeof(WindowStates) ? states : nullptr;
}

// A window's state when the preferences have none: the bounds of the 'Rect'
// resource named as its type, shown.
WindowState defaultState(const char *type) {
  WindowState state{};
  // The resource's first 16 bytes fill left, top, right and bottom; a shorter or missing resource
  // leaves them zero.
  if (const Handle rect = GetNamedResource(LUMA_FOURCC('R', 'e', 'c', 't'), type);
      rect != nullptr && GetHandleSize(rect) >= 16)
    std::memcpy(&state, *rect, 16);
  state.shown = 1;
  return state;
}

void measure(FourCC type, WindowState &state) {
  const WindowRef window = GetFirstWind(type);
  if (window == 0) return;
  state.minimised = platform::isMinimized(window) ? 1 : 0;
  // The window is restored before measuring, so the bounds read are its normal ones.
  if (state.minimised) platform::showWindow(window, platform::ShowCommand::Restore);
  const platform::Rect bounds = platform::windowBounds(window);
  state.left = bounds.left;
  state.top = bounds.top;
  // A right of kOwnSize is kept, so that window keeps its own size on the next placement.
  if (state.right != kOwnSize) {
    state.right = bounds.width();
    state.bottom = bounds.height();
  }
}

int32_t position(int32_t value, int32_t farEdge) {
  // With a far edge of 1024, 0x8000 | 200 gives 824, and 50 stays 50.
  return (value & kFromFarEdge) != 0 ? farEdge - (value & kDistanceMask) : value;
}

void place(WindowRef window, const WindowState &state) {
  const platform::Rect client = platform::clientRect(GetMainWnd());
  const platform::Rect old = platform::windowBounds(window);
  const int32_t left = position(state.left, client.right), top = position(state.top, client.bottom);
  // The window is moved first at its current size, FixWindow then adjusts it, and the stored size
  // is applied from the corrected corner.
  platform::setWindowBounds(window, {left, top, left + old.width(), top + old.height()});
  FixWindow(window);
  if (state.right != kOwnSize) {
    const platform::Rect fixed = platform::windowBounds(window);
    platform::setWindowBounds(window, {fixed.left, fixed.top, fixed.left + state.right, fixed.top + state.bottom});
  }
  SendWindowMessage(window, 0, 0, 0, 0, 0);
}

}  // namespace

void loadWindowStates(int32_t file) {
  Handle states = reinterpret_cast<Handle>(GetAGlobal(kSlotWindowStates));
  if (states == nullptr) {
    states = ScNewHandleClear(sizeof(WindowStates));
    if (states == nullptr) return;
    SetAGlobal(kSlotWindowStates, reinterpret_cast<intptr_t>(states));
  }
  // A handle already in the slot with another size is left alone, and nothing is read into it.
  if (statesHandle() == nullptr) return;
  const WindowStates defaults{defaultState("VIEW"), defaultState("DBUG")};
  // The handle is locked while GetPrefItem writes through its dereferenced pointer.
  HLock(states);
  GetPrefItem(file, *states, sizeof(WindowStates), kWindowStatesItem, kWindowStatesNumber, &defaults);
  HUnlock(states);
}

OSErr saveWindowStates(int32_t file) {
  const Handle states = statesHandle();
  if (states == nullptr) return noErr;
  WindowStates record;
  std::memcpy(&record, *states, sizeof record);
  measure(kViewWindowType, record.view);
  measure(kDebugWindowType, record.debug);
  // The measured record goes back into the handle as well as to the preferences.
  std::memcpy(*states, &record, sizeof record);
  return SetPrefItem(file, &record, sizeof record, kWindowStatesItem, kWindowStatesNumber);
}

void SetWindows() {
  const Handle states = statesHandle();
  if (states == nullptr) return;
  WindowStates record;
  std::memcpy(&record, *states, sizeof record);
  const struct {
    FourCC type;
    const WindowState &state;
  } windows[] = {{kViewWindowType, record.view}, {kDebugWindowType, record.debug}};
  // The preview window keeps the place its handler gave it.
  for (const auto &[type, state] : windows) {
    const WindowRef window = GetFirstWind(type);
    if (window != 0 && type != kViewWindowType) place(window, state);
  }
  // Showing comes after all placing; a shown window that is minimised is restored, and then the
  // minimised flag can minimise it again.
  for (const auto &[type, state] : windows) {
    const WindowRef window = GetFirstWind(type);
    if (window == 0) continue;
    if (state.shown) {
      platform::showWindow(window, platform::ShowCommand::Show);
      if (platform::isMinimized(window)) platform::showWindow(window, platform::ShowCommand::Restore);
    }
    if (state.minimised) platform::showWindow(window, platform::ShowCommand::Minimize);
  }
}

}  // namespace scendra
