/*
 * Registers the three built-in window handlers in the handler table held in the handler-table
 * global slot. It also makes and destroys their windows. makeHandlerWindow ties a platform window
 * to window data that records the handler type. destroyHandlerWindow undoes both, data first.
 */
#include "app/built_in_handlers.hpp"

#include <cstring>

#include "app/main_frame.hpp"
#include "app/progress_window.hpp"
#include "app/splash_window.hpp"
#include "lumacore/globals.h"

namespace scendra {

OSErr registerBuiltInHandlers() {
  const auto table = reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable));
  const struct {
    FourCC type;
    HandlerEntries entries;
  } handlers[] = {{kMainFrameType, kMainFrameEntries}, {kProgressType, kProgressEntries}, {kSplashType, kSplashEntries}};
  for (const auto &handler : handlers) {
    // Zero-initialised, so every method slot other than new, dispose and message stays null.
    HandlerMethod methods[kHandlerMethodCount] = {};
    methods[kMethodNew] = reinterpret_cast<HandlerMethod>(handler.entries.create);
    methods[kMethodDispose] = reinterpret_cast<HandlerMethod>(handler.entries.dispose);
    methods[kMethodMessage] = reinterpret_cast<HandlerMethod>(handler.entries.message);
    // The loop stops at the first failure. Handlers added before it stay in the table.
    if (const OSErr error = AddMethod(handler.type, methods, table, 0); error != noErr) return error;
  }
  return noErr;
}

platform::WindowId makeHandlerWindow(FourCC type, const platform::WindowClass &windowClass,
                                     platform::WindowCreateParams params) {
  // The class is registered only the first time, so later windows of the same handler reuse it.
  if (!platform::isClassRegistered(windowClass.name)) platform::registerClass(windowClass);
  params.className = windowClass.name;
  const platform::WindowId window = platform::createWindow(params);
  if (window == 0) return 0;
  const Handle data = NewWData(window);
  // A window without window data is destroyed at once, so the caller sees 0 and no window is left
  // untagged.
  if (data == nullptr) {
    platform::destroyWindow(window);
    return 0;
  }
  // The handler type is copied into the type field of the WindowData block the handle points at.
  std::memcpy(*data + offsetof(WindowData, type), &type, sizeof type);
  return window;
}

void destroyHandlerWindow(platform::WindowId window) {
  DisposWData(window);
  platform::destroyWindow(window);
}

}  // namespace scendra
