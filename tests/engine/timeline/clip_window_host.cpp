/*
 * Sets up a gtest fixture for windows. SetUp registers a window class and stores a fresh handler
 * table in a global slot. It then installs a message handler for each of the two window types and
 * opens the main frame, whose type is written into its window data. Both handlers append each
 * message they receive to one shared list, which takeHeard drains. The composition handler also
 * answers message 10034 with the time and format last given to openComposition, which parents the
 * composition under the frame. TearDown closes the composition before the frame, then disposes the
 * handler table, the window-count handle and any resource file opened by loadCaptionTemplate.
 */
#include "clip_window_host.hpp"

#include <cstring>

#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"
#include "platform/windows.hpp"

namespace clips_test {

namespace {

constexpr const char *kWindowClass = "ClipTestWindow";

// Shared by both handlers; it is cleared in SetUp and swapped out by takeHeard, so each test and
// each take starts from an empty list.
std::vector<Heard> gHeard;
struct Placement {
  int32_t time = 0;
  int32_t format = 0;
};
Placement gPlacement;

int16_t frameMessage(WindowRef, HandlerMessage *message) {
  const bool caption = message->code == 7 || message->code == 8;
  // A caption is recorded by its text; its address means nothing.
  if (caption) gHeard.push_back({kMainFrameType, message->code, 0, 0, reinterpret_cast<const char *>(message->param[0])});
  else gHeard.push_back({kMainFrameType, message->code, message->param[0], message->param[1], ""});
  return 0;
}

int16_t compositionMessage(WindowRef, HandlerMessage *message) {
  gHeard.push_back({kCompositionType, message->code, message->param[0], message->param[1], ""});
  // Only 10034 is answered; every other code is just recorded, with param[0] and param[1] copied
  // as p1 and p2.
  if (message->code == 10034) {
    message->param[1] = gPlacement.time;
    message->param[2] = gPlacement.format;
  }
  return 0;
}

void addHandler(FourCC type, HandlerMessageProc message) {
  // Only the message slot is filled; every other method slot stays null from the zero-initialised
  // array.
  HandlerMethod methods[kHandlerMethodCount] = {};
  methods[kMethodMessage] = reinterpret_cast<HandlerMethod>(message);
  ASSERT_EQ(AddMethod(type, methods, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), 0), noErr);
}

WindowRef makeWindow(FourCC type, WindowRef parent) {
  platform::WindowCreateParams params;
  params.className = kWindowClass;
  params.parent = parent;
  params.title = "Untitled";
  const WindowRef window = platform::createWindow(params);
  const Handle data = NewWData(window);
  // The FourCC is copied into the block the handle points to, at the offset of the type field, so
  // each handler is matched by the window's type.
  std::memcpy(*data + offsetof(WindowData, type), &type, sizeof type);
  return window;
}

void closeWindow(WindowRef window) {
  // A zero reference means the window was never opened, as with composition when a test never
  // calls openComposition.
  if (window == 0) return;
  DisposWData(window);
  platform::destroyWindow(window);
}

}  // namespace

void ClipWindows::SetUp() {
  ClipTable::SetUp();
  gHeard.clear();
  if (!platform::isClassRegistered(kWindowClass)) platform::registerClass({kWindowClass, platform::defaultWindowProc});
  // A new cleared table for each test, so handlers from an earlier test are not in it; addHandler
  // reads the table back from this same slot.
  SetAGlobal(kSlotHandlerTable, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader)));
  addHandler(kMainFrameType, frameMessage);
  addHandler(kCompositionType, compositionMessage);
  frame = makeWindow(kMainFrameType, 0);
  SetAGlobal(kSlotMainFrame, frame);
}

void ClipWindows::TearDown() {
  // The composition is made as a child of the frame, so it is closed first.
  closeWindow(composition);
  closeWindow(frame);
  SetAGlobal(kSlotMainFrame, 0);
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)));
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotWindowCounts)));
  if (resources_ != 0) CloseResFile(resources_);
  ClipTable::TearDown();
}

void ClipWindows::openComposition(int32_t time, int32_t format) {
  // Set before makeWindow, so any 10034 the composition receives from then on reads these values.
  gPlacement = {time, format};
  composition = makeWindow(kCompositionType, frame);
}

void ClipWindows::loadCaptionTemplate() {
  resources_ = InitResMgr(CLIP_TEXT_MODULE);
  ASSERT_NE(resources_, -1);
}

std::vector<Heard> ClipWindows::takeHeard() { return std::exchange(gHeard, {}); }

}  // namespace clips_test
