/*
 * Implements the three handler entries of the splash window. New makes a 480 by 300 handler
 * window, dispose destroys it, and the message entry turns three message codes into one line of
 * text. Each line becomes the window title and also goes to the listener, if one is set.
 * showSplashStatus sends a status list index to the splash type through SDSendMessage.
 */
#include "app/splash_window.hpp"

#include "app/built_in_handlers.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "lumacore/media_files.h"

namespace scendra {
namespace {

constexpr int16_t kStatusList = 1009;
SplashListener gListener = nullptr;

// A headless window shows its line of text as its title.
void showLine(platform::WindowId window, const std::string &line) {
  platform::setWindowTitle(window, line);
  if (gListener != nullptr) gListener(line);
}

int16_t newSplash(intptr_t, intptr_t, int16_t, HandlerNewResult *result) {
  platform::WindowCreateParams params;
  params.title = "Korrim Scendra";
  params.bounds = {0, 0, 480, 300};
  const platform::WindowId window = makeHandlerWindow(kSplashType, {"SDAbout", platform::defaultWindowProc}, params);
  // A window id of 0 means creation failed: it is reported as memFullErr, and result is left
  // untouched.
  if (window == 0) return memFullErr;
  result->window = window;
  return 0;
}

int16_t disposeSplash(WindowRef window) {
  destroyHandlerWindow(window);
  return 0;
}

int16_t splashMessage(WindowRef window, HandlerMessage *message) {
  const intptr_t p1 = message->param[0];
  const intptr_t p2 = message->param[1];
  switch (message->code) {
    case kMsgShowModule: {
      // Zero-filled, so the buffer holds an empty string before GetFileText fills it.
      char name[kFSSpecPathBytes] = {};
      GetFileText(static_cast<int16_t>(p1), name);
      showLine(window, name);
      break;
    }
    case kMsgShowString:
      showLine(window, luma::indexedString(static_cast<int16_t>(p1), static_cast<int16_t>(p2)));
      break;
    case kMsgShowName:
      // A zero address is skipped rather than read.
      if (p1 != 0) showLine(window, reinterpret_cast<const char *>(p1));
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

const HandlerEntries kSplashEntries{newSplash, disposeSplash, splashMessage};

void setSplashListener(SplashListener listener) { gListener = listener; }

// The status strings come from list 1009. splashMessage reads only the first two parameters, so
// the trailing zeros go unused.
void showSplashStatus(int16_t index) { SDSendMessage(kSplashType, kMsgShowString, kStatusList, index, 0, 0); }

}  // namespace scendra
