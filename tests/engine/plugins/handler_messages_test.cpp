/*
 * Tests how messages reach handler windows and handler types, how shown windows are placed and
 * activated, and how a window is made from a file. It also covers built-in handlers whose methods
 * live in the program, the search for the window showing a clip, and when the fast viewer stands
 * in for clip handlers. The fixture registers DOCU, PROJ and FAST for the test plug-in before each
 * test. Each test then checks return values and the plug-in's event log against what the test
 * handler answers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/plugins/clip_window_seams.hpp"
#include "handler_host.hpp"
#include "lumacore/globals.h"
#include "lumacore/plugin_discovery.h"
#include "platform/keyboard_state.hpp"
#include "platform/windows.hpp"

namespace {

using handlers_test::fourCC;
using Log = std::vector<std::string>;

class HandlerMessages : public handlers_test::HandlerHost {
 protected:
  void SetUp() override {
    HandlerHost::SetUp();
    for (const FourCC type : {fourCC("DOCU"), fourCC("PROJ"), fourCC("FAST")}) registerType(type);
  }
};

TEST_F(HandlerMessages, SendersBuildTheRecordAndFindTheWindow) {
  ASSERT_EQ(make(fourCC("DOCU")), 0);
  ASSERT_EQ(make(fourCC("PROJ")), 0);
  takeLog();
  // 36 is 1+2+…+8, so all eight parameters arrived. 10 is 1+2+3+4, so the simple sender set the
  // last four to zero.
  EXPECT_EQ(SendBigMessage(fourCC("DOCU"), 500, 1, 2, 3, 4, 5, 6, 7, 8), 36) << "all eight parameters arrive";
  EXPECT_EQ(SDSendMessage(fourCC("DOCU"), 500, 1, 2, 3, 4), 10) << "the simple senders clear the other four";
  HandlerMessage record{13, 0, {}};
  // The test handler answers 1000 plus the message code, so 13 gives 1013.
  EXPECT_EQ(HDLRSendMessageToFirst(fourCC("PROJ"), &record), 1013);
  EXPECT_EQ(ClassMessage(fourCC("PROJ"), 0, &record), 1013);
  // Every handler window hears a broadcast; a plain child does not.
  platform::WindowCreateParams plain;
  plain.className = "HandlerTestWindow";
  plain.parent = frame;
  // A plain child without handler data, so it should neither answer nor log.
  platform::createWindow(plain);
  HandlerMessage changed{72, 0, {}};
  // Both the DOCU and the PROJ window answer, which is why the log shows two "message 72 window"
  // lines.
  EXPECT_EQ(MessageAll(&changed), 1072);
  EXPECT_EQ(takeLog(), (Log{"message 500 window test handler", "message 500 window test handler",
                            "message 13 window test handler", "message 13 type test handler",
                            "message 72 window test handler", "message 72 window test handler"}));
}

TEST_F(HandlerMessages, AShownWindowIsPlacedActivatedAndRemembered) {
  ASSERT_EQ(make(fourCC("DOCU"), nullptr, true), 0);
  const WindowRef first = lastMade();
  ASSERT_EQ(make(fourCC("DOCU"), nullptr, true), 0);
  const WindowRef second = lastMade();
  EXPECT_TRUE(platform::isVisible(second));
  // The first shown window is placed at left 100. The second is offset by 15, so it does not sit
  // on the first one's corner.
  EXPECT_EQ(platform::windowBounds(first).left, 100);
  EXPECT_EQ(platform::windowBounds(second).left, 115) << "not on the first one's corner";
  // The active-child slot, the frame's top child and FindFront all have to agree on the newest
  // window.
  EXPECT_EQ(GetAGlobal(kSlotActiveChild), static_cast<intptr_t>(second));
  EXPECT_EQ(platform::topChild(frame), second);
  EXPECT_EQ(FindFront(), second);
}

TEST_F(HandlerMessages, AWindowFromAFileGetsThePathAsCreationArgument) {
  FSSpec file{};
  // The test expects the path copied into the spec's name to become the window's title.
  std::strcpy(file.name, "/media/clip.mov");
  ASSERT_EQ(HDLRNewWindowFromFile(fourCC("DOCU"), 0, &file, false), 0);
  EXPECT_EQ(platform::windowTitle(lastMade()), "/media/clip.mov");
}

// A built-in main-frame handler: its methods are called directly, with no
// plug-in file.
int16_t newFrame(intptr_t, intptr_t, int16_t, HandlerNewResult *result) {
  platform::WindowCreateParams params;
  params.className = "HandlerTestWindow";
  result->window = platform::createWindow(params);
  NewWData(result->window);
  const FourCC type = fourCC("HIDE");
  // The type is written straight into the handle's bytes at the WindowData field's offset.
  std::memcpy(*GetWData(result->window) + offsetof(WindowData, type), &type, sizeof type);
  return static_cast<int16_t>(GetAGlobal(kSlotPluginFileNumber));
}

int16_t disposeFrame(WindowRef window) {
  // The window data is freed while the window still exists, then the window is destroyed.
  DisposWData(window);
  platform::destroyWindow(window);
  return 0;
}

TEST_F(HandlerMessages, BuiltInHandlersAreCalledDirectly) {
  HandlerMethod methods[kHandlerMethodCount] = {};
  methods[kMethodNew] = reinterpret_cast<HandlerMethod>(&newFrame);
  methods[kMethodDispose] = reinterpret_cast<HandlerMethod>(&disposeFrame);
  // File number 0 marks the methods as built-in, so they are called directly with no module to
  // load.
  ASSERT_EQ(AddMethod(fourCC("HIDE"), methods, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), 0), noErr);
  // A FAST viewer window is open, so any announcement of a new window would show in the log.
  ASSERT_EQ(make(fourCC("FAST")), 0);
  takeLog();

  ASSERT_EQ(New(fourCC("HIDE"), 0, 0, 0, true), 0) << "slot 333 is 0 for a built-in handler";
  const WindowRef mainFrame = GetMainWnd();
  // New made a window of its own rather than reusing the fixture's frame.
  EXPECT_NE(mainFrame, frame);
  EXPECT_EQ(GetFirstWind(fourCC("HIDE")), mainFrame);
  EXPECT_TRUE(takeLog().empty()) << "the main frame is made without telling the viewer";
  EXPECT_EQ(Dispose(mainFrame), 0);
  // Puts the fixture's frame back in the slot, so TearDown walks and destroys the right window.
  SetAGlobal(kSlotMainFrame, frame);
}

}  // namespace

namespace {

// The test handler's windows all answer that they show clip 99.
constexpr int32_t kShownClip = 99;

// Lookups for FindClipWind: both say the clip is VCLP, and the bool says whether it has video.
luma::ClipKind soundOnlyVideoClip(int32_t) { return {fourCC("VCLP"), false}; }
luma::ClipKind videoClip(int32_t) { return {fourCC("VCLP"), true}; }

TEST_F(HandlerMessages, TheWindowThatShowsAClip) {
  for (const FourCC type : {fourCC("VCLP"), fourCC("sfil")}) registerType(type);
  ASSERT_EQ(make(fourCC("DOCU")), 0);
  const WindowRef document = lastMade();
  ASSERT_EQ(make(fourCC("VCLP")), 0);
  const WindowRef video = lastMade();
  ASSERT_EQ(make(fourCC("sfil")), 0);
  const WindowRef sound = lastMade();
  platform::WindowCreateParams plain;
  plain.className = "HandlerTestWindow";
  plain.parent = frame;
  // A plain child, to show that windows without handler data are passed over.
  platform::createWindow(plain);

  EXPECT_EQ(FindClipWind(0, kShownClip, fourCC("DOCU")), document);
  // The first argument names a window to skip. Skipping the only DOCU window leaves no match.
  EXPECT_EQ(FindClipWind(document, kShownClip, fourCC("DOCU")), 0u) << "the skipped window";
  EXPECT_EQ(FindClipWind(0, kShownClip + 1, fourCC("DOCU")), 0u) << "another clip";
  EXPECT_EQ(FindClipWind(0, 0, 0), 0u) << "a plain window shows no clip";
  luma::setClipKindLookup(videoClip);
  // With type 0, the kind comes from the clip kind lookup; a clip with video leads to the VCLP
  // window.
  EXPECT_EQ(FindClipWind(0, kShownClip, 0), video);
  luma::setClipKindLookup(soundOnlyVideoClip);
  // A VCLP clip without video is looked for among sound-file windows instead.
  EXPECT_EQ(FindClipWind(0, kShownClip, 0), sound) << "a video clip without video is a sound file's";
  luma::setClipKindLookup(nullptr);
  EXPECT_EQ(FindClipWind(0, kShownClip, 0), 0u);
}

}  // namespace

namespace {

TEST_F(HandlerMessages, TheFastViewerStandsInForClipHandlersAsSlot195Says) {
  const FourCC clip = fourCC("VCLP"), sound = fourCC("sfil"), fast = fourCC("FAST");
  SetAGlobal(kSlotAlternateHandlers, 0);
  platform::setKeyDown(platform::kVkShift, true);
  EXPECT_EQ(CheckAltHDLR(clip), clip) << "no fast viewer is open";
  ASSERT_EQ(make(fast), 0);
  struct Row {
    intptr_t mode;
    bool shift;
    FourCC handler, expected;
  };
  // Rows traced: mode 0 swaps clip handlers when shift is down, and mode 1 swaps sound handlers
  // when shift is up. Modes -1 and 2 never swap, and PROJ is never swapped.
  for (const Row &row : {Row{0, true, clip, fast}, Row{0, false, clip, clip}, Row{1, false, sound, fast},
                         Row{1, true, sound, sound}, Row{-1, true, clip, clip}, Row{2, true, clip, clip},
                         Row{0, true, fourCC("PROJ"), fourCC("PROJ")}}) {
    SetAGlobal(kSlotAlternateHandlers, row.mode);
    platform::setKeyDown(platform::kVkShift, row.shift);
    EXPECT_EQ(CheckAltHDLR(row.handler), row.expected) << "mode " << row.mode << " shift " << row.shift;
  }
  // Leaves shift up for whatever runs afterwards.
  platform::setKeyDown(platform::kVkShift, false);
}

}  // namespace
