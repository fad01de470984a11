// Activation among the main frame's child windows. The active child is kept
// in slot 227; the window system's own activation covers top-level windows
// only, so children are told by message.
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "platform/message_queue.hpp"
#include "platform/windows.hpp"

namespace {

// The frame of a child window turns active (wparam 1) or inactive (0).
constexpr uint32_t kNonClientActivate = 0x86;
// The frame of a child window is to be drawn again.
constexpr uint32_t kNonClientPaint = 0x85;

}  // namespace

extern "C" {

WindowRef FindFront(void) {
  const auto children = platform::childWindows(GetMainWnd());
  for (const WindowRef child : children) {
    if (platform::isVisible(child) && HasScendraWindowData(child)) return child;
  }
  return children.empty() ? 0 : children.back();
}

void ActivateChildDoc(WindowRef window) {
  const auto active = static_cast<WindowRef>(GetAGlobal(kSlotActiveChild));
  if (window != 0 && window != active) {
    if (active != 0) {
      platform::sendMessage(active, kNonClientActivate, 0, 0);
      SetAGlobal(kSlotActiveChild, 0);
    }
    platform::bringToTop(window);
    platform::sendMessage(window, kNonClientActivate, 1, 0);
    platform::sendMessage(window, platform::msg::kActivate, platform::makeParam(platform::kActive, 0), active);
    platform::sendMessage(window, kNonClientPaint, 0, 0);
    platform::setFocus(window);
    SetAGlobal(kSlotActiveChild, window);
  }
  SetAGlobal(kSlotDispatchDirectly, 0);
}

void ActivateTopChildDoc(void) { ActivateChildDoc(FindFront()); }

void BringToFront(WindowRef window) { ActivateChildDoc(window); }

void SendChildToBack(WindowRef window) {
  platform::sendToBottom(window);
  ActivateChildDoc(platform::topChild(GetMainWnd()));
}

void BringLastChildToFront(void) {
  const auto children = platform::childWindows(GetMainWnd());
  if (!children.empty()) ActivateChildDoc(children.back());
}

}  // extern "C"
