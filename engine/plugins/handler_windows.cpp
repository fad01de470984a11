// Making and disposing handler windows.
#include "engine/plugins/handler_method.hpp"
#include "engine/plugins/handler_table.hpp"
#include "engine/plugins/plugin_call.hpp"
#include "engine/plugins/window_counts.hpp"
#include "lumacore/alert.h"
#include "lumacore/globals.h"
#include "lumacore/idle.h"
#include "platform/windows.hpp"

namespace {

constexpr FourCC kTitle = LUMA_FOURCC('T', 'I', 'T', 'L');
constexpr FourCC kAbout = LUMA_FOURCC('A', 'B', 'T', '_');
constexpr FourCC kFastViewer = LUMA_FOURCC('F', 'A', 'S', 'T');

constexpr int16_t kMaxCountedWindows = 25;
constexpr int16_t kMaxTitleWindows = 9;
constexpr int16_t kAlertList = 1003;
constexpr int16_t kTooManyWindows = 52;
constexpr int16_t kTooManyTitleWindows = 73;
constexpr int32_t kBeforeNewWindow = 219;

// Project windows are never limited. The title check uses >, so with 9 title windows a tenth is
// still made, and with 10 the next is refused.
bool refuseForLimits(FourCC type) {
  if (type == kProjectKind) return false;
  if (CountWindows() >= kMaxCountedWindows) {
    AlertSystem(0, 0, kAlertList, kTooManyWindows, 0, 0);
    return true;
  }
  if (type == kTitle && CountTypeWindows(kTitle) > kMaxTitleWindows) {
    AlertSystem(0, 0, kAlertList, kTooManyTitleWindows, 0, 0);
    return true;
  }
  return false;
}

// A window of the type now lives: count it and keep its plug-in loaded.
void adoptWindow(FourCC type, WindowRef window) {
  luma::countWindow(type, window);
  HandlerEntry *entry = luma::findHandler(type);
  if (entry == nullptr || entry->fileNumber == 0) return;
  // The first window of the type loads the module and records it; later windows only raise the
  // count.
  if (entry->useCount++ == 0) entry->module = luma::keepPluginLoaded(entry->fileNumber);
}

// The window of the type is gone.
void releaseWindow(FourCC type) {
  luma::uncountWindow(type);
  HandlerEntry *entry = luma::findHandler(type);
  // A window that was never adopted does not drive the count below zero.
  if (entry == nullptr || entry->fileNumber == 0 || entry->useCount == 0) return;
  if (--entry->useCount == 0) {
    entry->module = 0;
    luma::letPluginGo(entry->fileNumber);
  }
}

// Nothing is drawn here, so there is nothing to update after showing.
void showNewWindow(FourCC type, WindowRef window) {
  // The main frame and the about window skip FixWindow.
  if (type != kMainFrameKind && type != kAbout) FixWindow(window);
  platform::bringToTop(window);
  platform::showWindow(window, platform::ShowCommand::Show);
  // A window still minimized after showing is restored.
  if (platform::isMinimized(window)) platform::showWindow(window, platform::ShowCommand::Restore);
  if (type != kMainFrameKind) ActivateChildDoc(window);
}

}  // namespace

extern "C" {

int16_t New(FourCC type, intptr_t parameter, int16_t kind, intptr_t creationArgument, Boolean show) {
  if (refuseForLimits(type)) return 1;
  // The first 'FAST' window is told before any window other than the main frame is made; its
  // answer is ignored.
  if (type != kMainFrameKind) SDSendMessage(kFastViewer, kBeforeNewWindow, 0, 0, 0, 0);

  HandlerNewResult result{};
  int16_t status;
  {
    luma::HandlerMethodCall method;
    if (!method.resolve(type, kMethodNew)) return 1;
    luma::PluginCall call(method.fileNumber(), method.resourceFile());
    status = method.as<HandlerNewProc>()(creationArgument, parameter, kind, &result);
    // Adoption happens before the method object and its plug-in lease go out of scope.
    if (status == 0 && result.window != 0) adoptWindow(type, result.window);
  }
  // kHandlerNothingMade is reported as success (0); any other nonzero status goes back to the
  // caller.
  if (status != 0) return status == kHandlerNothingMade ? 0 : status;
  if (result.window == 0) return 0;

  if (type == kMainFrameKind) SetAGlobal(kSlotMainFrame, result.window);
  if (show) showNewWindow(type, result.window);
  // Recorded whether or not the window was shown.
  SetAGlobal(kSlotLastNewWindow, result.window);
  return 0;
}

int16_t Dispose(WindowRef window) {
  const FourCC type = luma::windowType(window);
  // A window without a type gives 1.
  if (type == 0) return 1;
  luma::HandlerMethodCall method;
  if (!method.resolve(type, kMethodDispose)) return 1;
  int16_t status;
  {
    // No idle tick may reach the window while it is torn down.
    SuspendIdleThread();
    luma::PluginCall call(method.fileNumber(), method.resourceFile());
    status = method.as<HandlerDisposeProc>()(window);
    ResumeIdleThread();
  }
  // Only a successful dispose lowers the count and may let the plug-in go.
  if (status == 0) releaseWindow(type);
  return status;
}

}  // extern "C"
