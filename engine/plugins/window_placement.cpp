// Keeping a new window inside the main frame's client area and off the
// corners of the windows already there (a cascade of 15-pixel steps).
#include <algorithm>

#include "lumacore/handlers.h"
#include "platform/windows.hpp"

namespace {

constexpr platform::Point kHome{12, 45};
constexpr int32_t kCascadeStep = 15;

bool outside(const platform::Rect &client, platform::Point corner) {
  return corner.x < client.left || corner.y < client.top || corner.x > client.right || corner.y > client.bottom;
}

}  // namespace

extern "C" {

void FixWindow(WindowRef window) {
  const WindowRef frame = GetMainWnd();
  const platform::Rect client = platform::clientRect(frame);
  const platform::Rect bounds = platform::windowBounds(window);
  // The caption counts as part of the window: its top must be inside too.
  const int32_t allowance = platform::frameInsets(window).top;
  platform::Point corner{bounds.left, bounds.top};
  const auto checked = [&](platform::Point p) { return platform::Point{p.x, p.y + allowance}; };
  if (outside(client, checked(corner))) corner = kHome;

  const auto siblings = platform::childWindows(frame);
  const auto occupied = [&](platform::Point p) {
    return std::any_of(siblings.begin(), siblings.end(), [&](WindowRef other) {
      const platform::Rect r = platform::windowBounds(other);
      return other != window && r.left == p.x && r.top == p.y;
    });
  };
  for (int32_t wraps = 0; occupied(corner);) {
    corner = {corner.x + kCascadeStep, corner.y + kCascadeStep};
    if (!outside(client, checked(corner))) continue;
    corner = {kHome.x, kHome.y + kCascadeStep * ++wraps};
    // Every column start is taken down to the bottom: stop at home rather
    // than cascade forever.
    if (outside(client, checked(corner))) {
      corner = kHome;
      break;
    }
  }
  platform::setWindowBounds(window, {corner.x, corner.y, corner.x + bounds.width(), corner.y + bounds.height()});
}

}  // extern "C"
