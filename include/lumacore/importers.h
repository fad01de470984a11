/* Importers: plug-ins that read media (movies, sounds, stills) or make
   synthetic media (titles, mattes) for the engine, which parses no media
   format itself. Two interfaces exist. The importer interface (kind 'IMPT',
   entry "xImportEntry") takes a selector, the standard parameters and two
   arguments; the older media-access interface (kind 'DRAW', entry
   "xDrawEntry") takes a selector and six arguments.

   Every call runs with the plug-in's resource file current. The engine
   zero-fills every record it passes. Handles (a file's private data, a
   preferences context) are 4-byte fields (lumacore/memory.h); the file's
   private data is a handle from the engine's memory calls, which the engine
   disposes when it forgets the file; imCloseFile hands it back to the
   importer, which disposes it then.

   Records whose 32-bit layout has fields at odd offsets (the access record,
   the file information, the format description, the delete record) and the
   metadata atoms stored in media files are packed and keep their byte
   layout. The others hold full-width addresses (functions, sample and pixel
   buffers, preference data) and are laid out naturally with their fields in
   order; each states its 64-bit size. */
#ifndef LUMACORE_IMPORTERS_H
#define LUMACORE_IMPORTERS_H

#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_utilities.h"
#include "lumacore/ppix.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- The modules ---------------------------------------------------------- */

#define kImporterEntryName "xImportEntry"
#define kMediaAccessEntryName "xDrawEntry"

enum {
  kImporterKind = LUMA_FOURCC('I', 'M', 'P', 'T'),
  kMediaAccessKind = LUMA_FOURCC('D', 'R', 'A', 'W'),
  kMediaAccessVersionResource = LUMA_FOURCC('R', 'D', 'v', 's'),
  kMediaAccessVersion = 2,
  kImporterInterfaceVersion = 3 /* ImporterStdParms.interfaceVersion */
};

/* ---- Standard parameters (the same record with every call) ---------------- */

typedef struct ImporterFuncs {
  const ClassDataSuite *classData;
  int32_t (*openFile)(int16_t fileID);   /* the engine's open reference; opens the data fork as needed */
  void (*releaseFile)(int16_t fileID);
} ImporterFuncs;
LUMA_STATIC_ASSERT(sizeof(ImporterFuncs) == 24 && offsetof(ImporterFuncs, openFile) == 8 &&
                       offsetof(ImporterFuncs, releaseFile) == 16,
                   "importer functions, 64-bit layout (12 bytes in the 32-bit layout)");

typedef struct ImporterStdParms {
  int32_t interfaceVersion; /* kImporterInterfaceVersion */
  const ImporterFuncs *funcs;
  const PluginUtilitySuites *utilities; /* global slot 365 */
} ImporterStdParms;
LUMA_STATIC_ASSERT(sizeof(ImporterStdParms) == 24 && offsetof(ImporterStdParms, funcs) == 8 &&
                       offsetof(ImporterStdParms, utilities) == 16,
                   "importer standard parameters, 64-bit layout (12 bytes in the 32-bit layout)");

/* ---- Capabilities (imInit) -------------------------------------------------
   45 longs. The engine stores the key, the importer fills the rest; the
   engine reads only the named longs. */
typedef struct ImporterCaps {
  FourCC importerKey;
  int32_t opensOwnFiles;     /* the importer opens and closes the media file itself */
  int32_t canSave;
  int32_t canDelete;         /* zero: the engine deletes a file itself */
  int32_t reserved4[2];
  int32_t fieldImport;       /* renders an interlaced frame's fields in two calls */
  int32_t isSynthetic;       /* generated media, not read from a file */
  int32_t reserved8;
  int32_t hasSetup;          /* has a setup dialog (imGetPrefs) */
  int32_t reserved10;
  int32_t setupOnDblClk;     /* a double click on the clip opens the setup dialog */
  int32_t keepResourcesOpen;
  int32_t deferrable;        /* > 0: when it fails to open a file, another importer may */
  int32_t reserved14;
  int32_t createsFiles;      /* writes new media files; the file is opened after setup */
  int32_t reserved16[3];
  int32_t spanHints;         /* accepts imBeginSpan and imEndSpan */
  int32_t reserved20[25];
} ImporterCaps;
LUMA_STATIC_ASSERT(sizeof(ImporterCaps) == 180, "capabilities: 45 longs");
LUMA_STATIC_ASSERT(offsetof(ImporterCaps, opensOwnFiles) == 4 && offsetof(ImporterCaps, canSave) == 8 &&
                       offsetof(ImporterCaps, canDelete) == 12 && offsetof(ImporterCaps, fieldImport) == 24 &&
                       offsetof(ImporterCaps, isSynthetic) == 28 && offsetof(ImporterCaps, hasSetup) == 36 &&
                       offsetof(ImporterCaps, setupOnDblClk) == 44 &&
                       offsetof(ImporterCaps, keepResourcesOpen) == 48 && offsetof(ImporterCaps, deferrable) == 52 &&
                       offsetof(ImporterCaps, createsFiles) == 60 && offsetof(ImporterCaps, spanHints) == 76,
                   "capability longs 0, 1, 2, 3, 6, 7, 9, 11, 12, 13, 15, 19");

/* ---- Selectors ------------------------------------------------------------ */

enum {
  imInit = 0,                   /* p1 ImporterCaps */
  imShutdown = 1,
  imGetPrefs = 2,               /* p1 ImporterFileSlot, p2 ImporterPrefsRec */
  imGetInfo = 4,                /* p1 ImporterAccessRec, p2 ImporterFileInfo */
  imImportImage = 5,            /* p1 file reference, p2 ImportImageRec */
  imImportAudio = 6,            /* p1 file reference, p2 ImportAudioRec */
  imOpenFile = 7,               /* p1 ImporterOpenSlot (reference -1), p2 its ImporterOpenRec */
  imQuietFile = 8,              /* p1 ImporterFileSlot, p2 privateData; opensOwnFiles only */
  imCloseFile = 9,              /* p1 ImporterFileSlot, p2 privateData */
  imGetTimeInfo = 10,           /* p1 file reference, p2 ImporterTimeInfoRec */
  imSetTimeInfo = 11,           /* p1 reference for writing or kImporterOwnFileRef, p2 ImporterTimeInfoRec */
  imAnalysis = 12,              /* p1 file reference, p2 ImporterAnalysisRec */
  imDataRateAnalysis = 13,      /* p1 file reference, p2 ImporterDataRateRec */
  imGetIndFormat = 14,          /* p1 index from 0, p2 ImporterFormatRec */
  imGetFrameInfo = 15,          /* p1 ImporterFrameRequest, p2 ImporterFrameInfo */
  imDisposeFrameInfo = 16,      /* p1 the ImporterFrameInfo */
  imGetCompressedFrame = 17,    /* p1 ImporterFrameRequest, p2 CompressedFrameRec */
  imDisposeCompressedFrame = 18, /* p1 the CompressedFrameRec */
  imSaveFile = 19,              /* p1 ImporterSaveRec */
  imDeleteFile = 20,            /* p1 ImporterDeleteRec */
  imBeginSpan = 21,             /* p1 file reference, p2 ImporterSpanRec; spanHints only */
  imEndSpan = 22,               /* the same */
  imGetMetaData = 23,           /* p1 file reference, p2 ImporterMetaDataRec */
  imSetMetaData = 24            /* p1 reference for writing or kImporterOwnFileRef, p2 ImporterMetaDataRec */
};

/* Results the engine reads from an importer. Any other non-zero result is
   handed to the engine's caller unchanged. */
enum {
  imUnsupported = 3,     /* imGetTimeInfo: not supported */
  imTimeInfoPartial = 12, /* imGetTimeInfo: fields usable, result still reported */
  imFileCreated = 17,    /* setup: the importer created the file */
  imHandOver = 255,      /* imOpenFile: another importer takes the file (replacementKey) */
  imCancelled = 300      /* setup: the user cancelled */
};

/* Results the engine makes itself, for its callers. */
enum {
  kImportNothingToDo = 1, /* closing or quieting a file with nothing to close */
  kImportNoPlugin = 2,    /* no plug-in or entry point, or the file cannot be opened */
  kImportUnknownFile = 5, /* unknown or unopenable file, empty metadata */
  kImportOpenFailed = -19
};

/* The p1 of imSetTimeInfo and imSetMetaData for importers that open their
   own files; a file reference slot with no reference holds -1. */
enum { kImporterOwnFileRef = 1, kImporterNoFileRef = -1 };

/* ---- Files -----------------------------------------------------------------
   The access record describes the media file; several calls pass a file
   reference slot: a long holding the engine's open reference (-1 when none)
   directly followed by the access or open record. The importer may replace
   the reference; the engine reads it back after imOpenFile and imQuietFile. */
#pragma pack(push, 1)
typedef struct ImporterAccessRec {
  int32_t fileID;  /* the file's media table index, sign-extended */
  FourCC fileType;
  int16_t vRefNum;
  int32_t parID;
  char name[256];  /* the full path */
  int32_t fileRef; /* the engine's open reference where the call passes one, else 0 */
} ImporterAccessRec;

typedef struct ImporterFileSlot {
  int32_t fileRef;
  ImporterAccessRec access;
} ImporterFileSlot;

/* imOpenFile's record: the file's private data so far, and where an
   importer that answers imHandOver names the importer to take over. */
typedef struct ImporterOpenRec {
  ImporterAccessRec access;
  Handle32 privateData;
  FourCC replacementKey;
} ImporterOpenRec;

typedef struct ImporterOpenSlot {
  int32_t fileRef;
  ImporterOpenRec open;
} ImporterOpenSlot;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(ImporterAccessRec) == 274, "the access record is 274 bytes");
LUMA_STATIC_ASSERT(offsetof(ImporterAccessRec, fileType) == 4 && offsetof(ImporterAccessRec, vRefNum) == 8 &&
                       offsetof(ImporterAccessRec, parID) == 10 && offsetof(ImporterAccessRec, name) == 14 &&
                       offsetof(ImporterAccessRec, fileRef) == 270,
                   "access record fields");
LUMA_STATIC_ASSERT(sizeof(ImporterFileSlot) == 278 && offsetof(ImporterFileSlot, access) == 4,
                   "the access record follows the reference");
LUMA_STATIC_ASSERT(sizeof(ImporterOpenRec) == 282 && offsetof(ImporterOpenRec, privateData) == 274 &&
                       offsetof(ImporterOpenRec, replacementKey) == 278,
                   "open record fields");
LUMA_STATIC_ASSERT(sizeof(ImporterOpenSlot) == 286 && offsetof(ImporterOpenSlot, open) == 4,
                   "the open record follows the reference");

/* imGetPrefs: the preference data (null on the first call, which only asks
   for the size) and its size; context is a handle or 0. */
typedef struct ImporterPrefsRec {
  void *data;
  int32_t size;
  uint8_t firstTime;
  Handle32 context;
} ImporterPrefsRec;
LUMA_STATIC_ASSERT(sizeof(ImporterPrefsRec) == 24 && offsetof(ImporterPrefsRec, size) == 8 &&
                       offsetof(ImporterPrefsRec, firstTime) == 12 && offsetof(ImporterPrefsRec, context) == 16,
                   "preferences record, 64-bit layout (13 bytes packed in the 32-bit layout)");

/* ---- File information (imGetInfo) -----------------------------------------
   The importer's answer, which the engine turns into its FileInfoRec
   (lumacore/media_files.h). A file described before comes with its earlier
   answer filled in. The importerOwn areas are the importer's and stay 0 on
   entry. */
#pragma pack(push, 1)
typedef struct ImporterFileInfo {
  uint8_t hasVideo;
  uint8_t hasAudio;
  int32_t width;
  int32_t height;
  uint16_t aspectCode;       /* pixel aspect x 256, used when the ratio below is missing */
  int16_t depth;
  int32_t videoSubtype;
  uint8_t fieldType;
  uint8_t fieldsStacked;
  uint8_t hasPulldown;
  uint8_t pulldownPhase;
  uint8_t alphaType;
  uint8_t matteColor[3];     /* red, green, blue */
  uint8_t alphaInverted;
  uint8_t isVectors;
  uint8_t drawsExternal;
  uint8_t reserved29;        /* kept with the information */
  uint8_t dontObscure;
  uint8_t isStill;
  uint8_t noDuration;        /* 1: a still-like medium of vidDuration / vidSamp frames */
  uint8_t isFramestore;
  int32_t pixelAspectNum;
  int32_t pixelAspectDen;
  uint8_t importerOwn42[120];
  int32_t vidScale;
  int32_t vidSamp;
  int32_t vidDuration;
  uint8_t drawsOnscreen;
  uint8_t stereo;
  uint8_t sixteenBit;
  uint8_t extraAudioFormat;  /* kAudioExtraFormat */
  int32_t audioSubtype;
  uint8_t importerOwn182[128];
  int32_t audScale;
  int32_t audSamp;
  int32_t audDuration;
  Handle32 privateData;
  uint8_t importerOwn326[4];
  uint8_t canAnalyzeDataRate;
} ImporterFileInfo;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(ImporterFileInfo) == 331, "the importer's file information is 331 bytes");
LUMA_STATIC_ASSERT(offsetof(ImporterFileInfo, width) == 2 && offsetof(ImporterFileInfo, height) == 6 &&
                       offsetof(ImporterFileInfo, aspectCode) == 10 && offsetof(ImporterFileInfo, depth) == 12 &&
                       offsetof(ImporterFileInfo, videoSubtype) == 14 && offsetof(ImporterFileInfo, fieldType) == 18 &&
                       offsetof(ImporterFileInfo, alphaType) == 22 && offsetof(ImporterFileInfo, matteColor) == 23 &&
                       offsetof(ImporterFileInfo, alphaInverted) == 26 &&
                       offsetof(ImporterFileInfo, reserved29) == 29 && offsetof(ImporterFileInfo, isStill) == 31 &&
                       offsetof(ImporterFileInfo, isFramestore) == 33 &&
                       offsetof(ImporterFileInfo, pixelAspectNum) == 34 &&
                       offsetof(ImporterFileInfo, pixelAspectDen) == 38,
                   "file information up to the pixel aspect");
LUMA_STATIC_ASSERT(offsetof(ImporterFileInfo, importerOwn42) == 42 && offsetof(ImporterFileInfo, vidScale) == 162 &&
                       offsetof(ImporterFileInfo, vidSamp) == 166 && offsetof(ImporterFileInfo, vidDuration) == 170 &&
                       offsetof(ImporterFileInfo, drawsOnscreen) == 174 && offsetof(ImporterFileInfo, stereo) == 175 &&
                       offsetof(ImporterFileInfo, sixteenBit) == 176 &&
                       offsetof(ImporterFileInfo, extraAudioFormat) == 177 &&
                       offsetof(ImporterFileInfo, audioSubtype) == 178 &&
                       offsetof(ImporterFileInfo, importerOwn182) == 182 &&
                       offsetof(ImporterFileInfo, audScale) == 310 && offsetof(ImporterFileInfo, audSamp) == 314 &&
                       offsetof(ImporterFileInfo, audDuration) == 318 &&
                       offsetof(ImporterFileInfo, privateData) == 322 &&
                       offsetof(ImporterFileInfo, importerOwn326) == 326 &&
                       offsetof(ImporterFileInfo, canAnalyzeDataRate) == 330,
                   "file information from the importer's first own area on");

/* ---- Pictures and sound (imImportImage, imImportAudio) -------------------- */

/* Bits of ImportImageRec.flags. */
enum {
  kImportImageCallerFlag = 0x01,   /* the caller's request flag 0x0080 */
  kImportImageFieldExternal = 0x04, /* field-separated external drawing */
  kImportImageSlot380 = 0x08        /* global slot 380 was set */
};

/* A destination rectangle by its size and its origin in the destination. */
typedef struct ImportImageArea {
  int32_t width;
  int32_t height;
  int32_t left;
  int32_t top;
} ImportImageArea;

/* The image request: draw the frame at pos into a window (onscreen) or into
   the pixels of the destination buffer. Positions are ticks of the file's
   time base (scale doubled when fields are rendered separately). 166 bytes
   in the 32-bit layout. */
typedef struct ImportImageRec {
  int32_t onscreen;
  ImportImageArea area;
  ImportImageArea areaAgain;    /* the same four values */
  WindowRef window;             /* onscreen only */
  DeviceContextRef deviceContext;
  int32_t rowBytes;             /* offscreen only */
  void *pixels;                 /* the rectangle's first pixel: buffer + rowBytes x top + 4 x left */
  int32_t size;                 /* rowBytes x height */
  int32_t depth;
  int32_t flags;                /* kImportImage... */
  int32_t reserved;
  int32_t scale;
  int32_t samp;
  int32_t in;
  int32_t out;
  int32_t pos;
  Handle32 privateData;
  void *preferences;            /* locked for the call */
  uint8_t importerOwn[64];
  Handle32 ppix;                /* the destination PPix, offscreen only */
  PWorld world;
} ImportImageRec;
LUMA_STATIC_ASSERT(sizeof(ImportImageArea) == 16, "image area");
LUMA_STATIC_ASSERT(sizeof(ImportImageRec) == 176, "image request, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(ImportImageRec, area) == 4 && offsetof(ImportImageRec, areaAgain) == 20 &&
                       offsetof(ImportImageRec, window) == 36 && offsetof(ImportImageRec, deviceContext) == 40 &&
                       offsetof(ImportImageRec, rowBytes) == 44 && offsetof(ImportImageRec, pixels) == 48,
                   "image request: the fields before the pixels keep their 32-bit offsets");
LUMA_STATIC_ASSERT(offsetof(ImportImageRec, size) == 56 && offsetof(ImportImageRec, depth) == 60 &&
                       offsetof(ImportImageRec, flags) == 64 && offsetof(ImportImageRec, scale) == 72 &&
                       offsetof(ImportImageRec, samp) == 76 && offsetof(ImportImageRec, in) == 80 &&
                       offsetof(ImportImageRec, out) == 84 && offsetof(ImportImageRec, pos) == 88 &&
                       offsetof(ImportImageRec, privateData) == 92 && offsetof(ImportImageRec, preferences) == 96 &&
                       offsetof(ImportImageRec, importerOwn) == 104 && offsetof(ImportImageRec, ppix) == 168 &&
                       offsetof(ImportImageRec, world) == 172,
                   "image request: 64-bit offsets from the pixels on");

/* The audio request: byteCount bytes of the file's audio, in its own
   format, from bytePosition. 28 bytes in the 32-bit layout. */
typedef struct ImportAudioRec {
  int32_t in;            /* 0 */
  int32_t out;           /* 0 */
  int32_t bytePosition;
  int32_t byteCount;
  void *buffer;
  Handle32 privateData;
  void *preferences;
} ImportAudioRec;
LUMA_STATIC_ASSERT(sizeof(ImportAudioRec) == 40 && offsetof(ImportAudioRec, bytePosition) == 8 &&
                       offsetof(ImportAudioRec, byteCount) == 12 && offsetof(ImportAudioRec, buffer) == 16 &&
                       offsetof(ImportAudioRec, privateData) == 24 && offsetof(ImportAudioRec, preferences) == 32,
                   "audio request, 64-bit layout");

/* ---- Time information (imGetTimeInfo, imSetTimeInfo) ----------------------
   Five texts; the engine reads the timecode and counts the information as
   present when texts 1 and 2 are not empty. 380 bytes in the 32-bit
   layout. */
typedef struct ImporterTimeInfoRec {
  Handle32 privateData;
  void *preferences;
  char text1[18];
  char timecode[18];
  char text2[40];
  char text3[40];
  char text4[256];
} ImporterTimeInfoRec;
LUMA_STATIC_ASSERT(sizeof(ImporterTimeInfoRec) == 392 && offsetof(ImporterTimeInfoRec, preferences) == 8 &&
                       offsetof(ImporterTimeInfoRec, text1) == 16 && offsetof(ImporterTimeInfoRec, timecode) == 34 &&
                       offsetof(ImporterTimeInfoRec, text2) == 52 && offsetof(ImporterTimeInfoRec, text3) == 92 &&
                       offsetof(ImporterTimeInfoRec, text4) == 132,
                   "time information, 64-bit layout");

/* ---- Analysis (imAnalysis, imDataRateAnalysis) -----------------------------
   The importer writes text into the buffer; it may change bufferSize to ask
   for a larger one and is then called again. For the data-rate analysis a
   first call with size 0 asks for the size only. */
typedef struct ImporterAnalysisRec {
  Handle32 privateData;
  void *preferences;
  int32_t bufferSize;
  void *buffer;
} ImporterAnalysisRec;
LUMA_STATIC_ASSERT(sizeof(ImporterAnalysisRec) == 32 && offsetof(ImporterAnalysisRec, preferences) == 8 &&
                       offsetof(ImporterAnalysisRec, bufferSize) == 16 && offsetof(ImporterAnalysisRec, buffer) == 24,
                   "analysis record, 64-bit layout");

typedef struct ImporterDataRateRec {
  Handle32 privateData;
  void *preferences;
  int32_t size;
  void *buffer;
  void *result;          /* the importer may set it; handed to the caller */
} ImporterDataRateRec;
LUMA_STATIC_ASSERT(sizeof(ImporterDataRateRec) == 40 && offsetof(ImporterDataRateRec, size) == 16 &&
                       offsetof(ImporterDataRateRec, buffer) == 24 && offsetof(ImporterDataRateRec, result) == 32,
                   "data-rate record, 64-bit layout");

/* ---- Stored frames (imGetFrameInfo ... imDisposeCompressedFrame) -----------
   For copying a frame's stored bytes unchanged into an output file. */
typedef struct ImporterFrameRequest {
  int32_t fileRef;
  Handle32 privateData;
  int32_t frame;
} ImporterFrameRequest;
LUMA_STATIC_ASSERT(sizeof(ImporterFrameRequest) == 12 && offsetof(ImporterFrameRequest, privateData) == 4 &&
                       offsetof(ImporterFrameRequest, frame) == 8,
                   "frame request");

/* The importer's description of one stored frame; zero-filled by the engine,
   laid out by the importer. */
typedef struct ImporterFrameInfo {
  uint8_t importerOwn[16];
} ImporterFrameInfo;
LUMA_STATIC_ASSERT(sizeof(ImporterFrameInfo) == 16, "frame information: 16 bytes");

/* One stored frame: the importer's block of bytes until
   imDisposeCompressedFrame. */
typedef struct CompressedFrameRec {
  void *data;
  int32_t byteCount;
} CompressedFrameRec;
LUMA_STATIC_ASSERT(sizeof(CompressedFrameRec) == 16 && offsetof(CompressedFrameRec, byteCount) == 8,
                   "compressed frame");

/* ---- Saving and deleting (imSaveFile, imDeleteFile) ------------------------
   After imSaveFile returns 0 the engine takes the name the importer left in
   destName. 533 bytes in the 32-bit layout. */
typedef struct ImporterSaveRec {
  Handle32 privateData;
  void *preferences;
  int16_t vRefNum;
  int32_t parID;
  char path[256];
  int16_t destVRefNum;
  int32_t destParID;
  char destName[256];
  uint8_t flag;            /* the caller's */
} ImporterSaveRec;
LUMA_STATIC_ASSERT(sizeof(ImporterSaveRec) == 552 && offsetof(ImporterSaveRec, preferences) == 8 &&
                       offsetof(ImporterSaveRec, vRefNum) == 16 && offsetof(ImporterSaveRec, parID) == 20 &&
                       offsetof(ImporterSaveRec, path) == 24 && offsetof(ImporterSaveRec, destVRefNum) == 280 &&
                       offsetof(ImporterSaveRec, destParID) == 284 && offsetof(ImporterSaveRec, destName) == 288 &&
                       offsetof(ImporterSaveRec, flag) == 544,
                   "save record, 64-bit layout");

#pragma pack(push, 1)
typedef struct ImporterDeleteRec {
  FourCC fileType;
  int16_t vRefNum;
  int32_t parID;
  char name[256];
} ImporterDeleteRec;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(ImporterDeleteRec) == 266 && offsetof(ImporterDeleteRec, vRefNum) == 4 &&
                       offsetof(ImporterDeleteRec, parID) == 6 && offsetof(ImporterDeleteRec, name) == 10,
                   "delete record");

/* ---- Span notices (imBeginSpan, imEndSpan) ---------------------------------
   Advance notice that a span of frames will be read soon, and its end. */
enum { kEndEverySpan = -1 }; /* first and last frame of imEndSpan: every span */

typedef struct ImporterSpanRec {
  Handle32 privateData;
  int32_t firstFrame;
  int32_t lastFrame;
  int32_t width;
  int32_t height;
} ImporterSpanRec;
LUMA_STATIC_ASSERT(sizeof(ImporterSpanRec) == 20 && offsetof(ImporterSpanRec, firstFrame) == 4 &&
                       offsetof(ImporterSpanRec, height) == 16,
                   "span record");

/* ---- Metadata (imGetMetaData, imSetMetaData) -------------------------------
   Reading takes two calls: with a null buffer the importer sets the size,
   then the engine passes a cleared buffer of that size. */
typedef struct ImporterMetaDataRec {
  Handle32 privateData;
  void *preferences;
  FourCC kind;             /* kCreatorAtomKind, kProjectLinkAtomKind, kPixelAspectAtomKind */
  int32_t size;
  void *buffer;
} ImporterMetaDataRec;
LUMA_STATIC_ASSERT(sizeof(ImporterMetaDataRec) == 32 && offsetof(ImporterMetaDataRec, kind) == 16 &&
                       offsetof(ImporterMetaDataRec, size) == 20 && offsetof(ImporterMetaDataRec, buffer) == 24,
                   "metadata record, 64-bit layout");

/* The atoms the engine reads and writes. In the media file every long and
   short of an atom is big-endian. */
enum {
  kCreatorAtomKind = LUMA_FOURCC('C', 'r', '8', 'r'),
  kProjectLinkAtomKind = LUMA_FOURCC('S', 'c', 'x', 'L'),
  kPixelAspectAtomKind = LUMA_FOURCC('S', 'c', 'x', 'A'),
  kMetaDataAtomVersion = 1
};
#define kCreatorAtomSignature 0xBEEFCAFEu
#define kProjectLinkAtomSignature 0x600DF00Du
#define kPixelAspectAtomSignature 0x50415266u

#pragma pack(push, 1)
/* Which application made the file, and how to start it on the file. */
typedef struct CreatorAtom {
  uint32_t signature;      /* kCreatorAtomSignature */
  int32_t size;            /* 84 */
  int16_t version;         /* kMetaDataAtomVersion */
  int16_t reserved;        /* 0 */
  int32_t long12;
  int32_t long16;
  char creatorKey[16];     /* a file-name extension or file-class name */
  char argumentPrefix[48]; /* put before the file's path on the command line */
} CreatorAtom;

/* The project the file was made from. The path has the 258 bytes up to the
   closing short. */
typedef struct ProjectLinkAtom {
  uint32_t signature;      /* kProjectLinkAtomSignature */
  int32_t size;            /* 282 */
  int16_t version;
  int16_t reserved;
  uint8_t reserved12[4];
  int16_t vRefNum;
  int32_t parID;
  char path[258];
  int16_t short280;
} ProjectLinkAtom;

typedef struct PixelAspectAtom {
  uint32_t signature;      /* kPixelAspectAtomSignature */
  int32_t size;            /* 20 */
  int16_t version;
  int16_t reserved;
  int32_t numerator;
  int32_t denominator;
} PixelAspectAtom;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(CreatorAtom) == 84 && offsetof(CreatorAtom, version) == 8 &&
                       offsetof(CreatorAtom, reserved) == 10 && offsetof(CreatorAtom, long12) == 12 &&
                       offsetof(CreatorAtom, long16) == 16 && offsetof(CreatorAtom, creatorKey) == 20 &&
                       offsetof(CreatorAtom, argumentPrefix) == 36,
                   "creator atom");
LUMA_STATIC_ASSERT(sizeof(ProjectLinkAtom) == 282 && offsetof(ProjectLinkAtom, reserved) == 10 &&
                       offsetof(ProjectLinkAtom, vRefNum) == 16 && offsetof(ProjectLinkAtom, parID) == 18 &&
                       offsetof(ProjectLinkAtom, path) == 22 && offsetof(ProjectLinkAtom, short280) == 280,
                   "project-link atom");
LUMA_STATIC_ASSERT(sizeof(PixelAspectAtom) == 20 && offsetof(PixelAspectAtom, numerator) == 12 &&
                       offsetof(PixelAspectAtom, denominator) == 16,
                   "pixel-aspect atom");

/* Atom checks and creator launches. */
enum {
  kCreatorAtomNull = 1,
  kCreatorAtomBadVersion = 5,
  kCreatorAtomBadSignature = 6,
  kProjectLinkAtomNull = 201,
  kProjectLinkAtomBadVersion = 203,
  kProjectLinkAtomBadSignature = 204,
  kCreatorPathTooLong = 2,      /* the program's path exceeds 260 characters */
  kCreatorNotRegistered = 3,
  kCreatorStartFailed = 4
};

/* ---- Formats (imGetIndFormat) ----------------------------------------------
   One per index from 0 until a call fails or leaves fileType 0. */
enum {
  kFormatSoundFile = 0x04,
  kFormatStill = 0x10,  /* neither: a movie clip */
  kFormatFlag200 = 0x200, /* added to the flags reported to the engine's callers */
  kFormatFlag400 = 0x400
};

#pragma pack(push, 1)
typedef struct ImporterFormatRec {
  FourCC fileType;          /* 0 ends the list */
  int32_t flags;            /* kFormatSoundFile, kFormatStill */
  int32_t addsFlag200;      /* non-zero adds kFormatFlag200 */
  char formatName[256];
  char shortName[32];
  char extensions[256];     /* each NUL-terminated, the list ended by an empty one */
  uint8_t hasMoreTypes;
  FourCC moreTypes[50];     /* further file types of the format, 0-terminated */
  int32_t addsFlag400;      /* non-zero adds kFormatFlag400 */
} ImporterFormatRec;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(ImporterFormatRec) == 761, "the format description is 761 bytes");
LUMA_STATIC_ASSERT(offsetof(ImporterFormatRec, formatName) == 12 && offsetof(ImporterFormatRec, shortName) == 268 &&
                       offsetof(ImporterFormatRec, extensions) == 300 &&
                       offsetof(ImporterFormatRec, hasMoreTypes) == 556 &&
                       offsetof(ImporterFormatRec, moreTypes) == 557 &&
                       offsetof(ImporterFormatRec, addsFlag400) == 757,
                   "format description fields");

/* ---- The entry points ------------------------------------------------------
   p1 and p2 are the records or values of the selector tables above. */
typedef int32_t (*xImportEntryProc)(int32_t selector, ImporterStdParms *stdParms, intptr_t p1, intptr_t p2);

/* The media-access interface: its result is the engine operation's result. */
enum {
  drawGetInfo = 0,     /* a: fileID, b: FileInfoRec (467 bytes) */
  drawGetVideo = 1,    /* a: frame, b: fileID, c: PWorld, d: rectangle, e: depth, f: in/out pair (FetchSpan) */
  drawGetAudio = 2,    /* a: fileID, b: byte position, c: byte count, d: buffer */
  drawFileOpen = 3,    /* a: fileID */
  drawFileClose = 4,   /* a: fileID */
  drawFileQuiet = 5,   /* a: fileID */
  drawGetFilePref = 6, /* a: fileID, b: preference record */
  drawSetFilePref = 7, /* a: fileID, b: preference record */
  drawGetAudioVST = 8, /* a: fileID, b ... f: the caller's */
  drawFileExtra = 9,   /* a: fileID, b, c: the caller's */
  drawStartup = 10,    /* after registration */
  drawCleanup = 11     /* at shutdown */
};
typedef int32_t (*xDrawEntryProc)(int32_t selector, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e,
                                  intptr_t f);

LUMA_EXTERN_C_END

#endif
