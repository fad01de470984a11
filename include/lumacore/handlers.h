/* Window handlers: every window of the system is an instance of a window
   kind named by a four-character handler type. A handler is three entry
   points (new, dispose, message), built into the program or exported by a
   plug-in module as "xNew", "xDispose" and "xMessage". This header holds the
   handler table, the window data, the message record and the calls that
   make, dispose, address and arrange windows. */
#ifndef LUMACORE_HANDLERS_H
#define LUMACORE_HANDLERS_H

#include "lumacore/files.h"
#include "lumacore/memory.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* A window: a 32-bit identifier of the window system, 0 for none. */
typedef uint32_t WindowRef;

/* The message record, passed by address. The parameters are pointer-sized
   (they often carry an address); handlers may write results into them. The
   simple senders fill the first four and clear the rest. */
typedef struct HandlerMessage {
  int32_t code;
  int32_t reserved; /* keeps the parameters aligned; always 0 */
  intptr_t param[8];
} HandlerMessage;

/* What a new entry fills in: the window it made. */
typedef struct HandlerNewResult {
  WindowRef window;
} HandlerNewResult;

/* Entry points. new: 0 made, 2 nothing made and no error, anything else a
   failure. dispose: 0 disposed, non-zero refused (the window stays). message:
   a result whose meaning depends on the message. */
typedef int16_t (*HandlerNewProc)(intptr_t creationArgument, intptr_t parameter, int16_t kind,
                                  HandlerNewResult *result);
typedef int16_t (*HandlerDisposeProc)(WindowRef window);
typedef int16_t (*HandlerMessageProc)(WindowRef window, HandlerMessage *message);
/* A method as the table stores it: one of the three above. */
typedef void (*HandlerMethod)(void);

enum { kHandlerMethodCount = 8, kMethodNew = 0, kMethodDispose = 1, kMethodMessage = 2 };
/* New's result when the handler made nothing and reported no error. */
enum { kHandlerNothingMade = 2 };

/* Kinds of the windows the engine talks to by message: the main frame, the
   project window, the composition (timeline) window and the progress
   window. */
enum {
  kMainFrameKind = LUMA_FOURCC('H', 'I', 'D', 'E'),
  kProjectKind = LUMA_FOURCC('P', 'R', 'O', 'J'),
  kCompositionKind = LUMA_FOURCC('C', 'O', 'M', 'P'),
  kProgressKind = LUMA_FOURCC('P', 'B', 'A', 'R')
};

/* The progress window's messages. Text: p1 the address of the text; an
   empty text restores the window's own. Progress: p1 done, p2 total; the
   answer is 1 once the user asked to stop, else 0. */
enum { kMsgProgressText = 240, kMsgProgress = 263 };

/* The main frame's preference item service, sent with SDSendMessage to
   kMainFrameKind: p1 the item's four-character type, p2 its 16-bit number,
   p3 the address of the data, p4 its length in bytes. Store: the result is
   always 0 (nothing is stored when the preferences file cannot be opened).
   Read: 0 when an item of exactly that length was read into the address,
   otherwise 1 and the data is untouched. */
enum { kMsgStorePrefItem = 103, kMsgReadPrefItem = 104 };

/* The handler table (slot 2): a 16-bit count, then the entries, newest
   first. A plug-in's entry has file number non-zero and all methods null; its
   module field names the plug-in's resource file while windows of its kind
   keep it loaded. Methods are full addresses on 64-bit systems. */
#pragma pack(push, 1)
typedef struct HandlerEntry {
  FourCC type;
  int16_t fileNumber;
  int32_t module;
  int16_t useCount;
  HandlerMethod methods[kHandlerMethodCount];
} HandlerEntry;

/* The window data (window property "WREFHI"): a cleared handle made by
   NewWData. The engine reads only the type; the creation argument is
   pointer-sized, the handler's own data a 32-bit handle field. */
typedef struct WindowData {
  FourCC signature; /* 'Rand' */
  FourCC type;
  uint8_t reserved[42];
  intptr_t creationArgument;
  Handle32 handlerData;
  uint8_t handlerPrivate[9];
} WindowData;

/* One entry of the window counts (slot 334). */
typedef struct WindowCount {
  FourCC type;
  int32_t count;
  WindowRef first;
} WindowCount;
#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(HandlerMessage) == 72 && offsetof(HandlerMessage, param) == 8, "message record");
LUMA_STATIC_ASSERT(sizeof(HandlerEntry) == 76, "handler entry");
LUMA_STATIC_ASSERT(offsetof(HandlerEntry, fileNumber) == 4 && offsetof(HandlerEntry, module) == 6 &&
                       offsetof(HandlerEntry, useCount) == 10 && offsetof(HandlerEntry, methods) == 12,
                   "handler entry fields");
LUMA_STATIC_ASSERT(sizeof(WindowData) == 71, "window data");
LUMA_STATIC_ASSERT(offsetof(WindowData, type) == 4 && offsetof(WindowData, creationArgument) == 50 &&
                       offsetof(WindowData, handlerData) == 58,
                   "window data fields");
LUMA_STATIC_ASSERT(sizeof(WindowCount) == 12 && offsetof(WindowCount, count) == 4 && offsetof(WindowCount, first) == 8,
                   "window count entry");

enum { kHandlerTableHeader = 2 }; /* bytes of the count before the entries */

/* Registration. AddMethod inserts an entry at the front: noErr or a memory
   error. LookupMethod gives the entry (null when the type is not registered
   or the method index is out of range) and stores its file number (0 when
   not registered). RemoveMethod drops the type's entry and closes the gap. */
LUMA_API OSErr AddMethod(FourCC type, const HandlerMethod methods[kHandlerMethodCount], Handle table,
                         int16_t fileNumber);
LUMA_API HandlerEntry *LookupMethod(FourCC type, Handle table, int16_t method, int16_t *fileNumber);
LUMA_API void RemoveMethod(FourCC type, Handle table);

/* Windows. New: 0 made (or nothing made with no error), else the failure.
   Dispose: 0, the handler's refusal, or 1 for a window without data.
   Message: 1 for a window without data (0 for code 10). */
LUMA_API int16_t New(FourCC type, intptr_t parameter, int16_t kind, intptr_t creationArgument, Boolean show);
LUMA_API int16_t Dispose(WindowRef window);
LUMA_API int16_t Message(WindowRef window, HandlerMessage *message);

/* Sending. ClassMessage and HDLRSendMessage call the type's message entry
   without looking at a window (HDLRSendMessage with a null window); 1 when
   the type has no message entry. SendWindowMessage and SDSendMessage build a
   record of four parameters (SendBigMessage eight) for the window, or for
   the first window of the type (GetFirstWind). MessageAll sends the record
   to every child of the main frame with window data and gives the last
   result. */
LUMA_API int16_t ClassMessage(FourCC type, WindowRef window, HandlerMessage *message);
LUMA_API int16_t HDLRSendMessage(FourCC type, HandlerMessage *message);
LUMA_API int16_t SendWindowMessage(WindowRef window, int32_t code, intptr_t p1, intptr_t p2, intptr_t p3,
                                   intptr_t p4);
LUMA_API int16_t SDSendMessage(FourCC type, int32_t code, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4);
LUMA_API int16_t SendBigMessage(FourCC type, int32_t code, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4,
                                intptr_t p5, intptr_t p6, intptr_t p7, intptr_t p8);
LUMA_API int16_t MessageAll(HandlerMessage *message);

/* Shorthands: New with a null creation argument, or with the file's path as
   the creation argument; Dispose; Message; Message to GetFirstWind. */
LUMA_API int16_t HDLRNewWindow(FourCC type, int16_t kind, intptr_t parameter, Boolean show);
LUMA_API int16_t HDLRNewWindowFromFile(FourCC type, int16_t kind, const FSSpec *file, Boolean show);
LUMA_API int16_t HDLRDisposeWindow(WindowRef window);
LUMA_API int16_t HDLRSendWindowMessage(WindowRef window, HandlerMessage *message);
LUMA_API int16_t HDLRSendMessageToFirst(FourCC type, HandlerMessage *message);

/* The resource file of the plug-in whose entry point is running (slot 333),
   -1 outside any. */
LUMA_API int32_t HDLRGetCurrentResFile(void);

/* A resource of the window's handler module, looked up with that module
   current (the engine's resources come after it); null when not found. */
LUMA_API Handle GetWindRsrc(WindowRef window, FourCC type, int16_t number);
LUMA_API Handle GetNamedWindRsrc(WindowRef window, FourCC type, const char *name);

/* Window data. */
LUMA_API Handle NewWData(WindowRef window);
LUMA_API Handle GetWData(WindowRef window);
LUMA_API void DisposWData(WindowRef window);
LUMA_API Boolean HasScendraWindowData(WindowRef window);
LUMA_API Handle GetScendraWindowData(WindowRef window);
LUMA_API void SetScendraWindowData(WindowRef window, Handle data);
/* A dialog's reference value (property "DREFHI"). */
LUMA_API void SetDRefCon(WindowRef dialog, intptr_t value);
LUMA_API intptr_t GetDRefCon(WindowRef dialog);
LUMA_API void DisposDRefCon(WindowRef dialog);

/* Window queries. */
LUMA_API WindowRef GetFirstWind(FourCC type);
LUMA_API int16_t CountWindows(void);
LUMA_API int16_t CountTypeWindows(FourCC type);

/* The first visible child of the main frame with window data, in z-order;
   the bottom child when none qualifies. */
LUMA_API WindowRef FindFront(void);
/* The child of the main frame, other than `skip`, that shows the clip (its
   answer to message 13) and has the given handler type; for type 0, the
   type of window that shows the clip's file. Null when none. */
LUMA_API WindowRef FindClipWind(WindowRef skip, int32_t clip, FourCC type);

/* Activation among the main frame's children (the active one in slot 227).
   ActivateChildDoc deactivates the previous child, brings the window to the
   top, activates it and gives it the focus; it always clears slot 335. */
LUMA_API void ActivateChildDoc(WindowRef window);
LUMA_API void ActivateTopChildDoc(void);
LUMA_API void BringToFront(WindowRef window);
LUMA_API void SendChildToBack(WindowRef window);
LUMA_API void BringLastChildToFront(void);

/* Keeps a child window inside the main frame's client area: a window
   outside goes to (12, 45); one on the corner of another is cascaded by 15
   pixels, and wraps to (12, 45 + 15 k) at the k-th time it leaves the area. */
LUMA_API void FixWindow(WindowRef window);

/* The program's main frame (slot 228), module (229) and the engine's
   resources (230). */
LUMA_API WindowRef GetMainWnd(void);
LUMA_API intptr_t GetAppInst(void);
LUMA_API intptr_t GetResInst(void);
/* The main frame's title (at most 40 characters, 41 bytes with the zero),
   or the product name when it has none. */
LUMA_API void GetAppName(char *destination);

/* AlertSystem (lumacore/alert.h) followed by the file label and the path. */
LUMA_API int16_t AlertSystemFile(int32_t unused, int16_t cancel, int16_t list, int16_t index, int16_t errorList,
                                 int32_t errorCode, const char *path);

LUMA_EXTERN_C_END

#endif
