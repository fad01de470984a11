// Alerts composed from indexed strings and shown through the dialog
// interface, owned by the main frame and captioned with the application's
// name.
#include "lumacore/alert.h"

#include <string>

#include "engine/runtime/indexed_string.hpp"
#include "lumacore/handlers.h"
#include "lumacore/resources.h"
#include "platform/dialogs.hpp"
#include "platform/windows.hpp"

namespace {

constexpr int16_t kFileList = 1007;
constexpr int16_t kFileLabel = 57;

// The error's text: the string of the error list at the code's position in
// the 'List' resource of the same number, or the code as a number when the
// list does not hold it.
std::string errorText(int16_t errorList, int32_t errorCode) {
  const int16_t position = ReverseLookup(errorList, static_cast<int16_t>(errorCode));
  if (position < 0) return std::to_string(errorCode);
  return luma::indexedString(errorList, static_cast<int16_t>(position + 1));
}

int16_t showAlert(int16_t cancel, std::string text) {
  const WindowRef frame = GetMainWnd();
  if (platform::isMinimized(frame)) platform::showWindow(frame, platform::ShowCommand::Restore);
  char caption[41];
  GetAppName(caption);
  platform::AlertRequest request;
  request.caption = caption;
  request.text = std::move(text);
  request.icon = platform::AlertIcon::Exclamation;
  request.buttons = cancel ? platform::AlertButtons::OkCancel : platform::AlertButtons::Ok;
  request.owner = frame != 0 ? platform::lastActivePopup(frame) : 0;
  return platform::dialogs().messageBox(request) == platform::AlertAnswer::Cancel ? 2 : 1;
}

std::string alertText(int16_t list, int16_t index, int16_t errorList, int32_t errorCode) {
  std::string text = luma::indexedString(list, index) + "\r";
  if (errorList != 0) text += errorText(errorList, errorCode);
  return text;
}

}  // namespace

extern "C" {

int16_t AlertSystem(int32_t, int16_t cancel, int16_t list, int16_t index, int16_t errorList, int32_t errorCode) {
  return showAlert(cancel, alertText(list, index, errorList, errorCode));
}

int16_t AlertSystemFile(int32_t, int16_t cancel, int16_t list, int16_t index, int16_t errorList, int32_t errorCode,
                        const char *path) {
  return showAlert(cancel,
                   alertText(list, index, errorList, errorCode) + luma::indexedString(kFileList, kFileLabel) + path);
}

}  // extern "C"
