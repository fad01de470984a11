#include "app/main_frame.hpp"

#include <atomic>

#include "app/shutdown.hpp"
#include "lumacore/globals.h"
#include "platform/message_queue.hpp"
#include "platform/windows.hpp"

namespace scendra {
namespace {

constexpr const char *kMainFrameClass = "RuvevMain32";
std::atomic<uint64_t> gIdleTicks{0};

intptr_t mainFrameProc(platform::WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  switch (code) {
    case kIdleTickMessage:
      ++gIdleTicks;
      return 0;
    case platform::msg::kClose:
      // Closing the main frame releases the engine, then the window goes.
      ShutDown();
      platform::destroyWindow(window);
      return 0;
    case platform::msg::kDestroy:
      SetAGlobal(kSlotMainFrame, 0);
      platform::postQuitMessage(0);
      return 0;
    default:
      return platform::defaultWindowProc(window, code, wparam, lparam);
  }
}

}  // namespace

platform::WindowId createMainFrame() {
  if (!platform::isClassRegistered(kMainFrameClass))
    platform::registerClass({kMainFrameClass, mainFrameProc});
  platform::WindowCreateParams params;
  params.className = kMainFrameClass;
  params.title = "Korrim Scendra";
  params.bounds = {0, 0, 1024, 768};
  params.visible = true;
  const platform::WindowId window = platform::createWindow(params);
  SetAGlobal(kSlotMainFrame, static_cast<intptr_t>(window));
  return window;
}

platform::WindowId mainFrame() { return static_cast<platform::WindowId>(GetAGlobal(kSlotMainFrame)); }

uint64_t idleTicksReceived() { return gIdleTicks; }

}  // namespace scendra
