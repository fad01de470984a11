/*
 * Tests scendra::processMessage, the loop's step for one message, using a main frame and two
 * children of a test class. childProc records the key-forwarding message registered in SetUp,
 * along with key-down, char, timer and system-command messages. It answers forwarding with
 * gForwardingReply, so a test can claim a key as handled. Global slots switch on the message
 * filter, direct dispatch and the main frame, and each test restores what it changes.
 */
#include "app/message_loop.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/main_frame.hpp"
#include "app_test_support.hpp"
#include "lumacore/globals.h"
#include "platform/key_messages.hpp"
#include "platform/keyboard_state.hpp"
#include "platform/message_queue.hpp"
#include "platform/windows.hpp"

namespace msg = platform::msg;
namespace vk = platform::vk;

namespace {

// For the forwarding message, wparam holds the code of the forwarded message rather than the real
// wparam.
struct Received {
  platform::WindowId window;
  uint32_t code;
  intptr_t wparam;
};
std::vector<Received> gReceived;
intptr_t gForwardingReply = 0;
uint32_t gForwarding = 0;

// The forwarding message's lparam points to the platform::Message being offered.
intptr_t childProc(platform::WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  if (code == gForwarding) {
    gReceived.push_back({window, code, reinterpret_cast<const platform::Message *>(lparam)->code});
    return gForwardingReply;
  }
  if (code == msg::kKeyDown || code == msg::kChar || code == msg::kTimer || code == msg::kSysCommand)
    gReceived.push_back({window, code, wparam});
  return platform::defaultWindowProc(window, code, wparam, lparam);
}

int32_t gFiltered = 0;
// Answers a nonzero count every time, so every message it sees counts as taken.
int32_t filterAll(const platform::Message *) { return ++gFiltered; }

class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupGlobals();
    gForwarding = scendra::registerKeyForwarding();
    gReceived.clear();
    gForwardingReply = 0;
    // Registered once per process, since SetUp runs for each test.
    if (!platform::isClassRegistered("LoopTestChild")) platform::registerClass({"LoopTestChild", childProc});
    frame = scendra::testing::makeMainFrame();
    ASSERT_NE(frame, 0u);
    for (platform::WindowId &child : children) {
      platform::WindowCreateParams params;
      params.className = "LoopTestChild";
      params.parent = frame;
      child = platform::createWindow(params);
    }
  }
  void TearDown() override {
    // Keys set down by a test would otherwise stay down into the next test.
    platform::releaseAllKeys();
    scendra::destroyHandlerWindow(frame);
    platform::Message m;
    while (platform::getMessage(m)) {
    }
  }
  // Every test key is aimed at children[1], the child on top.
  platform::Message key(uint32_t code, uint8_t virtualKey) { return {children[1], code, virtualKey, 0, 0}; }

  platform::WindowId frame = 0;
  platform::WindowId children[2] = {};  // children[1] was made last: it is on top
};

}  // namespace

TEST_F(MessageLoopTest, KeysGoToTheFrontWindowUnlessItHandlesTheForwardedKey) {
  scendra::processMessage(key(msg::kKeyUp, 'A'));
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].code, gForwarding);  // offered first; key-up is not sent on as a key-down

  gReceived.clear();
  // The handled reply keeps the key-down from going on to the window.
  gForwardingReply = scendra::kKeyHandledReply;
  scendra::processMessage(key(msg::kKeyDown, 'A'));
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].code, gForwarding);

  gReceived.clear();
  gForwardingReply = 0;
  // With reply 0 the key is offered and then delivered to children[1], giving two records.
  scendra::processMessage(key(msg::kKeyDown, 'A'));
  ASSERT_EQ(gReceived.size(), 2u);
  EXPECT_EQ(gReceived[1].window, children[1]);
  EXPECT_EQ(gReceived[1].code, msg::kKeyDown);
}

TEST_F(MessageLoopTest, ContextHelpModeAndFunctionKeyNumbers) {
  // Shift+F1 enters context-help mode and Escape leaves it.
  platform::setKeyDown(vk::kShift, true);
  scendra::processMessage(key(msg::kKeyDown, vk::kF1));
  EXPECT_EQ(GetAGlobal(kSlotContextHelpMode), 1);
  platform::setKeyDown(vk::kShift, false);
  scendra::processMessage(key(msg::kKeyDown, vk::kEscape));
  EXPECT_EQ(GetAGlobal(kSlotContextHelpMode), 0);

  // With F12 unshifted giving 12, Shift+F3 giving 18 shows shifted keys are numbered past the
  // plain twelve.
  EXPECT_EQ(scendra::functionKeyNumber(vk::kF1 + 2, true), 18);  // Shift+F3
  EXPECT_EQ(scendra::functionKeyNumber(vk::kF12, false), 12);
}

TEST_F(MessageLoopTest, TheMessageFilterComesFirstExceptForHelpKeys) {
  scendra::MessageFilterRecord filter{{nullptr, nullptr}, filterAll};
  // The slot holds the record's address, so it is cleared before the local record goes out of
  // scope.
  SetAGlobal(kSlotMessageFilter, reinterpret_cast<intptr_t>(&filter));
  scendra::processMessage(key(msg::kKeyDown, 'A'));
  EXPECT_EQ(gFiltered, 1);
  EXPECT_TRUE(gReceived.empty());
  // F1 skips the filter, so the count stays 1.
  scendra::processMessage(key(msg::kKeyDown, vk::kF1));
  EXPECT_EQ(gFiltered, 1);
  SetAGlobal(kSlotMessageFilter, 0);
}

TEST_F(MessageLoopTest, DirectDispatchAndTimers) {
  // With direct dispatch the key is still offered first, then sent to its own window.
  SetAGlobal(kSlotDispatchDirectly, 1);
  scendra::processMessage(key(msg::kKeyDown, 'B'));
  ASSERT_EQ(gReceived.size(), 2u);  // forwarded, then dispatched to its own window
  EXPECT_EQ(gReceived[1].code, msg::kKeyDown);
  SetAGlobal(kSlotDispatchDirectly, 0);

  gReceived.clear();
  scendra::processMessage({children[0], msg::kTimer, 5, 0, 0});
  ASSERT_EQ(gReceived.size(), 1u);
  SetAGlobal(kSlotMainFrame, 0);  // no main frame: timers are dropped
  scendra::processMessage({children[0], msg::kTimer, 5, 0, 0});
  EXPECT_EQ(gReceived.size(), 1u);
  SetAGlobal(kSlotMainFrame, frame);
}

TEST_F(MessageLoopTest, CtrlTabSendsTheFrontWindowBack) {
  platform::setKeyDown(vk::kControl, true);
  // Ctrl+Tab sends the top child to the back; with Shift also held, children[1] comes back to the
  // top.
  scendra::processMessage(key(msg::kKeyDown, vk::kTab));
  EXPECT_EQ(platform::topChild(frame), children[0]);
  platform::setKeyDown(vk::kShift, true);
  scendra::processMessage(key(msg::kKeyDown, vk::kTab));
  EXPECT_EQ(platform::topChild(frame), children[1]);
}
