#include "app/main_frame.hpp"

#include <atomic>
#include <optional>
#include <string_view>

#include "app/built_in_handlers.hpp"
#include "app/pending_subsystems.hpp"
#include "app/pref_catalogue.hpp"
#include "app/pref_store.hpp"
#include "app/shutdown.hpp"
#include "app/utility_record.hpp"
#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/resources.h"
#include "platform/message_queue.hpp"

namespace scendra {
namespace {

constexpr int16_t kPlacementItem = 1000;
constexpr FourCC kUndoLevelsItem = LUMA_FOURCC('U', 'N', 'D', 'O');
constexpr int16_t kUndoLevelsNumber = 1000;
constexpr int32_t kDefaultUndoLevels = 15;
int32_t gUndoLevels = kDefaultUndoLevels;
constexpr uint32_t kIdleFileTicks = 300;
std::atomic<uint64_t> gIdleTicks{0};
MainFrameListener gListener = nullptr;

// The placement stored when the main frame closes: 44 bytes of 32-bit
// fields, the layout the preferences file keeps.
struct Placement {
  int32_t length = sizeof(Placement);
  int32_t flags = 0;
  int32_t showCommand = 0;  // 1 normal, 2 minimised
  int32_t minimisedPosition[2] = {};
  int32_t maximisedPosition[2] = {};
  int32_t normalBounds[4] = {};
};
static_assert(sizeof(Placement) == 44);

// Reads an item through the main frame's own service, which answers before
// the frame is counted among the windows: 0 when read.
int16_t readItemThroughFrame(FourCC type, int16_t number, void *data, int32_t bytes) {
  HandlerMessage message{kMsgReadPrefItem, 0, {static_cast<intptr_t>(type), number, reinterpret_cast<intptr_t>(data), bytes}};
  return HDLRSendMessage(kMainFrameType, &message);
}

// The placement stored when the frame last closed, when there is one.
void restorePlacement(platform::WindowId window) {
  Placement placement;
  if (readItemThroughFrame(kMainFrameType, kPlacementItem, &placement, sizeof placement) != 0 ||
      placement.length != sizeof placement)
    return;
  const int32_t *bounds = placement.normalBounds;
  platform::setWindowBounds(window, {bounds[0], bounds[1], bounds[2], bounds[3]});
}

void storePlacement(platform::WindowId window) {
  const platform::Rect bounds = platform::windowBounds(window);
  Placement placement;
  placement.showCommand = platform::isMinimized(window) ? 2 : 1;
  placement.normalBounds[0] = bounds.left;
  placement.normalBounds[1] = bounds.top;
  placement.normalBounds[2] = bounds.right;
  placement.normalBounds[3] = bounds.bottom;
  SDSendMessage(kMainFrameType, kMsgStorePrefItem, static_cast<intptr_t>(kMainFrameType), kPlacementItem,
                reinterpret_cast<intptr_t>(&placement), sizeof placement);
}

// The item service's length (p4), which must fit the store's 32-bit lengths.
std::optional<int32_t> itemLength(intptr_t length) {
  if (length < 0 || length > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(length);
}

// Message 103: always answers 0; nothing is stored when the file cannot be opened.
int16_t storePreferenceItem(const HandlerMessage &message) {
  const auto length = itemLength(message.param[3]);
  const PrefsFile prefs;
  if (prefs && length)
    SetPrefItem(prefs.get(), reinterpret_cast<const void *>(message.param[2]), *length,
                static_cast<FourCC>(message.param[0]), static_cast<int16_t>(message.param[1]));
  return 0;
}

// Message 104: GetPrefItem's answer without a default; 1 when the file cannot be opened.
int16_t readPreferenceItem(const HandlerMessage &message) {
  const auto length = itemLength(message.param[3]);
  if (!length) return 1;
  const PrefsFile prefs;
  if (!prefs) return 1;
  return GetPrefItem(prefs.get(), reinterpret_cast<void *>(message.param[2]), *length,
                     static_cast<FourCC>(message.param[0]), static_cast<int16_t>(message.param[1]), nullptr);
}

intptr_t mainFrameProc(platform::WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  switch (code) {
    case kIdleTickMessage:
      ++gIdleTicks;
      // Idle work waits while a plug-in entry point runs; media files idle
      // for five seconds are closed.
      if (GetAGlobal(kSlotInPluginEntry) == 0) CloseUp(kIdleFileTicks);
      return 0;
    case platform::msg::kClose:
      // The handler's dispose decides whether the program may end.
      Dispose(window);
      return 0;
    case platform::msg::kDestroy:
      SetAGlobal(kSlotMainFrame, 0);
      platform::postQuitMessage(0);
      return 0;
    default:
      return platform::defaultWindowProc(window, code, wparam, lparam);
  }
}

int16_t newMainFrame(intptr_t programModule, intptr_t, int16_t, HandlerNewResult *result) {
  platform::WindowCreateParams params;
  params.title = "Korrim Scendra";
  params.bounds = {0, 0, 1024, 768};
  const platform::WindowId window = makeHandlerWindow(kMainFrameType, {"RuvevMain32", mainFrameProc}, params);
  if (window == 0) return memFullErr;
  restorePlacement(window);
  if (readItemThroughFrame(kUndoLevelsItem, kUndoLevelsNumber, &gUndoLevels, sizeof gUndoLevels) != 0)
    gUndoLevels = kDefaultUndoLevels;
  if (const Handle title = GetNamedResource(LUMA_FOURCC('T', 'E', 'X', 'T'), "HIDE"))
    platform::setWindowTitle(window, std::string_view(*title, static_cast<size_t>(GetHandleSize(title))));
  SetAGlobal(kSlotProgramModule, programModule);
  result->window = window;
  return 0;
}

int16_t disposeMainFrame(WindowRef window) {
  storePlacement(window);
  // Every document window is asked to close first; one that refuses keeps
  // the program running.
  for (const platform::WindowId child : platform::childWindows(window)) {
    if (!HasScendraWindowData(child)) continue;
    if (const int16_t refused = Dispose(child); refused != 0) return refused;
  }
  SavePrefs();
  for (const int32_t release : {luma::memory::kMsgEmptyHistory, kMsgReleaseClipRegistry, kMsgReleaseDeviceControl})
    SDSendMessage(kMainFrameType, release, 0, 0, 0, 0);
  DisposWData(window);
  ShutDown();
  // The engine's memory is gone with ShutDown: what the host reads after this
  // entry returns must not point into it.
  SetAGlobal(kSlotHandlerTable, 0);
  SetAGlobal(kSlotWindowCounts, 0);
  platform::destroyWindow(window);
  return 0;
}

int16_t mainFrameMessage(WindowRef, HandlerMessage *message) {
  if (gListener != nullptr) gListener(message->code);
  switch (message->code) {
    case kMsgStorePrefItem:
      return storePreferenceItem(*message);
    case kMsgReadPrefItem:
      return readPreferenceItem(*message);
    case kMsgBuildUtilityRecord:
      buildUtilityRecord();
      break;
    case kMsgChooseDeviceControl:
      pending::chooseDeviceControl();
      break;
    case luma::memory::kMsgMemoryCheck:
      pending::releaseCaches();
      break;
    case luma::memory::kMsgEmptyHistory:
      pending::emptyHistory();
      break;
    case kMsgReleaseClipRegistry:
      pending::releaseClipRegistry();
      break;
    case kMsgReleaseDeviceControl:
      pending::releaseDeviceControl();
      break;
    default:  // repainting (28) included: a headless frame has nothing to paint
      break;
  }
  return 0;
}

}  // namespace

const HandlerEntries kMainFrameEntries{newMainFrame, disposeMainFrame, mainFrameMessage};

void installMemoryRelease() {
  luma::memory::setReleaseHooks(
      {[](int32_t message) { SDSendMessage(kMainFrameType, message, 0, 0, 0, 0); }, PurgeAll});
}

void setMainFrameListener(MainFrameListener listener) { gListener = listener; }

platform::WindowId mainFrame() { return static_cast<platform::WindowId>(GetAGlobal(kSlotMainFrame)); }

uint64_t idleTicksReceived() { return gIdleTicks; }

int32_t undoLevels() { return gUndoLevels; }

}  // namespace scendra
