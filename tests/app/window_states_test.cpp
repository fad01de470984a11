/*
 * Tests for SetWindows and saveWindowStates, which place the preview and debug windows from the
 * WindowStates record held in a handle in the window-states slot, and measure them back into it.
 * The fixture builds a main frame and registers one handler per window type. Each handler's New
 * makes a 100 x 80 framed child at (300, 300), and its message method appends codes to gMessages.
 * One window of each type is created and a cleared WindowStates handle is installed. setStates and
 * states copy the whole record in and out with memcpy, because its fields are packed. TearDown
 * destroys the windows and drains the message queue.
 */
#include "app/window_states.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/built_in_handlers.hpp"
#include "app/main_frame.hpp"
#include "app/pref_store.hpp"
#include "app_test_support.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "platform/message_queue.hpp"
#include "platform/windows.hpp"

namespace {

using scendra::WindowState;
using scendra::WindowStates;

// The preview and debug windows: children of the main frame at (300, 300),
// 100 x 80, with a frame; their handler records the messages it receives.
std::vector<int32_t> gMessages;

template <FourCC Type>
int16_t newWindow(intptr_t, intptr_t, int16_t, HandlerNewResult *result) {
  platform::WindowCreateParams params;
  params.parent = scendra::mainFrame();
  params.bounds = {300, 300, 400, 380};
  params.frame = {4, 20, 4, 4};
  result->window = scendra::makeHandlerWindow(Type, {"StateTestWindow", platform::defaultWindowProc}, params);
  return result->window == 0 ? 1 : 0;
}
int16_t recordMessage(WindowRef, HandlerMessage *message) {
  gMessages.push_back(message->code);
  return 0;
}

template <FourCC Type>
void addHandler() {
  // Zero-initialised, so every method other than New and Message stays null.
  HandlerMethod methods[kHandlerMethodCount] = {};
  methods[kMethodNew] = reinterpret_cast<HandlerMethod>(newWindow<Type>);
  methods[kMethodMessage] = reinterpret_cast<HandlerMethod>(recordMessage);
  ASSERT_EQ(AddMethod(Type, methods, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), 0), noErr);
}

class WindowStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupGlobals();
    frame = scendra::testing::makeMainFrame();
    ASSERT_NE(frame, 0u);
    addHandler<scendra::kViewWindowType>();
    addHandler<scendra::kDebugWindowType>();
    ASSERT_EQ(New(scendra::kViewWindowType, 0, 0, 0, false), 0);
    ASSERT_EQ(New(scendra::kDebugWindowType, 0, 0, 0, false), 0);
    view = GetFirstWind(scendra::kViewWindowType);
    debug = GetFirstWind(scendra::kDebugWindowType);
    // The handle is cleared, so both states start as all zeros until setStates fills them.
    SetAGlobal(kSlotWindowStates, reinterpret_cast<intptr_t>(NewHandleClear(sizeof(WindowStates))));
    // Messages sent while the windows were created are discarded, so each test sees only its own.
    gMessages.clear();
  }
  void TearDown() override {
    // Draining the queue lets the destroy messages be processed before the next test builds its
    // windows.
    for (const platform::WindowId w : {view, debug, frame}) scendra::destroyHandlerWindow(w);
    platform::Message m;
    while (platform::getMessage(m)) platform::dispatchMessage(m);
  }
  void setStates(const WindowState &viewState, const WindowState &debugState) {
    const WindowStates states{viewState, debugState};
    std::memcpy(*reinterpret_cast<Handle>(GetAGlobal(kSlotWindowStates)), &states, sizeof states);
  }
  WindowStates states() const {
    WindowStates out;
    std::memcpy(&out, *reinterpret_cast<Handle>(GetAGlobal(kSlotWindowStates)), sizeof out);
    return out;
  }

  scendra::testing::ProgramTree tree;
  platform::WindowId frame = 0, view = 0, debug = 0;
};

TEST_F(WindowStatesTest, BitFifteenCountsFromTheFarEdgeOfTheMainFrame) {
  const platform::Rect client = platform::clientRect(frame);
  struct Row {
    const char *what;
    WindowState state;
    platform::Rect want;
  } rows[] = {
      {"20 from the right, own size", {0x8000 | 20, 30, -1, -1, 1, 0},
       {client.right - 20, 30, client.right - 20 + 100, 30 + 80}},
      {"40 from the bottom, sized 200 x 150", {50, 0x8000 | 40, 200, 150, 1, 0},
       {50, client.bottom - 40, 250, client.bottom - 40 + 150}},
      {"plain place", {60, 70, 120, 90, 1, 0}, {60, 70, 180, 160}},
  };
  for (const Row &row : rows) {
    // The preview state has 0 in its fifth field. That window is expected to stay hidden,
    // untouched and unmessaged, while only the debug window receives code 0.
    setStates({5, 5, -1, -1, 0, 0}, row.state);
    gMessages.clear();
    scendra::SetWindows();
    const platform::Rect got = platform::windowBounds(debug);
    EXPECT_EQ(got.left, row.want.left) << row.what;
    EXPECT_EQ(got.top, row.want.top) << row.what;
    EXPECT_EQ(got.right, row.want.right) << row.what;
    EXPECT_EQ(got.bottom, row.want.bottom) << row.what;
    EXPECT_EQ(gMessages, std::vector<int32_t>{0}) << row.what << ": only the debug window is told";
    EXPECT_TRUE(platform::isVisible(debug)) << row.what;
  }
  EXPECT_EQ(platform::windowBounds(view).left, 300) << "the preview window stays where its handler put it";
  EXPECT_FALSE(platform::isVisible(view));
}

TEST_F(WindowStatesTest, MinimisedFlagsAndMeasuring) {
  // A last field of 1 minimises the preview window, and it is still visible.
  setStates({0, 0, -1, -1, 1, 1}, {10, 10, -1, -1, 1, 0});
  scendra::SetWindows();
  EXPECT_TRUE(platform::isMinimized(view));
  EXPECT_TRUE(platform::isVisible(view));

  // Saving measures each window; the minimised one is restored first, and a
  // state of its own size keeps -1.
  platform::setWindowBounds(debug, {70, 80, 170, 200});
  // The preview's nonzero state gets its measured left of 300 and size 100 x 80. The debug state
  // of -1 size keeps -1, even though its window is now 100 x 120.
  setStates({0, 0, 0, 0, 1, 0}, {10, 10, -1, -1, 1, 0});
  const scendra::PrefsFile prefs;
  ASSERT_TRUE(prefs);
  ASSERT_EQ(scendra::saveWindowStates(prefs.get()), noErr);
  // Saving restores the minimised window before measuring, yet the saved minimised flag stays 1.
  EXPECT_FALSE(platform::isMinimized(view));
  // The fields are packed: each is copied out (unary +) before comparing.
  const WindowStates saved = states();
  EXPECT_EQ(+saved.view.minimised, 1);
  EXPECT_EQ(+saved.view.left, 300);
  EXPECT_EQ(+saved.view.right, 100) << "width";
  EXPECT_EQ(+saved.view.bottom, 80) << "height";
  EXPECT_EQ(+saved.debug.minimised, 0);
  EXPECT_EQ(+saved.debug.left, 70);
  EXPECT_EQ(+saved.debug.top, 80);
  EXPECT_EQ(+saved.debug.right, -1);
  EXPECT_EQ(+saved.debug.bottom, -1);
}

}  // namespace
