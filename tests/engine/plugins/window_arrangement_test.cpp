/*
 * Tests two window behaviours of the handler host against its frame window. The first is
 * FixWindow, which places a new child inside the frame's client area and away from the top-left
 * corners of the other children. The second is ActivateChildDoc and SendChildToBack, which pick
 * the active child while each child logs the messages it receives. Each placement case resizes the
 * frame, creates its own children and destroys them all before the next case, so no case sees
 * another's windows. Activation messages go through a window procedure into a file-level vector,
 * which the test clears before each step it checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_host.hpp"
#include "lumacore/globals.h"
#include "platform/windows.hpp"

namespace {

using platform::Point;

class WindowArrangement : public handlers_test::HandlerHost {
 protected:
  // Creates a visible child of the frame whose top-left corner is the given point and whose size
  // is 50 by 40. The class name picks the window procedure, which is how the activation test gets
  // a child that logs its messages.
  WindowRef child(Point corner, const char *className = "HandlerTestWindow") {
    platform::WindowCreateParams params;
    params.className = className;
    params.parent = frame;
    params.bounds = {corner.x, corner.y, corner.x + 50, corner.y + 40};
    params.visible = true;
    return platform::createWindow(params);
  }
};

TEST_F(WindowArrangement, FixWindowKeepsANewWindowInsideAndOffOthersCorners) {
  struct Case {
    const char *name;
    Point clientSize;
    std::vector<Point> others;
    Point start, expected;
  };
  // Placement moves in steps of 15 both ways and starts from a home of {12, 45}. In the wrap case,
  // the client area is 100 by 100 and the diagonal from home is taken up to {57, 90}. The next
  // step, {72, 105}, leaves the area, so the search restarts one step lower at {12, 60}. In the
  // last case, every column start lies outside a 30 by 50 area, so the window goes home even
  // though home is taken.
  const std::vector<Case> cases{
      {"a free place is kept", {800, 600}, {{12, 45}}, {300, 200}, {300, 200}},
      {"on another's corner: one step down and right", {800, 600}, {{100, 100}}, {100, 100}, {115, 115}},
      {"every step taken is skipped", {800, 600}, {{100, 100}, {115, 115}}, {100, 100}, {130, 130}},
      {"left of the client area", {800, 600}, {}, {-5, 10}, {12, 45}},
      {"above the client area", {800, 600}, {}, {20, -1}, {12, 45}},
      {"beyond the right edge", {800, 600}, {}, {801, 50}, {12, 45}},
      {"beyond the bottom edge", {800, 600}, {}, {50, 601}, {12, 45}},
      {"leaving the area wraps to the next column start",
       {100, 100},
       {{12, 45}, {27, 60}, {42, 75}, {57, 90}},
       {12, 45},
       {12, 60}},
      {"the second wrap starts one step lower",
       {100, 100},
       {{12, 45}, {27, 60}, {42, 75}, {57, 90}, {12, 60}, {27, 75}, {42, 90}},
       {12, 45},
       {12, 75}},
      {"every column start taken: home",
       {30, 50},
       {{12, 45}},
       {12, 45},
       {12, 45}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The frame is sized before any child exists, because placement is measured against this area.
    platform::setWindowBounds(frame, {0, 0, c.clientSize.x, c.clientSize.y});
    std::vector<WindowRef> others;
    // The other children are created before the window under test, so FixWindow finds them already
    // in place.
    for (const Point p : c.others) others.push_back(child(p));
    const WindowRef window = child(c.start);
    FixWindow(window);
    const platform::Rect bounds = platform::windowBounds(window);
    EXPECT_EQ((Point{bounds.left, bounds.top}), c.expected);
    // Only the position may change: the width stays at the 50 that child gave it.
    EXPECT_EQ(bounds.width(), 50);
    // Each child is destroyed here so that later cases do not find its corner taken.
    for (const WindowRef w : others) platform::destroyWindow(w);
    platform::destroyWindow(window);
  }
}

// Filled by recordActivation as "title event" strings. The test clears it so that only the
// messages of the step being checked remain.
std::vector<std::string> received;

// Logs only the five message codes listed and ignores all others. Every message still goes to the
// default procedure, so the window behaves normally.
intptr_t recordActivation(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  const std::string who = platform::windowTitle(window);
  switch (code) {
    case 0x86: received.push_back(who + " frame " + std::to_string(wparam)); break;
    case platform::msg::kActivate: received.push_back(who + " activate"); break;
    case 0x85: received.push_back(who + " paint frame"); break;
    case platform::msg::kSetFocus: received.push_back(who + " focus"); break;
    case platform::msg::kKillFocus: received.push_back(who + " lose focus"); break;
  }
  return platform::defaultWindowProc(window, code, wparam, lparam);
}

TEST_F(WindowArrangement, ActivatingAChildTellsTheOldAndTheNewOne) {
  // The class is registered only if it is missing, so running the test again in the same process
  // does not register it twice.
  if (!platform::isClassRegistered("ActivationRecorder")) {
    platform::registerClass({"ActivationRecorder", recordActivation});
  }
  const WindowRef a = child({10, 50}, "ActivationRecorder");
  const WindowRef b = child({20, 60}, "ActivationRecorder");
  platform::setWindowTitle(a, "A");
  platform::setWindowTitle(b, "B");
  // Cleared after creating and titling the children, so messages from those steps stay out of the
  // expected list.
  received.clear();

  ActivateChildDoc(a);
  EXPECT_EQ(platform::topChild(frame), a);
  ActivateChildDoc(b);
  // A gets its full activation first. When B is activated, A's frame message with 0 comes before
  // any of B's messages, and focus leaves A only just before B takes it.
  EXPECT_EQ(received, (std::vector<std::string>{"A frame 1", "A activate", "A paint frame", "A focus", "A frame 0",
                                                "B frame 1", "B activate", "B paint frame", "A lose focus",
                                                "B focus"}));
  // The active child is also kept in a global slot, as the window's integer value.
  EXPECT_EQ(GetAGlobal(kSlotActiveChild), static_cast<intptr_t>(b));

  // Activating the active child again changes nothing but the direct-dispatch flag.
  received.clear();
  // The flag is set first, so the test can show that a repeated activation clears it.
  SetAGlobal(kSlotDispatchDirectly, 1);
  ActivateChildDoc(b);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(GetAGlobal(kSlotDispatchDirectly), 0);

  // Sending the top child back activates the one now on top.
  SendChildToBack(b);
  EXPECT_EQ(platform::topChild(frame), a);
  EXPECT_EQ(GetAGlobal(kSlotActiveChild), static_cast<intptr_t>(a));
  platform::destroyWindow(a);
  platform::destroyWindow(b);
}

}  // namespace
