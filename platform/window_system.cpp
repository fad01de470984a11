// The window system's C interface for plug-ins (lumacore/window_system.h):
// each call converts its C records and hands over to platform/windows.hpp
// and platform/message_queue.hpp.
#include "lumacore/window_system.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/message_queue.hpp"
#include "platform/windows.hpp"

namespace {

// The message codes of the C interface must equal the C++ ones, so codes pass between them without
// translation.
static_assert(kWndMsgCreate == platform::msg::kCreate && kWndMsgDestroy == platform::msg::kDestroy &&
              kWndMsgMove == platform::msg::kMove && kWndMsgSize == platform::msg::kSize &&
              kWndMsgClose == platform::msg::kClose && kWndMsgShowWindow == platform::msg::kShowWindow &&
              kWndMsgCommand == platform::msg::kCommand && kWndMsgTimer == platform::msg::kTimer &&
              kWndMsgUser == platform::msg::kUser);
// wndShow casts a checked integer straight to ShowCommand, which depends on these values matching.
static_assert(static_cast<int>(platform::ShowCommand::Hide) == kWndHide &&
              static_cast<int>(platform::ShowCommand::Show) == kWndShow &&
              static_cast<int>(platform::ShowCommand::Minimize) == kWndMinimize &&
              static_cast<int>(platform::ShowCommand::Restore) == kWndRestore);

// Runs one call for a C caller: the only exception the calls below can meet
// is running out of memory for a name, a title or a list, and it becomes the
// call's failure value.
template <class Result, class Call>
Result orOnFailure(Result failure, Call call) noexcept {
  // The function is noexcept and catches everything, so no exception crosses into C code. Every
  // wrapper below passes 0 as its failure value.
  try {
    return call();
  } catch (...) {
    return failure;
  }
}

// A null C string becomes empty. A null class name then finds no class, since registerClass
// refuses empty names.
std::string_view text(const char *string) { return string != nullptr ? string : ""; }

int32_t copyText(const std::string &source, char *destination, int32_t capacity) {
  if (destination != nullptr && capacity > 0) {
    // One byte is kept for the terminator. For example, "Editor" with capacity 4 copies "Edi" and
    // still returns 6, so the caller can tell the text was cut.
    const size_t count = std::min(source.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(destination, source.data(), count);
    destination[count] = '\0';
  }
  // The full length is returned whether or not anything was copied, capped at INT32_MAX. A null
  // destination or a capacity of 0 or less only queries the length.
  return static_cast<int32_t>(std::min<size_t>(source.size(), INT32_MAX));
}

platform::Rect toRect(const LRect &rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

platform::MessageFilter filterOf(WindowRef window, uint32_t first, uint32_t last) { return {window, first, last}; }

// The time passes through, and the last C field is always set to 0.
void toC(const platform::Message &message, WindowMessage *out) {
  *out = {message.window, message.code, message.wparam, message.lparam, message.time, 0};
}

}  // namespace

extern "C" {

Boolean wndRegisterClass(const char *name, WindowProcedure procedure) {
  // A null pointer is refused here, because wrapped in the lambda it would pass registerClass's
  // check for an empty procedure.
  if (procedure == nullptr) return 0;
  return orOnFailure<Boolean>(0, [&] {
    return platform::registerClass({std::string(text(name)),
                                    [procedure](WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam) {
                                      return procedure(window, code, wparam, lparam);
                                    }});
  });
}

Boolean wndUnregisterClass(const char *name) {
  return orOnFailure<Boolean>(0, [&] { return platform::unregisterClass(text(name)); });
}

Boolean wndIsClassRegistered(const char *name) {
  return orOnFailure<Boolean>(0, [&] { return platform::isClassRegistered(text(name)); });
}

WindowRef wndCreate(const char *className, const char *title, WindowRef parent, const LRect *bounds, uint32_t style,
                    Boolean visible) {
  return orOnFailure<WindowRef>(0, [&] {
    platform::WindowCreateParams params;
    params.className = text(className);
    params.title = text(title);
    params.parent = parent;
    // Null bounds leave the default rectangle in params.
    if (bounds != nullptr) params.bounds = toRect(*bounds);
    params.style = style;
    // Any nonzero Boolean counts as true.
    params.visible = visible != 0;
    return platform::createWindow(params);
  });
}

Boolean wndDestroy(WindowRef window) {
  return orOnFailure<Boolean>(0, [&] { return platform::destroyWindow(window); });
}

Boolean wndIsWindow(WindowRef window) {
  return orOnFailure<Boolean>(0, [&] { return platform::isWindow(window); });
}

int32_t wndGetTitle(WindowRef window, char *destination, int32_t capacity) {
  return orOnFailure<int32_t>(0, [&] { return copyText(platform::windowTitle(window), destination, capacity); });
}

Boolean wndSetTitle(WindowRef window, const char *title) {
  return orOnFailure<Boolean>(0, [&] { return platform::setWindowTitle(window, text(title)); });
}

int32_t wndGetClassName(WindowRef window, char *destination, int32_t capacity) {
  return orOnFailure<int32_t>(0, [&] { return copyText(platform::className(window), destination, capacity); });
}

Boolean wndGetBounds(WindowRef window, LRect *bounds) {
  if (bounds == nullptr) return 0;
  *bounds = {};
  return orOnFailure<Boolean>(0, [&] {
    const platform::Rect rect = platform::windowBounds(window);
    *bounds = {rect.left, rect.top, rect.right, rect.bottom};
    // Existence is checked after the read. A window that vanishes between the two calls yields 0,
    // with the bounds it last had left in place.
    return platform::isWindow(window);
  });
}

Boolean wndSetBounds(WindowRef window, const LRect *bounds) {
  if (bounds == nullptr) return 0;
  return orOnFailure<Boolean>(0, [&] { return platform::setWindowBounds(window, toRect(*bounds)); });
}

Boolean wndShow(WindowRef window, int32_t command) {
  return orOnFailure<Boolean>(0, [&] {
    // An out-of-range command changes nothing and reports whether the window is visible now. A
    // valid command returns its visibility from before the change.
    if (command < kWndHide || command > kWndRestore) return platform::isVisible(window);
    return platform::showWindow(window, static_cast<platform::ShowCommand>(command));
  });
}

Boolean wndIsVisible(WindowRef window) {
  return orOnFailure<Boolean>(0, [&] { return platform::isVisible(window); });
}

WindowRef wndGetParent(WindowRef window) {
  return orOnFailure<WindowRef>(0, [&] { return platform::parentWindow(window); });
}

int32_t wndGetChildren(WindowRef parent, WindowRef *destination, int32_t capacity) {
  return orOnFailure<int32_t>(0, [&] {
    const std::vector<WindowRef> children = platform::childWindows(parent);
    if (destination != nullptr && capacity > 0) {
      // At most capacity ids are copied, topmost first. For example, 5 children with capacity 3
      // copies the top 3 and returns 5, so the caller can size a buffer.
      std::copy_n(children.begin(), std::min(children.size(), static_cast<size_t>(capacity)), destination);
    }
    return static_cast<int32_t>(children.size());
  });
}

Boolean wndPostMessage(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  return orOnFailure<Boolean>(0, [&] { return platform::postMessage(window, code, wparam, lparam); });
}

intptr_t wndSendMessage(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  return orOnFailure<intptr_t>(0, [&] { return platform::sendMessage(window, code, wparam, lparam); });
}

Boolean wndGetMessage(WindowMessage *message, WindowRef window, uint32_t first, uint32_t last) {
  if (message == nullptr) return 0;
  return orOnFailure<Boolean>(0, [&] {
    platform::Message taken;
    const bool more = platform::getMessage(taken, filterOf(window, first, last));
    // The message is copied out even when getMessage returns false.
    toC(taken, message);
    return more;
  });
}

Boolean wndPeekMessage(WindowMessage *message, WindowRef window, uint32_t first, uint32_t last, Boolean remove) {
  if (message == nullptr) return 0;
  return orOnFailure<Boolean>(0, [&] {
    platform::Message taken;
    if (!platform::peekMessage(taken, filterOf(window, first, last),
                               remove != 0 ? platform::PeekMode::Remove : platform::PeekMode::Keep)) {
      // When nothing is found, *message is left untouched.
      return false;
    }
    toC(taken, message);
    return true;
  });
}

intptr_t wndDispatchMessage(const WindowMessage *message) {
  if (message == nullptr) return 0;
  return orOnFailure<intptr_t>(0, [&] {
    // The last field of the C record is not passed on.
    return platform::dispatchMessage({message->window, message->code, message->wparam, message->lparam,
                                      message->time});
  });
}

intptr_t wndDefaultProc(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  return orOnFailure<intptr_t>(0, [&] { return platform::defaultWindowProc(window, code, wparam, lparam); });
}

}  // extern "C"
