// Alerts composed from indexed strings and shown through the dialog
// interface, captioned with the application's name.
#include "lumacore/alert.h"

#include <string>

#include "engine/runtime/indexed_string.hpp"
#include "platform/dialogs.hpp"

extern "C" int16_t AlertSystem(int32_t, int16_t cancel, int16_t list, int16_t index, int16_t errorList,
                               int32_t errorCode) {
  platform::AlertRequest request;
  request.caption = luma::indexedString(1017, 1);
  request.icon = platform::AlertIcon::Exclamation;
  request.buttons = cancel ? platform::AlertButtons::OkCancel : platform::AlertButtons::Ok;
  request.text = luma::indexedString(list, index) + "\r";
  // Until the error lists exist every error is shown by its number.
  if (errorList != 0) request.text += std::to_string(errorCode);
  const auto answer = platform::dialogs().messageBox(request);
  return answer == platform::AlertAnswer::Cancel ? 2 : 1;
}
