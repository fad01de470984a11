/* Record modules: plug-ins of kind 'RECM' that capture video and audio from
   a device into a movie file, driven by the capture window. Every request
   goes through the module's one entry point "RecEntry" with a selector, the
   callback record, the module's private data and one parameter. At start-up
   a module describes itself and lists the capture formats it offers.

   The module's private data is the module's own value (an address, say):
   pointer-sized. Records are laid out naturally with their fields in order;
   the module record keeps its 32-bit layout exactly (444 bytes), the format
   record holds a full-width list address and, unlike its 32-bit form, the
   length of that list. */
#ifndef LUMACORE_RECORD_MODULES_H
#define LUMACORE_RECORD_MODULES_H

#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_utilities.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- The module ----------------------------------------------------------- */

#define kRecordModuleEntryName "RecEntry"

enum {
  kRecordModuleKind = LUMA_FOURCC('R', 'E', 'C', 'M'),
  kRecordCallbacksVersion = 3,
  kRecordModuleNotLoaded = 1, /* status when the module or its entry point is missing */
  kAnyRecordClassID = LUMA_FOURCC('?', '?', '?', '?'), /* the fall-back module of its file type */
  kMaxCaptureFormatIndex = 1000
};

/* Selectors, with what privateData and parameter hold. */
enum {
  recStartup = 0,          /* parameter: RecordModuleRec (identity preset) */
  recShutdown = 1,
  recOpen = 2,             /* privateData: intptr_t * receiving the module's data; parameter: RecordOpenRec */
  recClose = 3,
  recPrepRecord = 4,       /* parameter: the caller's value (RecordTarget for a module writing its file) */
  recStartRecord = 5,      /* parameter: the caller's value */
  recServiceRecord = 6,    /* called repeatedly while recording */
  recStopRecord = 7,
  recCloseRecord = 8,
  recStepRecord = 9,       /* one frame */
  recStillRecord = 10,     /* parameter: RecordStillRec */
  recSetup = 11,           /* parameter: RecordSetupRec */
  recActivate = 12,        /* parameter: 1 activate, 0 deactivate */
  recGetIndFormat = 13,    /* privateData: the index 0 ... 1000; parameter: RecordFormatRec */
  recIdle = 14,            /* parameter: the caller's value */
  recSetDisp = 15,         /* parameter: RecordDisplayRec */
  recDisplayFrame = 16,
  recQueryDisplayPos = 18, /* parameter: RecordDisplayQuery */
  recGetSetups = 19,       /* parameter: the caller's buffer */
  recProcessEvent = 20,    /* parameter: the caller's value */
  recSettingsQuery = 21    /* parameter: the caller's buffer; for the capture settings dialog */
};

/* ---- What a module reports ------------------------------------------------ */

/* The module record; the moduleOwn areas are the module's. */
typedef struct RecordModuleRec {
  int32_t identity;          /* the module's file number, preset by the engine */
  FourCC fileType;           /* the file type it records */
  FourCC classID;            /* kAnyRecordClassID: the fall-back for its file type */
  uint8_t moduleOwn12[132];
  int32_t staysActiveInSetup; /* a deactivation during its setup dialog is ignored */
  uint8_t moduleOwn148[36];
  char name[260];            /* empty: the engine uses the module's file text */
} RecordModuleRec;
LUMA_STATIC_ASSERT(sizeof(RecordModuleRec) == 444, "the module record is 444 bytes");
LUMA_STATIC_ASSERT(offsetof(RecordModuleRec, fileType) == 4 && offsetof(RecordModuleRec, classID) == 8 &&
                       offsetof(RecordModuleRec, staysActiveInSetup) == 144 && offsetof(RecordModuleRec, name) == 184,
                   "module record fields");

/* The sample sizes and channel layouts of capture audio, a bit each: a
   format entry offers a set of them, a capture request names one. */
enum {
  kCaptureAudio8BitMono = 1,
  kCaptureAudio8BitStereo = 2,
  kCaptureAudio16BitMono = 4,
  kCaptureAudio16BitStereo = 8,
  kCaptureAudioAll = 15
};

/* One audio form a capture format offers. */
typedef struct RecordAudioFormat {
  int32_t flags;            /* kCaptureAudio... bits */
  int32_t rate;             /* samples per second, or kAnyCaptureRate */
} RecordAudioFormat;
enum { kAnyCaptureRate = -1 };
LUMA_STATIC_ASSERT(sizeof(RecordAudioFormat) == 8 && offsetof(RecordAudioFormat, rate) == 4,
                   "audio format entry: {flags, rate}");

/* The code the engine presets; left unchanged it ends the list. */
#define kNoCaptureFormat ((FourCC)0xFFFFFFFFu)
enum { kRawCaptureFormat = LUMA_FOURCC('R', 'A', 'W', ' ') };

/* One capture format. Without a list every audio request is accepted. The
   list belongs to the module and needs to live only through the call that
   reports it: the engine keeps a copy of at most kMaxCaptureAudioFormats
   entries (a negative count is none). */
enum { kMaxCaptureAudioFormats = 64 };
typedef struct RecordFormatRec {
  int32_t moduleIdentity;   /* preset by the engine */
  FourCC formatCode;        /* audio: the compressor, kRawCaptureFormat uncompressed */
  char name[256];           /* kRawCaptureFormat without a name: "Uncompressed" */
  const RecordAudioFormat *audioFormats; /* or null */
  int32_t audioFormatCount; /* entries in audioFormats */
} RecordFormatRec;
LUMA_STATIC_ASSERT(sizeof(RecordFormatRec) == 280, "format record, 64-bit layout (268 bytes in the 32-bit layout)");
LUMA_STATIC_ASSERT(offsetof(RecordFormatRec, formatCode) == 4 && offsetof(RecordFormatRec, name) == 8 &&
                       offsetof(RecordFormatRec, audioFormats) == 264 &&
                       offsetof(RecordFormatRec, audioFormatCount) == 272,
                   "format record fields");

/* ---- Parameters of the recording calls ----------------------------------- */

/* recOpen: where to display; the module may change width and height. The
   instance is the engine's handle of the open module. */
typedef struct RecordOpenRec {
  WindowRef window;
  int32_t top;
  int32_t left;
  int32_t width;
  int32_t height;
  intptr_t callerValue1;
  Handle32 instance;
  intptr_t callerValue2;
} RecordOpenRec;
LUMA_STATIC_ASSERT(sizeof(RecordOpenRec) == 48 && offsetof(RecordOpenRec, height) == 16 &&
                       offsetof(RecordOpenRec, callerValue1) == 24 && offsetof(RecordOpenRec, instance) == 32 &&
                       offsetof(RecordOpenRec, callerValue2) == 40,
                   "open record");

/* recStillRecord: the size in; the still's size and three results out. */
typedef struct RecordStillRec {
  int32_t width;
  int32_t height;
  int32_t results[3];
} RecordStillRec;
LUMA_STATIC_ASSERT(sizeof(RecordStillRec) == 20 && offsetof(RecordStillRec, results) == 8, "still record");

/* recSetup: the settings value comes back on success. */
typedef struct RecordSetupRec {
  intptr_t callerValue1;
  intptr_t callerValue2;
  intptr_t settings;
} RecordSetupRec;
LUMA_STATIC_ASSERT(sizeof(RecordSetupRec) == 24 && offsetof(RecordSetupRec, settings) == 16, "setup record");

/* recSetDisp: the display window and rectangle. */
typedef struct RecordDisplayRec {
  WindowRef window;
  int32_t top;
  int32_t left;
  int32_t width;
  int32_t height;
  intptr_t callerValue;
} RecordDisplayRec;
LUMA_STATIC_ASSERT(sizeof(RecordDisplayRec) == 32 && offsetof(RecordDisplayRec, callerValue) == 24,
                   "display record");

/* recQueryDisplayPos: the module may move and size the rectangle. */
typedef struct RecordDisplayQuery {
  intptr_t callerValue;
  int32_t top;
  int32_t left;
  int32_t width;
  int32_t height;
  int32_t zero;
} RecordDisplayQuery;
LUMA_STATIC_ASSERT(sizeof(RecordDisplayQuery) == 32 && offsetof(RecordDisplayQuery, top) == 8 &&
                       offsetof(RecordDisplayQuery, height) == 20 && offsetof(RecordDisplayQuery, zero) == 24,
                   "display query");

/* recPrepRecord's value for a module that writes the movie file itself:
   where and how to record. A module that takes these from its own
   settings passes the value over. */
typedef struct RecordTarget {
  const char *path;     /* the movie file, made afresh */
  int32_t scale;        /* frames per second = scale / sampleSize */
  int32_t sampleSize;
  int32_t depth;        /* bits per pixel of the stored frames: 24 or 32 */
  int32_t audioForm;    /* one kCaptureAudio... form, 0: no sound */
  int32_t audioRate;    /* samples per second */
  int32_t maxFrames;    /* the capture limit; 0: until recording stops */
} RecordTarget;
LUMA_STATIC_ASSERT(sizeof(RecordTarget) == 32 && offsetof(RecordTarget, scale) == 8 &&
                       offsetof(RecordTarget, maxFrames) == 28,
                   "recording target");

/* ---- The callback record (the same with every call) ----------------------- */

typedef struct RecordSuites {
  ClassDataSuite classData;
  MemorySuite memory;
} RecordSuites;
LUMA_STATIC_ASSERT(sizeof(RecordSuites) == 80 && offsetof(RecordSuites, memory) == 16, "record-module suites");

typedef struct RecordCallbacks {
  int32_t version;                           /* kRecordCallbacksVersion */
  const RecordSuites *suites;
  const PluginUtilitySuites *utilitySuites;  /* global slot 365 */
} RecordCallbacks;
LUMA_STATIC_ASSERT(sizeof(RecordCallbacks) == 24 && offsetof(RecordCallbacks, suites) == 8 &&
                       offsetof(RecordCallbacks, utilitySuites) == 16,
                   "callback record, 64-bit layout");

/* ---- The entry point ------------------------------------------------------
   0 = done. */
typedef int32_t (*RecEntryProc)(int32_t selector, const RecordCallbacks *callbacks, intptr_t privateData,
                                intptr_t parameter);

LUMA_EXTERN_C_END

#endif
