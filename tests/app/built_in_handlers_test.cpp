/*
 * Exercises the built-in main-frame, progress and splash handlers through the handler table and
 * the platform message queue. The StartedProgram fixture sets splash and main-frame listeners
 * before StartUp, so the recorded vectors cover start-up itself. Its TearDown disposes the main
 * frame and drains the queue. A test document handler added to the same table lets the close tests
 * see a child refuse its disposal. A patched message entry records what the memory-release step
 * sends to the frame. Globals such as gEvents and gRefuse are shared between the fixtures and the
 * callbacks, and are reset for each test.
 */
#include "app/built_in_handlers.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/main_frame.hpp"
#include "app/progress_window.hpp"
#include "app/splash_window.hpp"
#include "app/startup.hpp"
#include "app_test_support.hpp"
#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "platform/message_queue.hpp"
#include "platform/windows.hpp"

using scendra::testing::ProgramTree;

namespace {

// Reads the table from its global slot on each call, so it follows whatever SetupGlobals or
// StartUp last stored there.
Handle handlerTable() { return reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)); }

// Takes messages until the quit message; false when none was posted.
bool loopEnds() {
  platform::Message m;
  // The cap keeps a queue that never stops posting from hanging the test; reaching it counts as no
  // quit.
  for (int i = 0; i < 10000; ++i) {
    if (!platform::peekMessage(m)) return false;
    if (m.code == platform::msg::kQuit) return true;
    platform::dispatchMessage(m);
  }
  return false;
}

// Returns the FourCC at the type field of the window's data block, or 0 for a window that has no
// data handle.
FourCC windowDataType(platform::WindowId window) {
  const Handle data = GetWData(window);
  if (data == nullptr) return 0;
  FourCC type;
  // Copies the four bytes out of the block rather than dereferencing a FourCC pointer into it, so
  // the read does not depend on the field's alignment.
  std::memcpy(&type, *data + offsetof(WindowData, type), sizeof type);
  return type;
}

// A document kind for the close tests: a child of the main frame whose
// dispose refuses while gRefuse is set.
constexpr FourCC kDocumentType = LUMA_FOURCC('T', 'D', 'O', 'C');
// Read by disposeDocument on every call, so a test can switch between refusing and closing between
// two close requests.
bool gRefuse = false;
std::vector<std::string> gEvents;

// The New method makes a child of the main frame with the default window procedure. It answers 1
// when creation gave window 0, and 0 otherwise.
int16_t newDocument(intptr_t, intptr_t, int16_t, HandlerNewResult *result) {
  platform::WindowCreateParams params;
  params.parent = scendra::mainFrame();
  result->window = scendra::makeHandlerWindow(kDocumentType, {"TestDocument", platform::defaultWindowProc}, params);
  return result->window == 0 ? 1 : 0;
}
// Records each call before deciding, so a refusal shows up in gEvents too. Answering 1 leaves the
// window alive; 0 comes only after it is destroyed.
int16_t disposeDocument(WindowRef window) {
  gEvents.push_back(gRefuse ? "document refuses" : "document closes");
  if (gRefuse) return 1;
  scendra::destroyHandlerWindow(window);
  return 0;
}

// Only New and Dispose are filled in; the zero initialiser leaves every other method null.
void addDocumentHandler() {
  HandlerMethod methods[kHandlerMethodCount] = {};
  methods[kMethodNew] = reinterpret_cast<HandlerMethod>(newDocument);
  methods[kMethodDispose] = reinterpret_cast<HandlerMethod>(disposeDocument);
  // A failed ASSERT here returns only from this helper, so the calling test carries on.
  ASSERT_EQ(AddMethod(kDocumentType, methods, handlerTable(), 0), noErr);
}

// Records what the main frame's message entry receives, then lets it answer.
std::vector<int32_t> gFrameMessages;
// Keeps the frame's own message method, so recordFrameMessage can pass each message on after
// noting it.
HandlerMessageProc gFrameMessage = nullptr;
// Returns the original method's answer unchanged, so the frame behaves as before and only the code
// list grows.
int16_t recordFrameMessage(WindowRef window, HandlerMessage *message) {
  gFrameMessages.push_back(message->code);
  return gFrameMessage(window, message);
}
void recordMainFrameMessages() {
  // Swaps the recorder into the entry that the lookup returned. The original goes into
  // gFrameMessage first, so recordFrameMessage always has a target.
  HandlerEntry *entry = LookupMethod(scendra::kMainFrameType, handlerTable(), kMethodMessage, nullptr);
  ASSERT_NE(entry, nullptr);
  gFrameMessage = reinterpret_cast<HandlerMessageProc>(entry->methods[kMethodMessage]);
  entry->methods[kMethodMessage] = reinterpret_cast<HandlerMethod>(recordFrameMessage);
  gFrameMessages.clear();
}

// What the splash window shows and the main frame answers, from start-up on.
std::vector<std::string> gSplashLines;
void recordSplashLine(const std::string &line) { gSplashLines.push_back(line); }
std::vector<int32_t> gFrameHeard;
void recordHeard(int32_t code) { gFrameHeard.push_back(code); }

class StartedProgram : public ::testing::Test {
 protected:
  // Globals are reset before the listeners go in and StartUp runs, because they outlive each test
  // and start-up already fills them.
  void SetUp() override {
    gEvents.clear();
    gRefuse = false;
    gSplashLines.clear();
    gFrameHeard.clear();
    scendra::setSplashListener(recordSplashLine);
    scendra::setMainFrameListener(recordHeard);
    ASSERT_EQ(scendra::StartUp(""), 0);
  }
  // Listeners are removed before the frame is disposed, so shut-down traffic is not recorded.
  // Clearing gRefuse lets a leftover test document close. loopEnds then drains what the disposal
  // posted.
  void TearDown() override {
    scendra::setSplashListener(nullptr);
    scendra::setMainFrameListener(nullptr);
    gRefuse = false;
    // Skipped when the test has already closed the frame itself.
    if (scendra::mainFrame() != 0) Dispose(scendra::mainFrame());
    loopEnds();
  }
  ProgramTree tree;
};

}  // namespace

TEST_F(StartedProgram, RegistersTheBuiltInHandlersAndMakesTheMainFrameThroughNew) {
  for (FourCC type : {scendra::kMainFrameType, scendra::kProgressType, scendra::kSplashType}) {
    int16_t fileNumber = -1;
    // fileNumber starts at -1, so a lookup that never writes it fails the check against 0.
    const HandlerEntry *entry = LookupMethod(type, handlerTable(), kMethodNew, &fileNumber);
    ASSERT_NE(entry, nullptr) << type;
    EXPECT_EQ(fileNumber, 0) << type;
    for (int method : {kMethodNew, kMethodDispose, kMethodMessage}) {
      const HandlerMethod address = entry->methods[method];  // a copy: the entry is packed
      EXPECT_NE(address, nullptr) << type << " method " << method;
    }
  }
  const platform::WindowId frame = scendra::mainFrame();
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(GetMainWnd(), frame);
  EXPECT_EQ(GetFirstWind(scendra::kMainFrameType), frame);
  EXPECT_EQ(windowDataType(frame), scendra::kMainFrameType);
  EXPECT_EQ(platform::className(frame), "RuvevMain32");
  EXPECT_EQ(platform::windowTitle(frame), "Korrim Scendra");
  EXPECT_TRUE(platform::isVisible(frame));
  EXPECT_NE(GetAppInst(), 0);
  // The splash lived from the main frame's making to the end of start-up.
  EXPECT_EQ(GetFirstWind(scendra::kSplashType), 0u);
  EXPECT_EQ(platform::findWindow("SDAbout"), 0u);
}

TEST_F(StartedProgram, TheSplashShowsTheStatusesInOrder) {
  const std::vector<std::string> expected = {"Allocating Dithering buffers", "Allocating Icon buffers",
                                             "Loading Icon Pictures",        "Initializing...",
                                             "Starting Palettes...",         "Loading Preferences",
                                             "Checking Device Control"};
  EXPECT_EQ(gSplashLines, expected);
}

TEST_F(StartedProgram, TheMainFrameAnswersWhatStartUpSends) {
  // The frame reads its placement and its undo levels as it is made; then
  // three repaints with the splash up, the utility record, discovery looking
  // for its plug-in cache (none, and nothing to keep), the device control
  // and a last repaint before the splash goes.
  EXPECT_EQ(gFrameHeard, (std::vector<int32_t>{104, 104, 28, 28, 28, 94, 104, 88, 28}));
}

TEST_F(StartedProgram, ClosingThroughDisposeShutsDownAndEndsTheLoop) {
  const platform::WindowId frame = scendra::mainFrame();
  ASSERT_NE(GetAGlobal(kSlotProgramFolder), 0);
  gFrameHeard.clear();
  // 0 here means the frame was disposed, not refused.
  EXPECT_EQ(Dispose(frame), 0);
  // The placement is stored; the history, the clip registry and the device
  // control are let go before shut-down.
  EXPECT_EQ(gFrameHeard, (std::vector<int32_t>{103, 95, 146, 89}));
  EXPECT_FALSE(platform::isWindow(frame));
  EXPECT_EQ(scendra::mainFrame(), 0u);
  EXPECT_EQ(GetAGlobal(kSlotProgramFolder), 0) << "ShutDown released the program folder";
  EXPECT_TRUE(loopEnds());
}

TEST_F(StartedProgram, AWindowThatRefusesStopsTheClose) {
  addDocumentHandler();
  // New with the test type reaches newDocument, which answers 0 once it has made a window.
  ASSERT_EQ(New(kDocumentType, 0, 0, 0, false), 0);
  const platform::WindowId document = GetFirstWind(kDocumentType);
  ASSERT_NE(document, 0u);
  const platform::WindowId frame = scendra::mainFrame();

  // With the document refusing, a close sent to the frame leaves both windows in place. The
  // program-folder slot also stays set, which shows that shut-down never ran.
  gRefuse = true;
  platform::sendMessage(frame, platform::msg::kClose);
  EXPECT_TRUE(platform::isWindow(frame));
  EXPECT_TRUE(platform::isWindow(document));
  EXPECT_EQ(scendra::mainFrame(), frame);
  EXPECT_NE(GetAGlobal(kSlotProgramFolder), 0) << "no shut-down after a refusal";

  gRefuse = false;
  // Once the document agrees, the same close removes both windows and posts the quit message.
  platform::sendMessage(frame, platform::msg::kClose);
  EXPECT_FALSE(platform::isWindow(document));
  EXPECT_FALSE(platform::isWindow(frame));
  EXPECT_TRUE(loopEnds());
  // Each close called the document's dispose exactly once.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"document refuses", "document closes"}));
}

// Runs without StartUp, using SetupGlobals and a bare main frame, so only the progress handler is
// under test.
TEST(BuiltInHandlers, ProgressShowsItsTextAndShareAndAnswersAStopRequest) {
  SetupGlobals();
  const platform::WindowId frame = scendra::testing::makeMainFrame();
  ASSERT_NE(frame, 0u);
  ASSERT_EQ(New(scendra::kProgressType, 0, 0, 0, false), 0);
  const platform::WindowId bar = GetFirstWind(scendra::kProgressType);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(platform::className(bar), "SDProgress");

  // The rows trace the title. 30 of 100 shows 30%. Setting text replaces "Working..." but keeps
  // the last share. 5 of 20 shows 25%. An empty text brings "Working..." back.
  const std::string rendering = "Rendering", empty;
  struct Row {
    int32_t code;
    intptr_t p1, p2;
    int16_t answer;
    const char *title;
  } rows[] = {
      {kMsgProgress, 0, 100, 0, "Working... 0%"},
      {kMsgProgress, 30, 100, 0, "Working... 30%"},
      {kMsgProgressText, reinterpret_cast<intptr_t>(rendering.c_str()), 0, 0, "Rendering 30%"},
      {kMsgProgress, 5, 20, 0, "Rendering 25%"},
      {kMsgProgressText, reinterpret_cast<intptr_t>(empty.c_str()), 0, 0, "Working... 25%"},
  };
  for (const Row &row : rows) {
    // For progress rows p1 is the amount done and p2 the total; for text rows p1 points at the
    // string.
    EXPECT_EQ(SDSendMessage(scendra::kProgressType, row.code, row.p1, row.p2, 0, 0), row.answer) << row.title;
    EXPECT_EQ(platform::windowTitle(bar), row.title);
  }

  // Closing the window is the request to stop: the window stays and the next
  // progress message answers it.
  platform::sendMessage(bar, platform::msg::kClose);
  EXPECT_TRUE(platform::isWindow(bar));
  // The stop request is answered by the next progress message with 1. A text message with a null
  // string still answers 0.
  EXPECT_EQ(SDSendMessage(scendra::kProgressType, kMsgProgress, 50, 100, 0, 0), 1);
  EXPECT_EQ(SDSendMessage(scendra::kProgressType, kMsgProgressText, 0, 0, 0, 0), 0);

  // Disposing the bar removes both the window and its place among the progress windows.
  EXPECT_EQ(Dispose(bar), 0);
  EXPECT_FALSE(platform::isWindow(bar));
  EXPECT_EQ(GetFirstWind(scendra::kProgressType), 0u);
  scendra::destroyHandlerWindow(frame);
  loopEnds();
}

TEST(BuiltInHandlers, TheMemoryReleaseStepReachesTheMainFrameAndEmptiesTheFrameCache) {
  SetupGlobals();
  const platform::WindowId frame = scendra::testing::makeMainFrame();
  ASSERT_NE(frame, 0u);
  recordMainFrameMessages();
  scendra::installMemoryRelease();
  // Sets up frame memory and the frame queue, and adds one audio entry, so the cache holds
  // something the release step must empty.
  ASSERT_EQ(InitFMem(1 << 20), 0);
  InitFrameQueue();
  const uint8_t second[16] = {};
  ASSERT_TRUE(AddAudioSec(1, 0, 0, 3600, second, sizeof second));

  // The system refuses memory until the main frame has been asked to release.
  luma::memory::setAllocFailPredicate([](luma::memory::SystemAlloc, size_t, void *) { return gFrameMessages.empty(); },
                                      nullptr);
  // This allocation is refused while gFrameMessages is empty. It only succeeds after the frame has
  // been messaged, which proves the release step ran. The predicate and the hooks are then reset
  // so later tests allocate normally.
  Handle h = NewHandle(4096);
  luma::memory::setAllocFailPredicate(nullptr, nullptr);
  luma::memory::setReleaseHooks({});

  EXPECT_NE(h, nullptr);
  // The frame heard exactly these two codes, in this order, before the allocation went through.
  EXPECT_EQ(gFrameMessages, (std::vector<int32_t>{105, 95}));
  // A zero cache total shows the release emptied the frame cache.
  EXPECT_EQ(CacheTotal(), 0);
  DisposeHandle(h);
  KillFrameQueue();
  KillFMem();
  scendra::destroyHandlerWindow(frame);
  loopEnds();
}

TEST_F(StartedProgram, TheSplashShowsAStringOfAListOrAGivenName) {
  // A second splash made after start-up, since the start-up splash is already gone.
  ASSERT_EQ(New(scendra::kSplashType, 0, 0, 0, false), 0);
  const platform::WindowId splash = GetFirstWind(scendra::kSplashType);
  ASSERT_NE(splash, 0u);
  EXPECT_EQ(platform::className(splash), "SDAbout");

  const std::string module = "Titler.scx";
  struct Row {
    int32_t code;
    intptr_t p1, p2;
    const char *shown;
  } rows[] = {
      {scendra::kMsgShowString, 1009, 8, "Initializing..."},
      {scendra::kMsgShowName, reinterpret_cast<intptr_t>(module.c_str()), 0, "Titler.scx"},
      {scendra::kMsgShowName, 0, 0, "Titler.scx"},  // no name: the line stays
      {scendra::kMsgShowString, 1009, 9, "Checking Device Control"},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(SDSendMessage(scendra::kSplashType, row.code, row.p1, row.p2, 0, 0), 0) << row.shown;
    EXPECT_EQ(platform::windowTitle(splash), row.shown);
  }

  EXPECT_EQ(Dispose(splash), 0);
  EXPECT_FALSE(platform::isWindow(splash));
}
