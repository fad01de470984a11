/* The window system: window classes, windows and their messages, for
   plug-ins that make windows of their own (a window handler's new entry
   makes its window here, usually a child of the main frame, GetMainWnd).

   Nothing is drawn: a window is its record (class, title, bounds, state,
   parent and children in z-order) and the procedure of its class. A window
   belongs to the thread that made it; its procedure runs on that thread,
   and only that thread may destroy it. Every call may come from any thread.

   A class's procedure lives in the code of whoever registered it: a plug-in
   unregisters its classes before it is unloaded (for example in a function
   marked __attribute__((destructor))), after its windows are gone. */
#ifndef LUMACORE_WINDOW_SYSTEM_H
#define LUMACORE_WINDOW_SYSTEM_H

#include "lumacore/handlers.h"
#include "lumacore/regions.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* A class's window procedure: (window, code, wparam, lparam) -> answer. */
typedef intptr_t (*WindowProcedure)(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam);

/* Codes the window system itself sends; a procedure hands every code it
   does not answer itself to wndDefaultProc. */
enum {
  kWndMsgCreate = 1,      /* answer -1 to refuse the window */
  kWndMsgDestroy = 2,     /* the window is going; its children still exist */
  kWndMsgMove = 3,        /* lparam: left in the low 16 bits, top in the high */
  kWndMsgSize = 5,        /* lparam: client width low, height high */
  kWndMsgClose = 16,      /* a request to close; wndDefaultProc destroys */
  kWndMsgShowWindow = 24, /* wparam: 1 shown, 0 hidden */
  kWndMsgCommand = 273,   /* wparam: command id low, source high */
  kWndMsgTimer = 275,     /* wparam: the timer id */
  kWndMsgUser = 0x400     /* first code free for a plug-in's own messages */
};

/* What wndShow does. */
enum { kWndHide = 0, kWndShow = 1, kWndMinimize = 2, kWndRestore = 3 };

/* A message as a queue holds it. */
typedef struct WindowMessage {
  WindowRef window; /* 0: a message for the thread itself */
  uint32_t code;
  intptr_t wparam;
  intptr_t lparam;
  uint32_t time; /* milliseconds of the message clock when queued */
  uint32_t reserved;
} WindowMessage;

LUMA_STATIC_ASSERT(sizeof(WindowMessage) == 32, "window message record");
LUMA_STATIC_ASSERT(offsetof(WindowMessage, code) == 4 && offsetof(WindowMessage, wparam) == 8 &&
                       offsetof(WindowMessage, lparam) == 16 && offsetof(WindowMessage, time) == 24,
                   "window message fields");

/* Classes. Names are compared without case. Registering fails (0) for an
   empty or taken name or a null procedure; unregistering fails while
   windows of the class exist. */
LUMA_API Boolean wndRegisterClass(const char *name, WindowProcedure procedure);
LUMA_API Boolean wndUnregisterClass(const char *name);
LUMA_API Boolean wndIsClassRegistered(const char *name);

/* Makes a window of the class on top of its siblings and sends it
   kWndMsgCreate; 0 for an unknown class or parent, or a refused creation.
   title null: untitled; parent 0: a top-level window; bounds (in the
   parent's client coordinates) null: empty. The style bits are kept and
   given back, never read. */
LUMA_API WindowRef wndCreate(const char *className, const char *title, WindowRef parent, const LRect *bounds,
                             uint32_t style, Boolean visible);
/* Sends kWndMsgDestroy to the window, then to its children, and removes
   them with their queued messages. */
LUMA_API Boolean wndDestroy(WindowRef window);
LUMA_API Boolean wndIsWindow(WindowRef window);

/* Texts: copies at most capacity - 1 bytes and a zero byte (nothing when
   capacity is 0) and returns the whole text's length, so a caller sees that
   it was cut. A window that does not exist has empty texts. */
LUMA_API int32_t wndGetTitle(WindowRef window, char *destination, int32_t capacity);
LUMA_API Boolean wndSetTitle(WindowRef window, const char *title);
LUMA_API int32_t wndGetClassName(WindowRef window, char *destination, int32_t capacity);

/* Bounds in the parent's client coordinates; a change sends kWndMsgMove
   and kWndMsgSize as they apply. wndGetBounds gives 0 and empty bounds for
   a window that does not exist. */
LUMA_API Boolean wndGetBounds(WindowRef window, LRect *bounds);
LUMA_API Boolean wndSetBounds(WindowRef window, const LRect *bounds);

/* Visibility and the minimised state (kWndHide ...; another command changes
   nothing); returns whether the window was visible before. */
LUMA_API Boolean wndShow(WindowRef window, int32_t command);
LUMA_API Boolean wndIsVisible(WindowRef window);

/* The tree. wndGetChildren writes at most capacity children of the parent
   (0: the top-level windows), top first, and returns how many there are. */
LUMA_API WindowRef wndGetParent(WindowRef window);
LUMA_API int32_t wndGetChildren(WindowRef parent, WindowRef *destination, int32_t capacity);

/* Messages. Posting queues the message for the window's thread (window 0:
   the calling thread); sending calls the window's procedure and gives its
   answer, through the window's own thread when another thread sends (0 when
   the window does not exist or goes before answering). */
LUMA_API Boolean wndPostMessage(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam);
LUMA_API intptr_t wndSendMessage(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam);
/* Take the calling thread's next message from the window (0: any window and
   the thread's own messages) with a code from first to last (both 0: any
   code). wndGetMessage waits and returns 0 once it takes the quit message;
   wndPeekMessage returns 0 at once when none waits and leaves the message
   queued unless remove is 1. */
LUMA_API Boolean wndGetMessage(WindowMessage *message, WindowRef window, uint32_t first, uint32_t last);
LUMA_API Boolean wndPeekMessage(WindowMessage *message, WindowRef window, uint32_t first, uint32_t last,
                                Boolean remove);
/* Calls the procedure of the message's window with it; 0 when the window is
   gone or belongs to another thread. */
LUMA_API intptr_t wndDispatchMessage(const WindowMessage *message);
/* What a procedure does with a code it does not answer itself: destroys the
   window on kWndMsgClose and answers 0 to most others. */
LUMA_API intptr_t wndDefaultProc(WindowRef window, uint32_t code, intptr_t wparam, intptr_t lparam);

LUMA_EXTERN_C_END

#endif
