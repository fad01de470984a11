// The window handlers built into the program: the main frame ('HIDE'), the
// progress window ('PBAR') and the about and splash window ('ABT_').
#pragma once

#include "lumacore/handlers.h"
#include "platform/windows.hpp"

namespace scendra {

// The three entries of a built-in handler, typed so that a wrong signature
// does not compile; the table stores them as plain methods.
struct HandlerEntries {
  HandlerNewProc create;
  HandlerDisposeProc dispose;
  HandlerMessageProc message;
};

// Adds the three handlers to the handler table of slot 2: noErr or the
// table's memory error.
OSErr registerBuiltInHandlers();

// A window of a built-in handler: a window of the class (registered on first
// use) carrying window data of the handler type; 0 when it cannot be made.
platform::WindowId makeHandlerWindow(FourCC type, const platform::WindowClass &windowClass,
                                     platform::WindowCreateParams params);
// Frees the window data, then the window.
void destroyHandlerWindow(platform::WindowId window);

}  // namespace scendra
