/* Video filters: plug-ins of kind 'VFlt' that change a clip item's picture.
   An item carries an ordered list of filters (62-byte entries), each with
   its keyframed parameters (lumacore/parameter_specs.h). For every frame the
   engine builds the parameter block for the frame's time and calls the
   module's entry point "xFilter" with a selector and a handle to a filter
   record; it works in square pixels around modules that ask for it.

   Interface version 3 modules get the filter record; version 2 modules get
   the shorter version-2 record, its times in frames. Image-editor filters
   (kind 'ZQFM', entry "ENTRYPOINT1") are called through their own
   published interface with the host values below.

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
  uint8_t reserved[32];    /* not read by the engine; kept and saved */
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
                       offsetof(FilterEntry, sequencedata) == 14 && offsetof(FilterEntry, reserved) == 18 &&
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

/* ---- Image-editor filters --------------------------------------------------
   Called through their own published interface; these are the values the
   engine sets in it. The first 4 or 8 bytes of their parameter block are the
   engine's own header: 4 when its first 32-bit word is 0, 2 or 5, 8 when it
   is 1 or 3. */
#define kImageEditorEntryName "ENTRYPOINT1"
enum {
  kImageEditorFilterKind = LUMA_FOURCC('Z', 'Q', 'F', 'M'),
  kImageEditorHostSignature = LUMA_FOURCC('Z', 'Q', ')', 'M'),
  kImageEditorModeRGB = 3,
  kImageEditorPlanes = 3,            /* 4 when the call asks for alpha */
  kImageEditorResolution = 0x480000, /* 72 dots per inch, 16.16 */
  kImageEditorMemory = 2000000       /* bytes offered */
};

LUMA_EXTERN_C_END

#endif
