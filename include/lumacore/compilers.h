/* Compilers: plug-ins of kind 'CMPM' that write output files (movies, still
   sequences, sound files, custom formats) from what the engine renders. The
   entry point "xCompileEntry" takes a selector, the standard parameters and
   two arguments. At start-up a module describes each compiler it holds
   (one per unit), its video subtypes and its audio compressors; on compile
   it receives the compile record and pulls rendered frames and mixed audio
   through the callbacks of its standard parameters until it is done.

   The compiler, subtype and audio compressor records, and the compile
   record, are kept or filled by the engine as bytes: packed where their
   fields sit at odd offsets, exact in size. The standard parameters and the
   function tables hold full-width addresses and are laid out naturally. */
#ifndef LUMACORE_COMPILERS_H
#define LUMACORE_COMPILERS_H

#include "lumacore/files.h"
#include "lumacore/importers.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/plugin_utilities.h"
#include "lumacore/regions.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- The module ----------------------------------------------------------- */

#define kCompilerEntryName "xCompileEntry"

enum {
  kCompilerKind = LUMA_FOURCC('C', 'M', 'P', 'M'),
  kCompilerInterfaceVersion = 3,                  /* CompilerStdParms.interfaceVersion */
  kAnyClassID = LUMA_FOURCC('?', '?', '?', '?'),  /* the compiler of its file type for any class */
  kRawSubtype = LUMA_FOURCC('R', 'A', 'W', ' '),  /* uncompressed */
  kCompilerMaxFrameSize = 4000
};

/* Selectors. */
enum {
  compStartup = 0,        /* p1 CompilerRec (file number and unit preset) */
  compShutdown = 1,
  compGetIndSubtype = 2,  /* p1 CompilerSubtypeRec (prefilled), p2 index 0 ... 1000 */
  compGetIndAudio = 3,    /* p1 CompilerAudioRec (prefilled), p2 index 0 ... 1000 */
  compSettings5 = 5,      /* p1 CompilerSettingsQuery */
  compSettings6 = 6,      /* p1 CompilerSettingsQuery2 */
  compSettings7 = 7,      /* p1 CompilerSettingsQuery2 */
  compCompile = 8,        /* p1 CompileRec */
  compExportCustom = 11   /* p1 CompileRec, p2 the caller's record */
};

/* Results. */
enum {
  compMissingPlugin = 1,   /* no module or entry point (made by the engine) */
  compStopped = 2,         /* the user stopped the compile */
  compDiskFull = 7,
  compBufferFull = 8,      /* get-audio: the buffer ran out */
  compNoCompileRecord = 9,
  compAborted = 10,        /* global slot 186 was set */
  compFileInUse = 18,
  compSettingsWritten = 19, /* settings queries: the value is written back as with 0 */
  compMoreUnits = 20       /* compStartup: a compiler, and the module holds another unit */
};

/* ---- What a module reports at start-up ------------------------------------ */

/* One compiler. The compilerOwn areas are copied unchanged. */
typedef struct CompilerRec {
  int16_t fileNumber;          /* written by the engine */
  uint8_t reserved2[2];
  FourCC fileType;             /* the file type it writes */
  FourCC classID;              /* kAnyClassID: any class */
  uint8_t compilerOwn12[28];
  char name[260];              /* empty: the engine uses the module's menu text */
  int32_t unitIndex;           /* written by the engine: 0, 1, 2 ... within the module */
  uint8_t custom;              /* listed apart as a custom compiler */
  uint8_t compilerOwn305[119];
} CompilerRec;
LUMA_STATIC_ASSERT(sizeof(CompilerRec) == 424, "the compiler record is 424 bytes");
LUMA_STATIC_ASSERT(offsetof(CompilerRec, fileType) == 4 && offsetof(CompilerRec, classID) == 8 &&
                       offsetof(CompilerRec, name) == 40 && offsetof(CompilerRec, unitIndex) == 300 &&
                       offsetof(CompilerRec, custom) == 304,
                   "compiler record fields");

/* The code the engine presets; left unchanged it ends the list. */
#define kEndOfCompilerList ((FourCC)0xFFFFFFFFu)
enum { kNoDefaultQuality = -1 };

#pragma pack(push, 1)
/* One video compression subtype. The engine prefills it and corrects what
   comes back: the depth mask (a bit per depth) 60, minimum sizes 1 (values
   <= 0 become 1), maximum sizes kCompilerMaxFrameSize (values <= 0 or above
   become it), quality outside 0 ... 100 other than -1 becomes 100. */
typedef struct CompilerSubtypeRec {
  int32_t fileNumber;          /* from the compiler record */
  FourCC subtype;              /* preset kEndOfCompilerList */
  char name[256];              /* kRawSubtype without a name: "Uncompressed" */
  uint8_t reserved264;
  int32_t depthMask;
  int32_t long269;             /* preset 4 */
  int32_t long273;             /* preset 1; <= 0 becomes 1 */
  int32_t minWidth;
  int32_t minHeight;
  int32_t maxWidth;
  int32_t maxHeight;
  uint8_t reserved293[5];
  uint8_t fixedRate;           /* cleared when either value below is <= 0 */
  int32_t fixedScale;          /* the only frame rate the subtype writes */
  int32_t fixedSampleSize;
  int32_t defaultQuality;      /* preset kNoDefaultQuality */
  int32_t long311;             /* preset -1 */
  FourCC fileType;             /* the compiler's */
  FourCC classID;              /* the compiler's */
} CompilerSubtypeRec;

/* One audio compressor. */
typedef struct CompilerAudioRec {
  int32_t fileNumber;
  FourCC code;                 /* preset kEndOfCompilerList */
  uint8_t reserved8;
  char name[256];              /* kRawSubtype without a name: "Uncompressed" */
  int32_t long265;             /* preset 0 */
  FourCC fileType;
  FourCC classID;
} CompilerAudioRec;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(CompilerSubtypeRec) == 323, "the subtype record is 323 bytes");
LUMA_STATIC_ASSERT(offsetof(CompilerSubtypeRec, subtype) == 4 && offsetof(CompilerSubtypeRec, name) == 8 &&
                       offsetof(CompilerSubtypeRec, depthMask) == 265 && offsetof(CompilerSubtypeRec, long269) == 269 &&
                       offsetof(CompilerSubtypeRec, long273) == 273 && offsetof(CompilerSubtypeRec, minWidth) == 277 &&
                       offsetof(CompilerSubtypeRec, minHeight) == 281 &&
                       offsetof(CompilerSubtypeRec, maxWidth) == 285 &&
                       offsetof(CompilerSubtypeRec, maxHeight) == 289 &&
                       offsetof(CompilerSubtypeRec, fixedRate) == 298 &&
                       offsetof(CompilerSubtypeRec, fixedScale) == 299 &&
                       offsetof(CompilerSubtypeRec, fixedSampleSize) == 303 &&
                       offsetof(CompilerSubtypeRec, defaultQuality) == 307 &&
                       offsetof(CompilerSubtypeRec, long311) == 311 && offsetof(CompilerSubtypeRec, fileType) == 315 &&
                       offsetof(CompilerSubtypeRec, classID) == 319,
                   "subtype record fields");
LUMA_STATIC_ASSERT(sizeof(CompilerAudioRec) == 277 && offsetof(CompilerAudioRec, code) == 4 &&
                       offsetof(CompilerAudioRec, name) == 9 && offsetof(CompilerAudioRec, long265) == 265 &&
                       offsetof(CompilerAudioRec, fileType) == 269 && offsetof(CompilerAudioRec, classID) == 273,
                   "the audio compressor record is 277 bytes");

/* Settings queries: a long the engine writes back to its caller on 0 or
   compSettingsWritten, with the caller's one or two values. */
typedef struct CompilerSettingsQuery {
  int32_t value;
  int32_t argument;
} CompilerSettingsQuery;
typedef struct CompilerSettingsQuery2 {
  int32_t value;
  int32_t argument1;
  int32_t argument2;
} CompilerSettingsQuery2;
LUMA_STATIC_ASSERT(sizeof(CompilerSettingsQuery) == 8 && sizeof(CompilerSettingsQuery2) == 12,
                   "settings queries: longs");

/* ---- The compile record ----------------------------------------------------
   Filled from the project settings, the compiler record and the sequence;
   936 bytes. The areas not named here are the compilers'. */
#pragma pack(push, 1)
typedef struct CompileRec {
  uint8_t compilerOwn0[122];
  int32_t long122;             /* what source callback readCompileLong reads */
  uint8_t compilerOwn126[512];
  int16_t vRefNum;             /* the output file */
  int32_t parID;
  char name[256];
  int32_t fileRef;             /* open for writing */
  int32_t firstFrame;          /* the part to write */
  int32_t lastFrame;
  uint8_t compilerOwn912[24];
} CompileRec;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(CompileRec) == 936, "the compile record is 936 bytes");
LUMA_STATIC_ASSERT(offsetof(CompileRec, long122) == 122 && offsetof(CompileRec, vRefNum) == 638 &&
                       offsetof(CompileRec, parID) == 640 && offsetof(CompileRec, name) == 644 &&
                       offsetof(CompileRec, fileRef) == 900 && offsetof(CompileRec, firstFrame) == 904 &&
                       offsetof(CompileRec, lastFrame) == 908,
                   "compile record fields");

/* ---- What the callbacks exchange ------------------------------------------ */

/* getFrame's description of the frame it delivered. */
typedef struct CompileFrameDesc {
  int32_t sameFrames;          /* frames from this one on that show the same picture */
  uint8_t onMarker;
  uint8_t keyFrame;            /* must be written as a key frame */
} CompileFrameDesc;
LUMA_STATIC_ASSERT(sizeof(CompileFrameDesc) == 8 && offsetof(CompileFrameDesc, onMarker) == 4 &&
                       offsetof(CompileFrameDesc, keyFrame) == 5,
                   "frame description");

/* describeFrame: whether a frame can be copied compressed from its source. */
enum { kFrameRender = 1, kFrameCopyCompressed = 2 };
typedef struct CompileFrameSource {
  int32_t kind;                /* kFrameRender or kFrameCopyCompressed */
  int32_t width;               /* the source file's */
  int32_t height;
  FourCC importerKey;
  int32_t fileFrame;           /* the frame number in the file */
  int32_t followingFrames;     /* consecutive following frames from the same file */
} CompileFrameSource;
LUMA_STATIC_ASSERT(sizeof(CompileFrameSource) == 24 && offsetof(CompileFrameSource, importerKey) == 12 &&
                       offsetof(CompileFrameSource, followingFrames) == 20,
                   "frame source");

/* writeSettings: what the compiler's settings dialog chose, copied into the
   project settings of the compile and into the compile record. Names are
   those of the project settings. */
typedef struct CompilerSettingsRec {
  FourCC subtype;
  int32_t width;
  int32_t height;
  int32_t quality;
  int32_t fieldtype;
  int32_t audrate;
  int32_t audsamplesize;
  int32_t audstereo;
  int32_t datarate;
  int32_t keyframeevery;
  int32_t dokeyframeevery;
} CompilerSettingsRec;
LUMA_STATIC_ASSERT(sizeof(CompilerSettingsRec) == 44 && offsetof(CompilerSettingsRec, datarate) == 32,
                   "settings write-back record");

/* ---- Function tables -------------------------------------------------------
   Statuses are 0 or one of the results above. The entries that serve frames,
   audio and settings work on the compile in progress and answer
   compNoCompileRecord when no compile is running; the others serve any
   call. */

typedef struct CompilerSourceFuncs {
  /* The audio of frameCount frames from firstFrame, byteOffset bytes into
     them; *frameCount and *byteCount come back as done, *buffer is the
     engine's buffer holding them. A repeated call returns the same. */
  int32_t (*getAudio)(int32_t firstFrame, int32_t *frameCount, int32_t *byteCount, int32_t byteOffset,
                      void **buffer);
  int32_t (*readCompileLong)(const CompileRec *record);
} CompilerSourceFuncs;
LUMA_STATIC_ASSERT(sizeof(CompilerSourceFuncs) == 16, "source callbacks");

typedef struct CompileFuncs {
  /* The frame rendered (buffer->data, *rowBytes), or with passThrough its
     stored bytes from the source file. */
  int32_t (*getFrame)(int32_t frame, CompressedFrameRec *buffer, int32_t *rowBytes, CompileFrameDesc *description,
                      Boolean passThrough);
  int32_t (*describeFrame)(int32_t frame, CompileFrameSource *source);
  Ptr (*newBlockClear)(int32_t size);
  void (*disposeBlock)(Ptr block);
  /* Counts of the 32768 15-bit colours (InitHistogram, lumacore/pixel_copy.h). */
  void (*addToHistogram)(uint32_t *histogram, const void *pixels, int32_t rowBytes, int32_t width, int32_t height);
  LumaPalette *(*makePalette)(uint32_t *histogram, int32_t colors);
  void (*disposeRegion)(RgnHandle region);
  void (*drawingService)(void); /* null: not offered */
  int32_t (*writeSettings)(const CompilerSettingsRec *settings);
} CompileFuncs;
LUMA_STATIC_ASSERT(sizeof(CompileFuncs) == 9 * 8 && offsetof(CompileFuncs, writeSettings) == 64,
                   "compile callbacks: nine entries");

typedef struct CompilerMemoryFuncs {
  Ptr (*newPtrClear)(int32_t size);
  void (*setPtrSize)(Ptr *block, int32_t newSize);
  int32_t (*getPtrSize)(Ptr block);
  void (*disposePtr)(Ptr block);
} CompilerMemoryFuncs;
LUMA_STATIC_ASSERT(sizeof(CompilerMemoryFuncs) == 32, "memory callbacks");

typedef struct CompilerProgressFuncs {
  void (*setText)(const char *text); /* "" gives the progress window its own text back */
  void (*reserved)(void);            /* null */
  /* 0 after advancing the progress bar to done of total, else compStopped,
     compDiskFull, compNoCompileRecord or compAborted. */
  int32_t (*checkAbort)(const CompileRec *record, int32_t done, int32_t total);
} CompilerProgressFuncs;
LUMA_STATIC_ASSERT(sizeof(CompilerProgressFuncs) == 24 && offsetof(CompilerProgressFuncs, checkAbort) == 16,
                   "progress callbacks");

typedef struct CompilerFileFuncs {
  /* compFileInUse when the file is a media file of the project (and not an
     output being written), after an alert naming it when alert is set; else 0. */
  int32_t (*checkInUse)(const FSSpec *file, Boolean alert);
} CompilerFileFuncs;
LUMA_STATIC_ASSERT(sizeof(CompilerFileFuncs) == 8, "file callbacks");

/* 28 bytes of addresses in the 32-bit layout, 56 here. */
typedef struct CompilerFuncs {
  const ClassDataSuite *classData;
  const CompilerSourceFuncs *source;
  const CompileFuncs *compile;
  const void *reserved;              /* null */
  const CompilerMemoryFuncs *memory;
  const CompilerProgressFuncs *progress;
  const CompilerFileFuncs *files;
} CompilerFuncs;
LUMA_STATIC_ASSERT(sizeof(CompilerFuncs) == 56 && offsetof(CompilerFuncs, source) == 8 &&
                       offsetof(CompilerFuncs, compile) == 16 && offsetof(CompilerFuncs, memory) == 32 &&
                       offsetof(CompilerFuncs, progress) == 40 && offsetof(CompilerFuncs, files) == 48,
                   "compiler function tables, 64-bit layout");

/* The same record with every call. 12 bytes in the 32-bit layout. */
typedef struct CompilerStdParms {
  int32_t interfaceVersion;              /* kCompilerInterfaceVersion */
  const CompilerFuncs *funcs;
  const PluginUtilitySuites *utilities;  /* global slot 365 */
} CompilerStdParms;
LUMA_STATIC_ASSERT(sizeof(CompilerStdParms) == 24 && offsetof(CompilerStdParms, funcs) == 8 &&
                       offsetof(CompilerStdParms, utilities) == 16,
                   "compiler standard parameters, 64-bit layout");

/* ---- The entry point ------------------------------------------------------- */

typedef int32_t (*xCompileEntryProc)(int32_t selector, CompilerStdParms *stdParms, intptr_t p1, intptr_t p2);

LUMA_EXTERN_C_END

#endif
