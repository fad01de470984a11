/* Video filters: plug-ins of kind 'VFlt' that change a clip item's picture.
   An item carries an ordered list of filters (62-byte entries), each with
   its keyframed parameters (lumacore/parameter_specs.h). For every frame the
   engine builds the parameter block for the frame's time and calls the
   module's entry point "xFilter" with a selector and a handle to a filter
   record; it works in square pixels around modules that ask for it.

   Interface version 3 modules get the filter record; version 2 modules get
   the shorter version-2 record, its times in frames. Image-editor filters
   (kind 'ZQFM', entry "ENTRYPOINT1") get the image-editor record below.

   On 64-bit systems the get-video call, the time base and the utility
   records are full addresses; handles and pictures stay 4-byte fields
   (lumacore/memory.h). The filter record is laid out naturally with its
   fields in order (120 bytes; 89 in the packed 32-bit layout), the
   version-2 record likewise (64 bytes; 47). */
#ifndef LUMACORE_VIDEO_FILTERS_H
#define LUMACORE_VIDEO_FILTERS_H

#include "lumacore/memory.h"
#include "lumacore/plugin_utilities.h"
#include "lumacore/ppix.h"
#include "lumacore/regions.h"
#include "lumacore/render_contexts.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- The module ----------------------------------------------------------- */

#define kFilterEntryName "xFilter"

enum {
  kVideoFilterKind = LUMA_FOURCC('V', 'F', 'l', 't'),
  kFilterVersionResource = LUMA_FOURCC('F', 'L', 'v', 's'),
  kFilterVersion2 = 2,
  kFilterVersion3 = 3
};

/* Selectors. */
enum {
  kFilterRender = 0,      /* one frame from source to destination */
  kFilterSetup = 1,       /* the dialog; 0 = accepted */
  kFilterCleanup = 3,     /* release the sequence data */
  kFilterPixelAspect = 4, /* answer with kFilterSquare... bits */
  kFilterSilentSetup = 5  /* first setup: kFilterSetupDone with parameters set skips the dialog */
};
enum {
  kFilterSquareSetup = 1,  /* set up in square pixels */
  kFilterSquareRender = 2, /* render in square pixels */
  kFilterSetupDone = 1     /* the answer to kFilterSilentSetup */
};

/* Bits of the module's animated-filter options: either bit means the engine
   never asks kFilterPixelAspect. */
enum { kAnimFilterOptionsNoAspectQuery = 0x00030000 };

/* requestCode of the filter record and of its version-2 form. */
enum { kFilterRequest = 7, kFilterRequestV2 = 2 };

/* ---- The filter list ------------------------------------------------------
   A handle of these entries, in the order the filters run; the same entries
   make an item's audio filter list. Stored as they are: packed, 62 bytes.
   Bytes 10 to 61 are the entry's flag area, saved with the project. */
#pragma pack(push, 1)
typedef struct FilterEntry {
  int16_t fileID;          /* the module */
  Handle32 compSpec;       /* the keyframed parameters */
  Handle32 singleSpec;     /* compositing-product filters: one parameter block; else 0 */
  uint8_t collapsed;       /* display state of the filter's controls */
  uint8_t shy;             /* 1: switched off, skipped when rendering */
  uint8_t animate;         /* the parameters vary over time */
  uint8_t unflatdata;      /* compositing-product filters: sequence data is live */
  Handle32 sequencedata;   /* compositing-product filters: sequence data */
  char name[32];           /* display name: rendering never reads it; the settings
                              dialog shows it and writes back what the module leaves */
  int32_t flags;
  int32_t r3;
  int32_t r4;
} FilterEntry;
#pragma pack(pop)
enum { kFilterFlagAreaOffset = 10, kFilterFlagAreaSize = 52 };
LUMA_STATIC_ASSERT(sizeof(FilterEntry) == 62, "the filter entry is 62 bytes");
LUMA_STATIC_ASSERT(offsetof(FilterEntry, compSpec) == 2 && offsetof(FilterEntry, singleSpec) == 6 &&
                       offsetof(FilterEntry, collapsed) == 10 && offsetof(FilterEntry, shy) == 11 &&
                       offsetof(FilterEntry, animate) == 12 && offsetof(FilterEntry, unflatdata) == 13 &&
                       offsetof(FilterEntry, sequencedata) == 14 && offsetof(FilterEntry, name) == 18 &&
                       offsetof(FilterEntry, flags) == 50 && offsetof(FilterEntry, r3) == 54 &&
                       offsetof(FilterEntry, r4) == 58,
                   "filter entry fields");
LUMA_STATIC_ASSERT(kFilterFlagAreaOffset + kFilterFlagAreaSize == sizeof(FilterEntry), "the flag area ends the entry");

/* ---- The records ---------------------------------------------------------- */

/* Fills the destination with the clip's picture at time (from the clip's
   start), through the filters of the context's list (none while rendering),
   scaled into the rectangle. Non-zero when a picture was drawn. */
typedef uint8_t (*FilterGetVideoProc)(int32_t time, PPix destination, const LRect *rect, Handle context);

typedef struct VideoFilterRecord {
  Handle32 parameters;     /* render: the SingleSpec for the frame; else the CompSpec or raw block */
  Handle32 source;         /* PPix */
  Handle32 destination;    /* PPix */
  int32_t part;            /* time of the frame from the clip's start */
  int32_t total;           /* the clip's duration */
  uint8_t setupOrField;    /* 1 during setup; while rendering, bit 0 of the field flags */
  Handle32 videoContext;   /* GetVideoContext */
  FilterGetVideoProc getVideo;
  const UtilityRecord *utilities;         /* global slot 81 */
  int16_t requestCode;     /* kFilterRequest */
  int16_t renderFlags;     /* kRender...; kRenderDepth32 in setup */
  int32_t reserved;        /* passed on unchanged to version-2 modules */
  const TDB *timeBase;     /* of part and total */
  Handle32 sequenceData;   /* the plug-in's data kept across frames */
  const PluginUtilitySuites *utilitySuites; /* global slot 365 */
  Handle32 setupContext;   /* SetupContext, setup only */
  char name[32];           /* display name, setup only; the filter may change it */
} VideoFilterRecord;
LUMA_STATIC_ASSERT(sizeof(VideoFilterRecord) == 120, "video filter record, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(VideoFilterRecord, source) == 4 && offsetof(VideoFilterRecord, destination) == 8 &&
                       offsetof(VideoFilterRecord, part) == 12 && offsetof(VideoFilterRecord, total) == 16 &&
                       offsetof(VideoFilterRecord, setupOrField) == 20 &&
                       offsetof(VideoFilterRecord, videoContext) == 24 && offsetof(VideoFilterRecord, getVideo) == 32 &&
                       offsetof(VideoFilterRecord, utilities) == 40 && offsetof(VideoFilterRecord, requestCode) == 48 &&
                       offsetof(VideoFilterRecord, renderFlags) == 50 && offsetof(VideoFilterRecord, reserved) == 52 &&
                       offsetof(VideoFilterRecord, timeBase) == 56 && offsetof(VideoFilterRecord, sequenceData) == 64 &&
                       offsetof(VideoFilterRecord, utilitySuites) == 72 &&
                       offsetof(VideoFilterRecord, setupContext) == 80 && offsetof(VideoFilterRecord, name) == 84,
                   "video filter record fields");

/* The version-2 record, filled from the version-3 one: part and total in
   frames, a get-video call whose time counts frames, and the frame rate
   instead of a time base. Parameters and sequence data are copied back
   after the call. */
typedef struct VideoFilterRecordV2 {
  Handle32 parameters;
  Handle32 source;
  Handle32 destination;
  int32_t part;            /* frames */
  int32_t total;           /* frames */
  uint8_t setupOrField;
  Handle32 videoContext;
  FilterGetVideoProc getVideo; /* time in frames */
  const UtilityRecord *utilities; /* version-2 modules get the same record */
  int16_t requestCode;     /* kFilterRequestV2 */
  int16_t renderFlags;
  int32_t reserved;        /* the version-3 record's reserved word */
  int16_t frameRate;       /* rounded */
  Handle32 sequenceData;
} VideoFilterRecordV2;
LUMA_STATIC_ASSERT(sizeof(VideoFilterRecordV2) == 64, "version-2 video filter record, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(VideoFilterRecordV2, setupOrField) == 20 &&
                       offsetof(VideoFilterRecordV2, videoContext) == 24 &&
                       offsetof(VideoFilterRecordV2, getVideo) == 32 && offsetof(VideoFilterRecordV2, utilities) == 40 &&
                       offsetof(VideoFilterRecordV2, requestCode) == 48 &&
                       offsetof(VideoFilterRecordV2, renderFlags) == 50 && offsetof(VideoFilterRecordV2, reserved) == 52 &&
                       offsetof(VideoFilterRecordV2, frameRate) == 56 &&
                       offsetof(VideoFilterRecordV2, sequenceData) == 60,
                   "version-2 video filter record fields");

/* ---- The entry point ------------------------------------------------------
   record is a handle to a VideoFilterRecord (version 3) or a
   VideoFilterRecordV2 (version 2). 0 = success, except kFilterSilentSetup. */
typedef int16_t (*xFilterProc)(int16_t selector, Handle record);

/* ---- Calling filters -------------------------------------------------------
   Filter calls a filter module of any kind with a selector and a handle to
   its record: audio filters ('AFlt') through the audio host with an
   AudioFilterRecord (lumacore/audio_filters.h), compositing-product filters
   ('eFKT') through their own host, image-editor filters ('ZQFM') through
   PhotoFilter, every other module through "xFilter" with a
   VideoFilterRecord (a VideoFilterRecordV2 for interface version 2).

   For kFilterRender the record's parameters must be a CompSpec: the module
   gets the block for the frame's time, clip start + clip duration x part /
   total (a total of 0 or less counts as part 0), in the clip's time base,
   the clip being the get-video context's (without one, the time is part).
   Outside the keyframes the source is copied to the destination unfiltered
   and the module is not called (0). After the call a module that cannot
   vary has its block copied into its first two keyframes (the first one
   when there is only one), and the record holds the CompSpec again.

   For kFilterRender and kFilterSetup of a picture whose pixel aspect ratio
   is not square, a module that wants square pixels gets copies resampled to
   square pixels, and its result is resampled back. kFilterSetup closes all
   idle files first. Returns the module's result; 1 when the module cannot
   be opened or lacks its entry, or the record is too short for its kind. */
LUMA_API int16_t Filter(int16_t module, int16_t selector, Handle record, FilterEntry *entry);

/* The get-video call the engine puts in filter records: the clip of the
   context (GetVideoContext) at time from the clip's start, through the
   filters of the context's list, scaled into rect (0: the whole
   destination). Opaque black and 0 when no picture could be drawn. */
LUMA_API uint8_t FilterGetVideo(int32_t time, PPix destination, const LRect *rect, Handle context);

/* The settings dialog of the filter in entry, over a 240 x 180 picture of
   the clip at time (0 or less: the clip's marker 2, or its start) after the
   filters of filterList. setupMode kSetupModeFirst asks kFilterSilentSetup
   first, whose kFilterSetupDone with parameters set completes the setup;
   otherwise, and when that does not complete it, kFilterSetup runs (0 =
   done). The module gets the entry's parameters and display name, and a
   setup context naming the entry in the first setup. The parameters it
   leaves are written into the entry in every case, the name (terminated
   within its 32 bytes) on success. Returns the module's result, 1 when the
   pictures cannot be made. */
LUMA_API int16_t VidFilterSetup(int32_t clip, const TDB *timeBase, int32_t time, FilterEntry *entry,
                                Handle filterList, intptr_t pointerParameter, int16_t setupMode,
                                int32_t itemStart);

/* True when an enabled entry (shy 0) of the list names a compositing-product
   filter ('eFKT'). */
LUMA_API Boolean ListHasActiveLXFilter(Handle filterList);

/* ---- Image-editor filters --------------------------------------------------
   Modules of kind 'ZQFM' (files ".zqf") exporting "ENTRYPOINT1", an
   ImageEditorEntryProc. They see the picture as an RGB image of 3 planes
   (red, green, blue), or 4 (alpha last) when alpha is kept (render flags of
   depth 32), lines from the top. A render runs the selectors kImageEditor-
   Prepare, kImageEditorStart, kImageEditorContinue while the module asks for
   a region, and kImageEditorFinish. The module asks for regions by setting
   inRect/outRect and their planes and then returning (the host fills
   inData and outData before the next call) or calling advanceState (filled
   at once); an empty rectangle asks for nothing. inData holds the region of
   the source, outData that of the destination, which starts as a copy of
   the source; both interleave the asked planes pixel by pixel, rows of
   width x planes bytes. What the module leaves in outData is written to the
   destination when it asks for another region and at the end. Regions are
   clipped to the image: the record then holds the clipped rectangles.

   The parameter block of such a filter starts with the engine's own header:
   4 bytes when its first 32-bit word is 0, 2 or 5, 8 when it is 1 or 3. The
   module sees only the bytes after it (parameters); what it leaves there
   goes back behind the header. */
#define kImageEditorEntryName "ENTRYPOINT1"
enum {
  kImageEditorFilterKind = LUMA_FOURCC('Z', 'Q', 'F', 'M'),
  kImageEditorHostSignature = LUMA_FOURCC('Z', 'Q', ')', 'M'),
  kImageEditorModeRGB = 3,
  kImageEditorPlanes = 3,            /* 4 when alpha is kept */
  kImageEditorResolution = 0x480000, /* 72 dots per inch, 16.16 */
  kImageEditorMemory = 2000000,      /* bytes offered */
  kImageEditorWhite = 0x00FFFFFF     /* foreground and background, 0x00BBGGRR */
};

/* Selectors. */
enum {
  kImageEditorSetup = 1,    /* the dialog: edit parameters; 0 = accepted */
  kImageEditorPrepare = 2,  /* say in bufferSpace what memory the module takes */
  kImageEditorStart = 3,    /* ask for the first region */
  kImageEditorContinue = 4, /* work on the region; ask for the next or for none */
  kImageEditorFinish = 5
};

/* Planes of the interleaved data. */
enum { kImageEditorRed = 0, kImageEditorGreen = 1, kImageEditorBlue = 2, kImageEditorAlpha = 3 };

/* Non-zero from the progress call: the user asked to stop. */
enum { kImageEditorStopped = -128 };

struct ImageEditorRecord;
/* Fills inData and outData for the regions asked now; 0 or an error. */
typedef int16_t (*ImageEditorAdvanceProc)(struct ImageEditorRecord *record);
/* Shows the module's progress; kImageEditorStopped when it should stop. */
typedef int16_t (*ImageEditorProgressProc)(struct ImageEditorRecord *record, int32_t done, int32_t total);
/* PhotoFilter's caller's progress call: non-zero stops the filter. */
typedef int16_t (*PhotoProgressProc)(int32_t done, int32_t total, void *data);

typedef struct ImageEditorRecord {
  FourCC hostSignature;         /* kImageEditorHostSignature */
  int16_t imageMode;            /* kImageEditorModeRGB */
  int16_t planes;               /* 3, or 4 with alpha */
  int32_t horizontalResolution; /* 16.16 dots per inch */
  int32_t verticalResolution;
  uint32_t foreground;          /* 0x00BBGGRR */
  uint32_t background;
  int32_t maxMemory;            /* bytes the host offers */
  int32_t bufferSpace;          /* kImageEditorPrepare: bytes the module takes */
  LRect imageBounds;            /* 0, 0, width, height */
  int16_t renderFlags;          /* kRender...; kRenderDepth32 in setup */
  int16_t reserved;             /* 0 */
  Handle32 parameters;          /* the module's parameter bytes; setup may replace them */
  LRect inRect;                 /* asked by the module; empty for none */
  int16_t inLoPlane;
  int16_t inHiPlane;
  LRect outRect;
  int16_t outLoPlane;
  int16_t outHiPlane;
  void *inData;                 /* filled by the host */
  int32_t inRowBytes;
  void *outData;
  int32_t outRowBytes;
  ImageEditorAdvanceProc advanceState;
  ImageEditorProgressProc progress;
  intptr_t moduleData;          /* the module's own, kept from kImageEditorPrepare to kImageEditorFinish */
  void *hostData;               /* the engine's */
} ImageEditorRecord;
LUMA_STATIC_ASSERT(sizeof(ImageEditorRecord) == 160, "image-editor record");
LUMA_STATIC_ASSERT(offsetof(ImageEditorRecord, imageMode) == 4 && offsetof(ImageEditorRecord, planes) == 6 &&
                       offsetof(ImageEditorRecord, horizontalResolution) == 8 &&
                       offsetof(ImageEditorRecord, foreground) == 16 && offsetof(ImageEditorRecord, maxMemory) == 24 &&
                       offsetof(ImageEditorRecord, bufferSpace) == 28 && offsetof(ImageEditorRecord, imageBounds) == 32 &&
                       offsetof(ImageEditorRecord, renderFlags) == 48 && offsetof(ImageEditorRecord, parameters) == 52 &&
                       offsetof(ImageEditorRecord, inRect) == 56 && offsetof(ImageEditorRecord, inLoPlane) == 72 &&
                       offsetof(ImageEditorRecord, outRect) == 76 && offsetof(ImageEditorRecord, outLoPlane) == 92 &&
                       offsetof(ImageEditorRecord, inData) == 96 && offsetof(ImageEditorRecord, inRowBytes) == 104 &&
                       offsetof(ImageEditorRecord, outData) == 112 && offsetof(ImageEditorRecord, outRowBytes) == 120 &&
                       offsetof(ImageEditorRecord, advanceState) == 128 &&
                       offsetof(ImageEditorRecord, progress) == 136 &&
                       offsetof(ImageEditorRecord, moduleData) == 144 && offsetof(ImageEditorRecord, hostData) == 152,
                   "image-editor record fields");

/* The module's entry: 0 = success. */
typedef int16_t (*ImageEditorEntryProc)(int16_t selector, ImageEditorRecord *record);

/* Runs the image-editor filter module on the filter record (a
   VideoFilterRecord handle whose parameters hold the block with the host's
   header): kFilterRender runs the module over the record's source into its
   destination, kFilterSetup its dialog; other selectors do nothing (0).
   Rendered at half width (kRenderHalfWidth) the module works on a picture
   twice as wide, at half height or in fields twice as high, neither when
   both apply; scaling copies take the picture there and back. progress
   (may be null) is called with the module's progress; non-zero from it
   stops the module. Returns the module's result; 1 when it cannot be
   opened or lacks its entry. */
LUMA_API int16_t PhotoFilter(int16_t module, int16_t selector, Handle record, PhotoProgressProc progress,
                             void *progressData);

LUMA_EXTERN_C_END

#endif
