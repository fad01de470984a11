// Messages to handler windows and handler types.
#include "engine/plugins/handler_method.hpp"
#include "engine/plugins/plugin_call.hpp"
#include "engine/plugins/window_counts.hpp"
#include "lumacore/globals.h"
#include "platform/windows.hpp"

namespace {

// A window without a handler answers 0 to a command, so that the sender
// tries the next window; every other message gets 1.
constexpr int32_t kDoCommand = 10;

// Unregistered types, plug-ins that cannot be opened and missing message entries all answer 1. The
// call object stays alive across the handler call.
int16_t callMessage(FourCC type, WindowRef window, HandlerMessage *message) {
  luma::HandlerMethodCall method;
  if (!method.resolve(type, kMethodMessage)) return 1;
  luma::PluginCall call(method.fileNumber(), method.resourceFile());
  return method.as<HandlerMessageProc>()(window, message);
}

HandlerMessage simpleMessage(int32_t code, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4) {
  // The unused parameters and the second field are zero.
  return HandlerMessage{code, 0, {p1, p2, p3, p4, 0, 0, 0, 0}};
}

}  // namespace

extern "C" {

int16_t Message(WindowRef window, HandlerMessage *message) {
  const FourCC type = luma::windowType(window);
  // A window without a type refuses only a command (0), so the sender can try the next window.
  if (type == 0) return message->code == kDoCommand ? 0 : 1;
  return callMessage(type, window, message);
}

int16_t ClassMessage(FourCC type, WindowRef window, HandlerMessage *message) {
  return callMessage(type, window, message);
}

// Sent with no window (0).
int16_t HDLRSendMessage(FourCC type, HandlerMessage *message) { return callMessage(type, 0, message); }

int16_t SendWindowMessage(WindowRef window, int32_t code, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4) {
  HandlerMessage message = simpleMessage(code, p1, p2, p3, p4);
  return Message(window, &message);
}

int16_t SDSendMessage(FourCC type, int32_t code, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4) {
  HandlerMessage message = simpleMessage(code, p1, p2, p3, p4);
  return Message(GetFirstWind(type), &message);
}

int16_t SendBigMessage(FourCC type, int32_t code, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4, intptr_t p5,
                       intptr_t p6, intptr_t p7, intptr_t p8) {
  HandlerMessage message{code, 0, {p1, p2, p3, p4, p5, p6, p7, p8}};
  return Message(GetFirstWind(type), &message);
}

int16_t MessageAll(HandlerMessage *message) {
  // Returns the answer of the last child with window data, or 0 when there is none.
  int16_t result = 0;
  for (const WindowRef child : platform::childWindows(GetMainWnd())) {
    if (HasScendraWindowData(child)) result = Message(child, message);
  }
  return result;
}

int16_t HDLRNewWindow(FourCC type, int16_t kind, intptr_t parameter, Boolean show) {
  return New(type, parameter, kind, 0, show);
}

int16_t HDLRNewWindowFromFile(FourCC type, int16_t kind, const FSSpec *file, Boolean show) {
  // Only the file's name pointer goes on as the creation argument, so file must not be null.
  return New(type, 0, kind, reinterpret_cast<intptr_t>(file->name), show);
}

int16_t HDLRDisposeWindow(WindowRef window) { return Dispose(window); }

int16_t HDLRSendWindowMessage(WindowRef window, HandlerMessage *message) { return Message(window, message); }

int16_t HDLRSendMessageToFirst(FourCC type, HandlerMessage *message) { return Message(GetFirstWind(type), message); }

int32_t HDLRGetCurrentResFile(void) {
  const auto file = static_cast<int16_t>(GetAGlobal(kSlotPluginFileNumber));
  // A slot value of 0 means no plug-in call is running, which gives -1.
  return file == 0 ? -1 : luma::pluginResourceFile(file);
}

}  // extern "C"
