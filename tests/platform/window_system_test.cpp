// The window system's C interface, driven as a plug-in drives it: a class
// with a plain C procedure, windows, texts into caller buffers, messages.
#include "lumacore/window_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows.hpp"
#include "tests/platform/window_test_support.hpp"

namespace {

using platform::testing::Received;

// The mixed case lets the tests look the class up under other spellings.
constexpr const char *kClass = "Test.CWindows";

// What the procedure received; its windows all live on the test's thread.
std::vector<Received> gReceived;

// Answers its own user message with the sum of the parameters, and hands
// everything else to the default procedure.
intptr_t recordingProcedure(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  // Every call is recorded before it is answered, so messages that only the default procedure
  // handles, such as create, move and size, show up in gReceived too.
  gReceived.push_back({window, code, wparam, lparam});
  // wndSendMessage(made, kWndMsgUser, 40, 2) therefore returns 42.
  if (code == kWndMsgUser) return wparam + lparam;
  return wndDefaultProc(window, code, wparam, lparam);
}

// Keeps the order in which the messages arrived, so tests can check what was sent before what.
std::vector<Received> receivedWith(uint32_t code) {
  std::vector<Received> found;
  for (const Received &r : gReceived)
    if (r.code == code) found.push_back(r);
  return found;
}

// Each test starts with an empty record, the class registered and a visible frame. Children made
// by child() belong to the frame, so destroying the frame in TearDown also destroys them.
class WindowSystemC : public ::testing::Test {
 protected:
  void SetUp() override {
    gReceived.clear();
    ASSERT_TRUE(wndRegisterClass(kClass, recordingProcedure));
    const LRect bounds{0, 0, 800, 600};
    // The last argument 1 makes the frame visible, while child() passes 0 and its windows start
    // hidden.
    frame = wndCreate(kClass, "frame", 0, &bounds, 0, 1);
    ASSERT_NE(frame, 0u);
  }
  void TearDown() override {
    // The frame must be destroyed first, because a class cannot be unregistered while any of its
    // windows exists.
    wndDestroy(frame);
    EXPECT_TRUE(wndUnregisterClass(kClass));
  }

  WindowRef child(const char *title = "child") {
    // Bounds are left, top, right and bottom, as the test that reads them back confirms.
    const LRect bounds{10, 20, 110, 220};
    return wndCreate(kClass, title, frame, &bounds, 0, 0);
  }

  WindowRef frame = 0;
};

TEST_F(WindowSystemC, AClassTakesAPlainProcedureAndStaysWhileItsWindowsLive) {
  EXPECT_TRUE(wndIsClassRegistered("TEST.cwindows"));
  EXPECT_FALSE(wndRegisterClass("test.CWINDOWS", recordingProcedure)) << "names are compared without case";
  EXPECT_FALSE(wndRegisterClass("Test.NoProcedure", nullptr));
  EXPECT_FALSE(wndRegisterClass(nullptr, recordingProcedure));
  EXPECT_FALSE(wndRegisterClass("", recordingProcedure));
  EXPECT_FALSE(wndUnregisterClass(kClass)) << "the frame still uses it";
  EXPECT_FALSE(wndUnregisterClass("Test.NeverRegistered"));
  // Creating the frame in SetUp sent exactly one create message to the procedure, with both
  // parameters 0.
  EXPECT_EQ(receivedWith(kWndMsgCreate), (std::vector<Received>{{frame, kWndMsgCreate, 0, 0}}));
}

TEST_F(WindowSystemC, AChildIsMadeWithItsTitleBoundsStyleAndParent) {
  const LRect bounds{10, 20, 110, 220};
  const WindowRef made = wndCreate(kClass, "child", frame, &bounds, 0x80, 0);
  ASSERT_NE(made, 0u);
  EXPECT_EQ(wndGetParent(made), frame);
  EXPECT_EQ(wndGetParent(frame), 0u);
  LRect read{};
  ASSERT_TRUE(wndGetBounds(made, &read));
  EXPECT_EQ((std::vector<int32_t>{read.left, read.top, read.right, read.bottom}),
            (std::vector<int32_t>{10, 20, 110, 220}));
  EXPECT_EQ(platform::windowStyle(made), 0x80u);
  EXPECT_TRUE(wndIsVisible(frame));
  EXPECT_FALSE(wndIsVisible(made));

  // A null title and null bounds are accepted and give an empty title and a zero rectangle.
  const WindowRef plain = wndCreate(kClass, nullptr, frame, nullptr, 0, 0);
  ASSERT_NE(plain, 0u);
  EXPECT_EQ(wndGetTitle(plain, nullptr, 0), 0);
  ASSERT_TRUE(wndGetBounds(plain, &read));
  EXPECT_EQ((std::vector<int32_t>{read.left, read.top, read.right, read.bottom}), (std::vector<int32_t>{0, 0, 0, 0}));

  EXPECT_EQ(wndCreate("Test.Unknown", "x", frame, &bounds, 0, 0), 0u);
  // 0xFFFFFF is used as a handle that names no window.
  EXPECT_EQ(wndCreate(kClass, "x", 0xFFFFFF, &bounds, 0, 0), 0u) << "an unknown parent";
  EXPECT_EQ(wndCreate(nullptr, "x", frame, &bounds, 0, 0), 0u);
}

TEST_F(WindowSystemC, ShowingMovingAndDestroyingReachTheProcedure) {
  const WindowRef made = child();
  // Clearing the record here leaves only the messages caused by the calls below.
  gReceived.clear();
  // wndShow returns whether the window was visible before the call.
  EXPECT_FALSE(wndShow(made, kWndShow)) << "it was hidden before";
  EXPECT_TRUE(wndIsVisible(made));
  // Command 9 returns true only because the window is already visible. It sends nothing, so
  // exactly one show message, with wparam 1, is recorded.
  EXPECT_TRUE(wndShow(made, 9)) << "an unknown command changes nothing";
  EXPECT_TRUE(wndIsVisible(made));
  EXPECT_EQ(receivedWith(kWndMsgShowWindow), (std::vector<Received>{{made, kWndMsgShowWindow, 1, 0}}));

  const LRect moved{30, 40, 230, 140};
  ASSERT_TRUE(wndSetBounds(made, &moved));
  EXPECT_EQ(receivedWith(kWndMsgMove).size(), 1u);
  ASSERT_EQ(receivedWith(kWndMsgSize).size(), 1u);
  // The moved rectangle spans 30..230 by 40..140, so the client area is 200 x 100, packed with
  // width in the low 16 bits.
  EXPECT_EQ(receivedWith(kWndMsgSize)[0].lparam, 200 | (100 << 16)) << "the client size, width low";

  EXPECT_TRUE(wndShow(made, kWndHide));
  EXPECT_FALSE(wndIsVisible(made));

  // Destroying a parent also destroys its children.
  ASSERT_TRUE(wndDestroy(frame));
  EXPECT_FALSE(wndIsWindow(made));
  EXPECT_FALSE(wndIsWindow(frame));
  const std::vector<Received> destroyed = receivedWith(kWndMsgDestroy);
  ASSERT_EQ(destroyed.size(), 2u);
  EXPECT_EQ(destroyed[0].window, frame) << "the window hears of it before its children";
  EXPECT_EQ(destroyed[1].window, made);
  EXPECT_FALSE(wndDestroy(made));
  // Filling the record with non-zero values first shows that a failed wndGetBounds zeroes it.
  LRect read{1, 2, 3, 4};
  EXPECT_FALSE(wndGetBounds(made, &read));
  EXPECT_EQ((std::vector<int32_t>{read.left, read.top, read.right, read.bottom}), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(WindowSystemC, TextsAreCutToTheCallersBufferAndTheirWholeLengthReturned) {
  const WindowRef made = child("Timeline");
  struct Case {
    int32_t capacity;
    const char *copied;
  };
  // The return value is always the whole length, 8. The capacity counts the terminator: 5 copies
  // "Time" plus a null, 1 writes only the null, and 0 leaves the buffer untouched.
  for (const Case c : {Case{0, "untouched"}, Case{1, ""}, Case{5, "Time"}, Case{8, "Timelin"}, Case{9, "Timeline"},
                       Case{64, "Timeline"}}) {
    SCOPED_TRACE(c.capacity);
    char buffer[64] = "untouched";
    EXPECT_EQ(wndGetTitle(made, buffer, c.capacity), 8);
    EXPECT_STREQ(buffer, c.copied);
  }
  ASSERT_TRUE(wndSetTitle(made, "Project"));
  char title[16];
  EXPECT_EQ(wndGetTitle(made, title, sizeof title), 7);
  EXPECT_STREQ(title, "Project");
  // A null title clears the title to an empty string.
  EXPECT_TRUE(wndSetTitle(made, nullptr));
  EXPECT_EQ(wndGetTitle(made, title, sizeof title), 0);
  EXPECT_STREQ(title, "");

  char name[32];
  EXPECT_EQ(wndGetClassName(made, name, sizeof name), static_cast<int32_t>(std::string(kClass).size()));
  EXPECT_STREQ(name, kClass);

  ASSERT_TRUE(wndDestroy(made));
  // For a window that no longer exists, a null is still written to the buffer and 0 is returned.
  EXPECT_EQ(wndGetTitle(made, title, sizeof title), 0) << "a window that is gone has empty texts";
  EXPECT_STREQ(title, "");
  EXPECT_FALSE(wndSetTitle(made, "late"));
}

TEST_F(WindowSystemC, ChildrenAreListedTopFirstUpToTheCapacity) {
  const WindowRef first = child("1");
  const WindowRef second = child("2");
  const WindowRef third = child("3");
  EXPECT_EQ(wndGetChildren(frame, nullptr, 0), 3);
  WindowRef listed[4] = {0, 0, 0, 7};
  // The newest child comes first. Only the first two slots are filled, the others keep 0 and 7,
  // and the whole count of 3 is still returned.
  EXPECT_EQ(wndGetChildren(frame, listed, 2), 3);
  EXPECT_EQ((std::vector<WindowRef>(listed, listed + 4)), (std::vector<WindowRef>{third, second, 0, 7}));
  EXPECT_EQ(wndGetChildren(frame, listed, 4), 3);
  EXPECT_EQ((std::vector<WindowRef>(listed, listed + 3)), (std::vector<WindowRef>{third, second, first}));
  // A window without children reports 0 and writes nothing.
  EXPECT_EQ(wndGetChildren(third, listed, 4), 0);
}

TEST_F(WindowSystemC, MessagesArePostedTakenAndDispatchedToThePlainProcedure) {
  const WindowRef made = child();
  gReceived.clear();
  // wparam and lparam keep their signs, including -6.
  ASSERT_TRUE(wndPostMessage(made, kWndMsgUser + 1, 5, -6));
  WindowMessage message{};
  // The third and fourth arguments bound the message code, and the last argument 1 takes the
  // message off the queue when one matches.
  EXPECT_FALSE(wndPeekMessage(&message, made, kWndMsgUser + 2, kWndMsgUser + 9, 1)) << "outside the code range";
  EXPECT_FALSE(wndPeekMessage(&message, frame, 0, 0, 1)) << "for another window";
  // With 0 as the last argument, a look leaves the message queued.
  ASSERT_TRUE(wndPeekMessage(&message, made, 0, 0, 0));
  // Window 0 matches messages for any window.
  ASSERT_TRUE(wndPeekMessage(&message, 0, kWndMsgUser + 1, kWndMsgUser + 1, 1)) << "kept by the first look";
  EXPECT_EQ(message.window, made);
  EXPECT_EQ(message.code, kWndMsgUser + 1u);
  EXPECT_EQ(message.wparam, 5);
  EXPECT_EQ(message.lparam, -6);
  EXPECT_FALSE(wndPeekMessage(&message, 0, 0, 0, 1)) << "taken";
  // Posting and taking a message never runs the procedure; only wndDispatchMessage does.
  EXPECT_TRUE(gReceived.empty()) << "nothing runs before the dispatch";
  wndDispatchMessage(&message);
  EXPECT_EQ(gReceived, (std::vector<Received>{{made, kWndMsgUser + 1, 5, -6}}));

  EXPECT_EQ(wndSendMessage(made, kWndMsgUser, 40, 2), 42);
  // A send to an unknown window returns 0, and a post to it fails.
  EXPECT_EQ(wndSendMessage(0xFFFFFF, kWndMsgUser, 40, 2), 0);
  EXPECT_FALSE(wndPostMessage(0xFFFFFF, kWndMsgUser, 0, 0));

  // A message for the thread itself, taken by the waiting call.
  ASSERT_TRUE(wndPostMessage(0, kWndMsgUser + 3, 1, 2));
  ASSERT_TRUE(wndGetMessage(&message, 0, 0, 0));
  EXPECT_EQ(message.window, 0u);
  EXPECT_EQ(message.code, kWndMsgUser + 3u);
  EXPECT_EQ(wndDispatchMessage(&message), 0) << "a thread message has no procedure";
}

TEST_F(WindowSystemC, TheDefaultProcedureClosesAWindow) {
  const WindowRef made = child();
  // Closing a window falls through to wndDefaultProc, which destroys it.
  EXPECT_EQ(wndSendMessage(made, kWndMsgClose, 0, 0), 0);
  EXPECT_FALSE(wndIsWindow(made));
}

TEST_F(WindowSystemC, MissingRecordsAreRefused) {
  const WindowRef made = child();
  // Each call refuses a null record instead of writing through it.
  EXPECT_FALSE(wndGetBounds(made, nullptr));
  EXPECT_FALSE(wndSetBounds(made, nullptr));
  EXPECT_FALSE(wndGetMessage(nullptr, 0, 0, 0));
  EXPECT_FALSE(wndPeekMessage(nullptr, 0, 0, 0, 1));
  EXPECT_EQ(wndDispatchMessage(nullptr), 0);
}

}  // namespace
