/*
 * Tests the life of handler windows made by the test plug-in: when its module is loaded and
 * unloaded, refused or failed creation and dispose, window limits and their dialogs, and messages
 * to plain windows. It also covers which window counts as first of its type, resources read
 * through a window's handler, and that idle ticks from another thread stay out of a handler's
 * dispose. IdleTicks drives the last test: it sends the frame idle ticks, and the frame logs them
 * in the same file as the plug-in's events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "handler_host.hpp"
#include "lumacore/globals.h"
#include "lumacore/resources.h"
#include "platform/message_queue.hpp"
#include "platform/threads.hpp"
#include "platform/windows.hpp"

namespace {

using handlers_test::fourCC;
using Log = std::vector<std::string>;

class HandlerWindows : public handlers_test::HandlerHost {
 protected:
  void SetUp() override {
    HandlerHost::SetUp();
    for (const char *type : {"DOCU", "PROJ", "TITL", "VIEW", "FAST", "COMP", "TRIM", "MIXR", "STAT", "FX__"}) {
      // Each string is reinterpreted as a char array of five so fourCC accepts it. Every type name
      // here must therefore be exactly four letters.
      registerType(fourCC(*reinterpret_cast<const char(*)[5]>(type)));
    }
  }
};

TEST_F(HandlerWindows, APlugInIsLoadedPerCallAndKeptWhileItsWindowsLive) {
  ASSERT_EQ(make(fourCC("DOCU")), 0);
  const WindowRef window = lastMade();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(platform::parentWindow(window), frame);
  // The entry ran with the plug-in's own resources current and slot 333 set;
  // both are back afterwards.
  EXPECT_EQ(takeLog(), (Log{"load", "new DOCU test handler 1"}));
  EXPECT_EQ(CurResFile(), engine);
  EXPECT_EQ(GetAGlobal(kSlotPluginFileNumber), 0);
  // Outside a handler call there is no current plug-in resource file, so the answer is -1.
  EXPECT_EQ(HDLRGetCurrentResFile(), -1);

  EXPECT_EQ(SendWindowMessage(window, 72, 5, 0, 0, 0), 1072);
  HandlerMessage message{13, 0, {}};
  EXPECT_EQ(HDLRSendMessage(fourCC("DOCU"), &message), 1013);
  EXPECT_EQ(message.param[0], 99) << "a handler's results come back in the record";
  EXPECT_EQ(takeLog(), (Log{"message 72 window test handler", "message 13 type test handler"}));

  ASSERT_EQ(Dispose(window), 0);
  EXPECT_FALSE(platform::isWindow(window));
  // The empty title follows "dispose ". The module is unloaded because this was its last window.
  EXPECT_EQ(takeLog(), (Log{"dispose ", "unload"}));

  // Without a window of its kind the plug-in lives for one call only.
  EXPECT_EQ(HDLRSendMessage(fourCC("DOCU"), &message), 1013);
  EXPECT_EQ(takeLog(), (Log{"load", "message 13 type test handler", "unload"}));
  EXPECT_EQ(CurResFile(), engine);
}

TEST_F(HandlerWindows, ARefusedDisposeKeepsTheWindowAndThePlugIn) {
  ASSERT_EQ(make(fourCC("DOCU"), "refuse"), 0);
  const WindowRef window = lastMade();
  takeLog();
  // 1 means the handler refused: the window and the loaded module both remain.
  EXPECT_EQ(Dispose(window), 1);
  EXPECT_TRUE(platform::isWindow(window));
  EXPECT_EQ(SendWindowMessage(window, 5, 0, 0, 0, 0), 1005);
  EXPECT_EQ(takeLog(), (Log{"dispose refuse", "message 5 window test handler"}));
}

TEST_F(HandlerWindows, NothingMadeAndFailuresLeaveNoWindow) {
  struct Case {
    intptr_t parameter;
    int16_t result;
  };
  // Parameter 2 makes the handler create nothing and answer 0. Parameter 3 makes it fail with 7.
  // In both cases no child is left, and the module is unloaded last.
  for (const Case c : {Case{2, 0}, Case{3, 7}}) {
    SCOPED_TRACE(c.parameter);
    EXPECT_EQ(New(fourCC("DOCU"), c.parameter, 0, 0, true), c.result);
    EXPECT_TRUE(platform::childWindows(frame).empty());
    EXPECT_EQ(lastMade(), 0u);
    const Log log = takeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "unload");
  }
}

TEST_F(HandlerWindows, WindowLimits) {
  // Tool and viewer kinds do not count toward the limit.
  for (const char *type : {"VIEW", "FAST", "COMP", "TRIM", "MIXR", "STAT", "FX__"}) {
    ASSERT_EQ(make(fourCC(*reinterpret_cast<const char(*)[5]>(type))), 0) << type;
  }
  // All seven windows above are of tool and viewer kinds, so the count stays 0.
  EXPECT_EQ(CountWindows(), 0);
  for (int i = 0; i < 25; ++i) ASSERT_EQ(make(fourCC("DOCU")), 0) << i;
  EXPECT_EQ(CountWindows(), 25);
  takeLog();

  // The 26th DOCU window is refused with 1. The dialog shows once, and the handler is never
  // called.
  EXPECT_EQ(make(fourCC("DOCU")), 1);
  EXPECT_EQ(CountTypeWindows(fourCC("DOCU")), 25);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].text, "Sorry, there are too many windows open. Please close some and try again.\r");
  EXPECT_TRUE(takeLog().empty()) << "a refused window never reaches its handler";

  // The project window is never refused; the viewer hears of every new window.
  EXPECT_EQ(make(fourCC("PROJ")), 0);
  // The FAST viewer hears message 219 before PROJ's handler makes the window.
  EXPECT_EQ(takeLog(), (Log{"message 219 window test handler", "new PROJ test handler 1"}));
}

TEST_F(HandlerWindows, AtMostTenTitleWindows) {
  for (int i = 0; i < 10; ++i) ASSERT_EQ(make(fourCC("TITL")), 0) << i;
  // An eleventh TITL window is refused even though the general count is far below 25.
  EXPECT_EQ(make(fourCC("TITL")), 1);
  EXPECT_EQ(CountTypeWindows(fourCC("TITL")), 10);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].text,
            "Sorry, there are too many title windows open. Please close some and try again.\r");
}

TEST_F(HandlerWindows, MessagesToAWindowWithoutHandler) {
  platform::WindowCreateParams params;
  params.className = "HandlerTestWindow";
  params.parent = frame;
  const WindowRef plain = platform::createWindow(params);
  // A window without a handler answers 1 to message 72, and 0 to a command so that it goes on. Its
  // Dispose answers 1.
  EXPECT_EQ(SendWindowMessage(plain, 72, 0, 0, 0, 0), 1);
  EXPECT_EQ(SendWindowMessage(plain, 10, 0, 0, 0, 0), 0) << "a command goes on to the next window";
  EXPECT_EQ(Dispose(plain), 1);
  EXPECT_EQ(SDSendMessage(fourCC("DOCU"), 72, 0, 0, 0, 0), 1) << "no window of the type";
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(HandlerWindows, TheFirstWindowOfATypeIsTheTopmost) {
  ASSERT_EQ(make(fourCC("DOCU"), "one"), 0);
  const WindowRef one = lastMade();
  EXPECT_EQ(GetFirstWind(fourCC("DOCU")), one);
  ASSERT_EQ(make(fourCC("DOCU"), "two"), 0);
  const WindowRef two = lastMade();
  EXPECT_EQ(GetFirstWind(fourCC("DOCU")), two);
  // Raising the older window changes the answer: the order of the windows on screen decides which
  // is first.
  platform::bringToTop(one);
  EXPECT_EQ(GetFirstWind(fourCC("DOCU")), one);
  EXPECT_EQ(GetFirstWind(fourCC("PROJ")), 0u);
  // The count is not lowered by a dispose: the z-order still decides.
  ASSERT_EQ(Dispose(one), 0);
  EXPECT_EQ(GetFirstWind(fourCC("DOCU")), two);
}

TEST_F(HandlerWindows, WindowResourcesComeFromTheHandlersModule) {
  // A resource type that only the handler's module holds, so finding it proves which file was
  // searched.
  constexpr FourCC kOwn = LUMA_FOURCC('W', 'T', 'S', 'T');
  ASSERT_EQ(make(fourCC("DOCU")), 0);
  EXPECT_EQ(GetResource(kOwn, 1), nullptr) << "the engine has no such resource";
  const Handle own = GetWindRsrc(lastMade(), kOwn, 1);
  ASSERT_NE(own, nullptr);
  int16_t value;
  std::memcpy(&value, *own, sizeof value);
  EXPECT_EQ(value, 4242);
  // GetWindRsrc makes the engine's resources current again when it is done.
  EXPECT_EQ(CurResFile(), engine);
  ReleaseResource(own);
}

// Sends the main frame an idle tick every few milliseconds from its own
// thread, as the program's idle thread does, until it is stopped.
class IdleTicks {
 public:
  // Waits until the thread has published its id, so the destructor always reads a valid id from
  // the slot.
  explicit IdleTicks(WindowRef frame) : thread_([this, frame] { run(frame); }) {
    while (GetAGlobal(kSlotIdleThread) == 0) std::this_thread::yield();
  }
  // Sets stopping_ first, so the thread stops after any send already under way.
  ~IdleTicks() {
    stopping_ = true;
    const auto id = static_cast<platform::ThreadId>(GetAGlobal(kSlotIdleThread));
    // Resumes the idle thread until resumeThread answers 1 or less, so a suspended thread can run
    // on and see stopping_.
    while (platform::resumeThread(id) > 1) {
    }
    platform::Message ignored;
    while (!finished_) platform::peekMessage(ignored);
    thread_.join();
    // Clears the slot so a later IdleTicks waits for its own thread's id.
    SetAGlobal(kSlotIdleThread, 0);
  }

 private:
  void run(WindowRef frame) {
    SetAGlobal(kSlotIdleThread, platform::currentThreadId());
    while (!stopping_) {
      // Same value as kIdleTick in the host, so the frame logs each one as "tick".
      platform::sendMessage(frame, 0x81FB);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    finished_ = true;
  }
  std::atomic<bool> stopping_{false}, finished_{false};
  std::thread thread_;
};

TEST_F(HandlerWindows, NoIdleTickReachesAWindowBeingDisposed) {
  ASSERT_EQ(make(fourCC("DOCU"), "slow"), 0);
  const WindowRef window = lastMade();
  takeLog();
  IdleTicks ticks(frame);
  // Ticks arrive while the main thread takes messages...
  platform::Message message;
  // Dispatches messages until at least one tick has been logged, proving ticks do arrive.
  while (takeLog().empty()) {
    while (platform::peekMessage(message)) platform::dispatchMessage(message);
  }
  // ...but not while the handler takes them in its dispose.
  ASSERT_EQ(Dispose(window), 0);
  const Log log = takeLog();
  const auto begin = std::find(log.begin(), log.end(), "dispose-begin");
  const auto end = std::find(log.begin(), log.end(), "dispose-end");
  ASSERT_NE(begin, log.end());
  ASSERT_NE(end, log.end());
  // Counts the ticks between the two dispose markers, which must be none.
  EXPECT_EQ(std::count(begin, end, "tick"), 0);
}

}  // namespace
