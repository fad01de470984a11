// The window data ("WREFHI") that makes a window a handler's window, and a
// dialog's reference value ("DREFHI"). Both are window properties.
#include <cstring>

#include "lumacore/handlers.h"
#include "platform/windows.hpp"

namespace {

// Both properties sit on the window itself, so removing a property is what detaches the data or
// the reference value.
constexpr const char *kWindowDataProperty = "WREFHI";
constexpr const char *kDialogRefProperty = "DREFHI";
constexpr FourCC kSignature = LUMA_FOURCC('R', 'a', 'n', 'd');

}  // namespace

extern "C" {

Handle NewWData(WindowRef window) {
  // The block is zero-filled apart from the signature; on allocation failure no property is set
  // and null is returned.
  const Handle data = NewHandleClear(sizeof(WindowData));
  if (data == nullptr) return nullptr;
  std::memcpy(*data + offsetof(WindowData, signature), &kSignature, sizeof kSignature);
  SetScendraWindowData(window, data);
  return data;
}

Handle GetWData(WindowRef window) { return GetScendraWindowData(window); }

void DisposWData(WindowRef window) {
  // removeProperty yields the old value only when the property existed, so a window without data
  // frees nothing.
  const auto value = platform::removeProperty(window, kWindowDataProperty);
  if (value) DisposeHandle(reinterpret_cast<Handle>(*value));
}

Boolean HasScendraWindowData(WindowRef window) { return GetScendraWindowData(window) != nullptr; }

Handle GetScendraWindowData(WindowRef window) {
  // An absent property reads as 0, which becomes a null handle; HasScendraWindowData relies on
  // that.
  return reinterpret_cast<Handle>(platform::property(window, kWindowDataProperty).value_or(0));
}

void SetScendraWindowData(WindowRef window, Handle data) {
  platform::setProperty(window, kWindowDataProperty, reinterpret_cast<intptr_t>(data));
}

void SetDRefCon(WindowRef dialog, intptr_t value) { platform::setProperty(dialog, kDialogRefProperty, value); }

// 0 is also returned when no value was ever set, so a stored 0 cannot be told apart from none.
intptr_t GetDRefCon(WindowRef dialog) { return platform::property(dialog, kDialogRefProperty).value_or(0); }

void DisposDRefCon(WindowRef dialog) { platform::removeProperty(dialog, kDialogRefProperty); }

}  // extern "C"
