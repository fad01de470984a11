/*
 * Tests the window layer's in-process model: class registration, creation, the parent/child tree
 * and z-order, destruction order, state and bounds, attributes, activation, focus and the default
 * procedure. Each test registers a class through RecordingClass, which logs the messages its
 * windows receive. received() returns that log, optionally filtered by window and message codes,
 * and clear() empties it so checks see only messages sent after setup. The id 0xFFFF'FFF0 is used
 * as one that matches no window or menu.
 */
#include "platform/windows.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/menus.hpp"
#include "platform/message_queue.hpp"
#include "tests/platform/window_test_support.hpp"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Received;
using testing::RecordingClass;

// Class names compare without case, so "test.classes" collides with "Test.Classes", and an empty
// name or a missing procedure is refused. A class cannot be unregistered while a window uses it,
// only after that window is destroyed.
TEST(WindowClasses, NamesAreUniqueWithoutCaseAndStayWhileWindowsUseThem) {
  RecordingClass windows("Test.Classes");
  EXPECT_TRUE(isClassRegistered("TEST.CLASSES"));
  EXPECT_FALSE(registerClass({"test.classes", defaultWindowProc}));
  EXPECT_FALSE(registerClass({"", defaultWindowProc}));
  EXPECT_FALSE(registerClass({"Test.NoProcedure", {}}));

  const WindowId w = windows.create();
  EXPECT_FALSE(unregisterClass("Test.Classes"));
  ASSERT_TRUE(destroyWindow(w));
  EXPECT_TRUE(unregisterClass("test.CLASSES"));
  EXPECT_FALSE(isClassRegistered("Test.Classes"));
  EXPECT_TRUE(registerClass({"Test.Classes", defaultWindowProc}));  // for the recorder to remove
}

// The procedure returns a value only for kCreate with lparam 99; the create argument arrives as
// kCreate's lparam. So the window made with 42 is created, while the one made with 99 is refused
// and create returns 0.
TEST(WindowCreation, HandsTheArgumentToTheProcedureAndHonoursARefusal) {
  RecordingClass refusing("Test.Refusing", [](WindowId, uint32_t code, intptr_t, intptr_t lparam) {
    return code == msg::kCreate && lparam == 99 ? std::optional<intptr_t>(-1) : std::nullopt;
  });
  WindowCreateParams params;
  params.createArgument = 42;
  const WindowId made = refusing.create(params);
  ASSERT_NE(made, 0u);
  EXPECT_EQ(refusing.received().front(), (Received{made, msg::kCreate, 0, 42}));

  params.createArgument = 99;
  refusing.clear();
  EXPECT_EQ(refusing.create(params), 0u);
  // The refused window was torn down like any other.
  ASSERT_EQ(refusing.received().size(), 2u);
  EXPECT_EQ(refusing.received()[1].code, msg::kDestroy);
  EXPECT_FALSE(isWindow(refusing.received()[1].window));
}

// Each row must make createWindow return 0: an unregistered class, a parent or owner id that
// matches no window, an owner that is itself a child, or a child given an owner.
TEST(WindowCreation, RefusesUnknownClassesParentsAndOwners) {
  RecordingClass windows("Test.Refusals");
  const WindowId top = windows.create();
  const WindowId child = windows.createChild(top);
  struct Case {
    const char *what;
    WindowCreateParams params;
  };
  const Case cases[] = {
      {"unknown class", {.className = "Test.NoSuchClass"}},
      {"unknown parent", {.className = windows.name(), .parent = 0xFFFF'FFF0}},
      {"unknown owner", {.className = windows.name(), .owner = 0xFFFF'FFF0}},
      {"a child as owner", {.className = windows.name(), .owner = child}},
      {"a child with an owner", {.className = windows.name(), .parent = top, .owner = top}},
  };
  for (const Case &c : cases) EXPECT_EQ(createWindow(c.params), 0u) << c.what;
}

// childWindows lists the top child first, and new children go on top, so a, b, c created in that
// order read c, b, a. bringToTop moves a to the front and sendToBottom moves c to the back.
// isDescendant is strict: a window is not its own descendant.
TEST(WindowTree, KeepsSiblingsInZOrderAndKnowsDescendants) {
  RecordingClass windows("Test.Tree");
  const WindowId frame = windows.create();
  const WindowId a = windows.createChild(frame, "a");
  const WindowId b = windows.createChild(frame, "b");
  const WindowId c = windows.createChild(frame, "c");
  const WindowId grandchild = windows.createChild(b);

  EXPECT_THAT(childWindows(frame), ElementsAre(c, b, a));  // newest on top
  EXPECT_EQ(topChild(frame), c);
  EXPECT_EQ(parentWindow(grandchild), b);
  EXPECT_TRUE(bringToTop(a));
  EXPECT_THAT(childWindows(frame), ElementsAre(a, c, b));
  EXPECT_TRUE(sendToBottom(c));
  EXPECT_THAT(childWindows(frame), ElementsAre(a, b, c));

  EXPECT_TRUE(isDescendant(frame, grandchild));
  EXPECT_TRUE(isDescendant(b, grandchild));
  EXPECT_FALSE(isDescendant(a, grandchild));
  EXPECT_FALSE(isDescendant(grandchild, grandchild));
  EXPECT_FALSE(isDescendant(grandchild, frame));
}

// Only top-level windows are searched, with the class matched without case and the title matched
// exactly. Without a title, the match highest in z-order wins, here the newer one, and a class
// given only as a prefix, "Test.FindMain", matches nothing.
TEST(WindowTree, FindsTopLevelWindowsByClassWithoutCaseAndByExactTitle) {
  RecordingClass windows("Test.FindMain32");
  const WindowId older = windows.create({.title = "Korrim Scendra"});
  const WindowId newer = windows.create({.title = "Other"});
  windows.createChild(newer, "Child");

  EXPECT_EQ(findWindow("test.findmain32"), newer);  // the top one in z-order
  EXPECT_EQ(findWindow("Test.FindMain32", "Korrim Scendra"), older);
  EXPECT_EQ(findWindow("Test.FindMain32", "korrim scendra"), 0u);
  EXPECT_EQ(findWindow("Test.FindMain32", "Child"), 0u);  // children are not searched
  EXPECT_EQ(findWindow("Test.FindMain"), 0u);
}

// After the destroy, the unrelated top-level window survives and frame leaves the top-level list.
// Frame's properties go with it, and a second destroy fails because the id is no longer known.
TEST(WindowDestruction, GoesOwnedWindowsFirstThenTheWindowThenItsChildren) {
  RecordingClass windows("Test.Destroy");
  const WindowId frame = windows.create();
  const WindowId popup = windows.create({.owner = frame});
  const WindowId child = windows.createChild(frame);
  const WindowId grandchild = windows.createChild(child);
  const WindowId other = windows.create();
  // The property lets the test check below that properties do not outlive their window.
  setProperty(frame, "WREFHI", 0x1234);
  windows.clear();

  ASSERT_TRUE(destroyWindow(frame));
  EXPECT_THAT(windows.received(), ElementsAre(Received{popup, msg::kDestroy, 0, 0}, Received{frame, msg::kDestroy, 0, 0},
                                              Received{child, msg::kDestroy, 0, 0},
                                              Received{grandchild, msg::kDestroy, 0, 0}));
  for (WindowId gone : {frame, popup, child, grandchild}) EXPECT_FALSE(isWindow(gone));
  EXPECT_THAT(childWindows(0), ::testing::Not(::testing::Contains(frame)));
  EXPECT_TRUE(isWindow(other));
  EXPECT_EQ(property(frame, "WREFHI"), std::nullopt);
  EXPECT_FALSE(destroyWindow(frame));
}

// A destroyWindow call made from the window's own kDestroy handling returns true without sending
// kDestroy again, so the log holds exactly one.
TEST(WindowDestruction, AProcedureMayDestroyItsWindowAgainWhileItGoes) {
  RecordingClass windows("Test.Reentrant", [](WindowId w, uint32_t code, intptr_t, intptr_t) -> std::optional<intptr_t> {
    if (code == msg::kDestroy) {
      EXPECT_TRUE(destroyWindow(w));  // already going: reported as done
    }
    return std::nullopt;
  });
  const WindowId w = windows.create();
  windows.clear();
  EXPECT_TRUE(destroyWindow(w));
  EXPECT_EQ(windows.received(w, {msg::kDestroy}).size(), 1u);
  EXPECT_FALSE(isWindow(w));
}

// The join completes before the check, so destroyed is written by the other thread before it is
// read here.
TEST(WindowDestruction, OnlyTheWindowsOwnThreadMayDestroyIt) {
  RecordingClass windows("Test.ForeignDestroy");
  const WindowId w = windows.create();
  bool destroyed = true;
  std::thread([&] { destroyed = destroyWindow(w); }).join();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(isWindow(w));
}

// setWindowMenu refuses an unknown menu id. Destroying the window destroys its menu bar and the
// bar's submenu with it.
TEST(WindowDestruction, TakesTheMenuBarWithIt) {
  RecordingClass windows("Test.MenuBar");
  const WindowId w = windows.create();
  const MenuId bar = createMenu();
  const MenuId file = createMenu();
  ASSERT_TRUE(appendMenuItem(bar, {.text = "&File", .submenu = file}));
  ASSERT_TRUE(setWindowMenu(w, bar));
  EXPECT_EQ(windowMenu(w), bar);
  EXPECT_FALSE(setWindowMenu(w, 0xFFFF'FFF0));

  destroyWindow(w);
  EXPECT_FALSE(isMenu(bar));
  EXPECT_FALSE(isMenu(file));
}

// Both windows belong to the thread that created them; once it has ended they are gone and no
// kDestroy was logged for either.
TEST(WindowsGoneWithTheirThread, AreRemovedWithoutMessages) {
  RecordingClass windows("Test.ThreadEnd");
  WindowId parent = 0;
  WindowId child = 0;
  std::thread([&] {
    parent = windows.create();
    child = windows.createChild(parent);
  }).join();
  EXPECT_FALSE(isWindow(parent));
  EXPECT_FALSE(isWindow(child));
  EXPECT_THAT(windows.received(parent, {msg::kDestroy}), IsEmpty());
}

// showWindow returns false only for the first call, made while the window was hidden. Only real
// changes send messages: Minimize sends kShowWindow 1 and a minimized kSize, and Hide sends
// kShowWindow 0. Restore sends kSize with the client size: bounds 100 by 50 less frame 2+2 and
// 18+2 give 96 by 30.
TEST(WindowState, ShowingAndMinimisingReportOnlyChanges) {
  RecordingClass windows("Test.Show");
  const WindowId w = windows.create({.bounds = {10, 20, 110, 70}, .frame = {2, 18, 2, 2}});
  const std::vector<uint32_t> codes{msg::kShowWindow, msg::kSize};
  windows.clear();

  EXPECT_FALSE(showWindow(w, ShowCommand::Minimize));
  EXPECT_TRUE(isVisible(w));
  EXPECT_TRUE(isMinimized(w));
  EXPECT_TRUE(showWindow(w, ShowCommand::Show));  // already shown and minimised: nothing to say
  EXPECT_TRUE(showWindow(w, ShowCommand::Restore));
  EXPECT_FALSE(isMinimized(w));
  EXPECT_TRUE(showWindow(w, ShowCommand::Hide));
  EXPECT_FALSE(isVisible(w));
  EXPECT_THAT(windows.received(w, codes),
              ElementsAre(Received{w, msg::kShowWindow, 1, 0}, Received{w, msg::kSize, kSizeMinimized, 0},
                          Received{w, msg::kSize, kSizeRestored, makeParam(96, 30)},
                          Received{w, msg::kShowWindow, 0, 0}));
}

// Bounds and insets are both left, top, right, bottom, so {0,0,100,50} less {4,20,4,4} leaves a 92
// by 26 client. A move sends only kMove with the new top-left, and a resize sends only kSize with
// the client size, 200-8 by 26 = 192 by 26.
TEST(WindowState, BoundsReportMovesAndClientSizesSeparately) {
  RecordingClass windows("Test.Bounds");
  const WindowId w = windows.create({.bounds = {0, 0, 100, 50}, .frame = {4, 20, 4, 4}});
  EXPECT_EQ(clientRect(w), (Rect{0, 0, 92, 26}));
  EXPECT_EQ(frameInsets(w), (Insets{4, 20, 4, 4}));
  windows.clear();

  setWindowBounds(w, {12, 45, 112, 95});  // moved only
  setWindowBounds(w, {12, 45, 212, 95});  // resized only
  setWindowBounds(w, {12, 45, 212, 95});  // nothing
  EXPECT_THAT(windows.received(w, {msg::kMove, msg::kSize}),
              ElementsAre(Received{w, msg::kMove, 0, makeParam(12, 45)},
                          Received{w, msg::kSize, kSizeRestored, makeParam(192, 26)}));
  EXPECT_EQ(windowBounds(w), (Rect{12, 45, 212, 95}));

  // A frame larger than the window leaves an empty client area.
  const WindowId tiny = windows.create({.bounds = {0, 0, 5, 5}, .frame = {4, 20, 4, 4}});
  // Both 5-4-4 and 5-20-4 are negative; the client rect is clamped to empty instead.
  EXPECT_EQ(clientRect(tiny), (Rect{0, 0, 0, 0}));
}

// enableWindow returns whether the window was enabled before the call, and sends kEnable with the
// new state only on a change, so disabling twice sends one message.
TEST(WindowState, EnablingReturnsThePreviousStateAndReportsChanges) {
  RecordingClass windows("Test.Enable");
  const WindowId w = windows.create();
  windows.clear();
  EXPECT_TRUE(enableWindow(w, false));
  EXPECT_FALSE(isEnabled(w));
  EXPECT_FALSE(enableWindow(w, false));
  EXPECT_FALSE(enableWindow(w, true));
  EXPECT_THAT(windows.received(w, {msg::kEnable}),
              ElementsAre(Received{w, msg::kEnable, 0, 0}, Received{w, msg::kEnable, 1, 0}));
}

// Every query on an unknown id returns an empty, zero or false value, and every setter reports
// failure.
TEST(WindowAttributes, ReadAsEmptyForAWindowThatDoesNotExist) {
  constexpr WindowId kGone = 0xFFFF'FFF0;
  EXPECT_EQ(className(kGone), "");
  EXPECT_EQ(windowTitle(kGone), "");
  EXPECT_EQ(windowBounds(kGone), Rect{});
  EXPECT_FALSE(isVisible(kGone));
  EXPECT_FALSE(isEnabled(kGone));
  EXPECT_FALSE(setWindowTitle(kGone, "x"));
  EXPECT_FALSE(setProperty(kGone, "WREFHI", 1));
  EXPECT_FALSE(showWindow(kGone, ShowCommand::Show));
  EXPECT_THAT(childWindows(kGone), IsEmpty());
}

TEST(WindowAttributes, TitleStyleAndProperties) {
  RecordingClass windows("Test.Attributes");
  const WindowId w = windows.create({.title = "Project", .style = kStyleModalFrame});
  EXPECT_EQ(className(w), "Test.Attributes");
  EXPECT_EQ(windowTitle(w), "Project");
  EXPECT_TRUE(setWindowTitle(w, "Project 2"));
  EXPECT_EQ(windowTitle(w), "Project 2");
  EXPECT_EQ(windowStyle(w) & kStyleModalFrame, kStyleModalFrame);
  EXPECT_TRUE(setWindowStyle(w, 0));
  EXPECT_EQ(windowStyle(w), 0u);

  // A property may hold 0 and still be there; names are exact.
  EXPECT_TRUE(setProperty(w, "WREFHI", 0));
  EXPECT_EQ(property(w, "WREFHI"), intptr_t{0});
  EXPECT_EQ(property(w, "wrefhi"), std::nullopt);
  const intptr_t address = reinterpret_cast<intptr_t>(&windows);  // full 64-bit values survive
  EXPECT_TRUE(setProperty(w, "DREFHI", address));
  EXPECT_EQ(property(w, "DREFHI"), address);
  EXPECT_EQ(removeProperty(w, "DREFHI"), address);
  EXPECT_EQ(property(w, "DREFHI"), std::nullopt);
  EXPECT_EQ(removeProperty(w, "DREFHI"), std::nullopt);
}

// The old window gets kActivate first, with kInactive and the new window's id; then the new one
// gets kActive and the old window's id, and it rises to the top. The 1 in first's wparam matches
// first having been minimised, with 0 for second. A child cannot be activated, and activating 0
// clears the active window.
TEST(Activation, DeactivatesTheOldWindowThenActivatesTheNewOneOnTop) {
  RecordingClass windows("Test.Activate");
  const WindowId first = windows.create();
  const WindowId second = windows.create();
  const WindowId child = windows.createChild(first);
  ASSERT_TRUE(activateWindow(second));
  showWindow(first, ShowCommand::Minimize);
  windows.clear();

  ASSERT_TRUE(activateWindow(first));
  EXPECT_EQ(activeWindow(), first);
  EXPECT_EQ(topChild(0), first);
  EXPECT_THAT(windows.received(second, {msg::kActivate}),
              ElementsAre(Received{second, msg::kActivate, makeParam(kInactive, 0), static_cast<intptr_t>(first)}));
  EXPECT_THAT(windows.received(first, {msg::kActivate}),
              ElementsAre(Received{first, msg::kActivate, makeParam(kActive, 1), static_cast<intptr_t>(second)}));

  EXPECT_FALSE(activateWindow(child));
  EXPECT_TRUE(activateWindow(0));
  EXPECT_EQ(activeWindow(), 0u);
}

// An owner's last active popup is the owned window activated most recently, but only while that
// popup is visible. Once it is hidden or destroyed, or when there is no popup, the owner itself is
// returned.
TEST(Activation, RemembersTheOwnersLastActivePopupWhileItIsVisible) {
  RecordingClass windows("Test.Popups");
  const WindowId frame = windows.create({.visible = true});
  EXPECT_EQ(lastActivePopup(frame), frame);
  const WindowId dialog = windows.create({.owner = frame, .style = kStyleModalFrame, .visible = true});
  ASSERT_TRUE(activateWindow(dialog));
  ASSERT_TRUE(activateWindow(frame));
  EXPECT_EQ(lastActivePopup(frame), dialog);
  EXPECT_EQ(ownerWindow(dialog), frame);

  showWindow(dialog, ShowCommand::Hide);
  EXPECT_EQ(lastActivePopup(frame), frame);
  showWindow(dialog, ShowCommand::Show);
  destroyWindow(dialog);
  EXPECT_EQ(lastActivePopup(frame), frame);
}

// setFocus returns the previous focus window, 0 at first. The old window gets kKillFocus with the
// new one's id, then the new window gets kSetFocus with the old id. An unknown id changes nothing
// and returns 0, and destroying the focus window clears focus.
TEST(Focus, MovesWithKillAndSetMessagesAndLeavesWithTheWindow) {
  RecordingClass windows("Test.Focus");
  const WindowId a = windows.create();
  const WindowId b = windows.create();
  const std::vector<uint32_t> codes{msg::kSetFocus, msg::kKillFocus};
  EXPECT_EQ(setFocus(a), 0u);
  windows.clear();

  EXPECT_EQ(setFocus(b), a);
  EXPECT_EQ(focusWindow(), b);
  EXPECT_THAT(windows.received(),
              ElementsAre(Received{a, msg::kKillFocus, static_cast<intptr_t>(b), 0},
                          Received{b, msg::kSetFocus, static_cast<intptr_t>(a), 0}));
  EXPECT_EQ(setFocus(0xFFFF'FFF0), 0u);  // no such window: nothing changes
  EXPECT_EQ(focusWindow(), b);

  destroyWindow(b);
  EXPECT_EQ(focusWindow(), 0u);
}

// The default procedure handles kSysCommand minimise, restore and close; close sends kClose, then
// kDestroy, and removes the window. kQueryEndSession and kQueryOpen answer 1, and an unhandled
// user message answers 0.
TEST(DefaultProcedure, ClosesMinimisesAndRestoresOnRequest) {
  RecordingClass windows("Test.Default");
  const WindowId w = windows.create({.visible = true});
  sendMessage(w, msg::kSysCommand, kSysMinimize);
  EXPECT_TRUE(isMinimized(w));
  sendMessage(w, msg::kSysCommand, kSysRestore | 0x2);  // the low bits do not count
  EXPECT_FALSE(isMinimized(w));
  EXPECT_EQ(sendMessage(w, msg::kQueryEndSession), 1);
  EXPECT_EQ(sendMessage(w, msg::kQueryOpen), 1);
  EXPECT_EQ(sendMessage(w, msg::kUser + 5), 0);

  windows.clear();
  sendMessage(w, msg::kSysCommand, kSysClose);
  EXPECT_FALSE(isWindow(w));
  EXPECT_THAT(windows.received(w, {msg::kClose, msg::kDestroy}),
              ElementsAre(Received{w, msg::kClose, 0, 0}, Received{w, msg::kDestroy, 0, 0}));
}

}  // namespace
}  // namespace platform
