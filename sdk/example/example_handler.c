/* An example window handler: the window kind 'EXMP'.

   new: makes a child window of the main frame, titled with the creation
   argument's text ("Example" without one).
   message: kExampleAsk answers kExampleAnswer plus its first parameter; the
   window's own procedure works it out. Other codes answer 0 (not handled).
   dispose: frees the window data and destroys the window. */
#include <stddef.h>

#include "lumacore/handlers.h"
#include "lumacore/window_system.h"

enum { kExampleAsk = 7001, kExampleAnswer = 4200, kExampleFailed = -1 };

static const char kClassName[] = "ScendraExampleWindow";

/* The procedure of the example's windows: answers the plug-in's own
   message and leaves everything else to the window system. */
static intptr_t exampleProcedure(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  if (code == kWndMsgUser) return kExampleAnswer + wparam;
  return wndDefaultProc(window, code, wparam, lparam);
}

/* The class's procedure is this module's code, so the class goes when the
   host unloads the module (after the last window of the kind). */
__attribute__((destructor)) static void unregisterExampleClass(void) { wndUnregisterClass(kClassName); }

LUMA_API int16_t xNew(intptr_t creationArgument, intptr_t parameter, int16_t kind, HandlerNewResult *result) {
  (void)parameter;
  (void)kind;
  if (!wndIsClassRegistered(kClassName) && !wndRegisterClass(kClassName, exampleProcedure)) return kExampleFailed;
  const char *title = creationArgument != 0 ? (const char *)creationArgument : "Example";
  const LRect bounds = {20, 20, 340, 260};
  const WindowRef window = wndCreate(kClassName, title, GetMainWnd(), &bounds, 0, 0);
  if (window == 0) return kExampleFailed;
  /* The window data tells the engine the window's kind. */
  const Handle data = NewWData(window);
  if (data == NULL) {
    wndDestroy(window);
    return memFullErr;
  }
  ((WindowData *)*data)->type = LUMA_FOURCC('E', 'X', 'M', 'P');
  result->window = window;
  return noErr;
}

LUMA_API int16_t xDispose(WindowRef window) {
  DisposWData(window);
  wndDestroy(window);
  return noErr;
}

LUMA_API int16_t xMessage(WindowRef window, HandlerMessage *message) {
  if (message->code != kExampleAsk) return 0;
  return (int16_t)wndSendMessage(window, kWndMsgUser, message->param[0], 0);
}
