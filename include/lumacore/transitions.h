/* Transitions: plug-ins of kind 'SPFX' that join video tracks A and B over
   the span of a transition item. The engine calls the module's entry point
   "xEffect" with a selector and a handle to a transition record holding the
   two source pictures, the destination, the progress and the item's
   settings; the same record is the frame's render context.

   Interface version 3 modules get the transition record; version 2 modules
   get the shorter version-2 record, its progress in frames. The engine
   remaps progress for start and end percentages and reverse, works in
   square pixels when asked, and draws the border and anti-aliasing after the
   plug-in has drawn.

   On 64-bit systems the get-video call, the time base and the utility
   records are full addresses; handles and pictures stay 4-byte fields
   (lumacore/memory.h). Both records are laid out naturally: the version-3
   record needs no padding and is 152 bytes (136 in the 32-bit layout), the
   version-2 record 88 (74). */
#ifndef LUMACORE_TRANSITIONS_H
#define LUMACORE_TRANSITIONS_H

#include "lumacore/memory.h"
#include "lumacore/plugin_utilities.h"
#include "lumacore/ppix.h"
#include "lumacore/regions.h"
#include "lumacore/render_contexts.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- The module ----------------------------------------------------------- */

#define kTransitionEntryName "xEffect"

enum {
  kTransitionKind = LUMA_FOURCC('S', 'P', 'F', 'X'),
  kTransitionVersionResource = LUMA_FOURCC('F', 'X', 'v', 's'),
  kTransitionVersion2 = 2,
  kTransitionVersion3 = 3
};

/* Selectors. */
enum {
  kTransitionRender = 0,      /* draw the destination from the sources at part / total */
  kTransitionSetup = 1,       /* the settings dialog; 0 = accepted */
  kTransitionCleanup = 5,     /* release the sequence data */
  kTransitionPixelAspect = 6  /* answer kTransitionSquarePixels to work in square pixels */
};
enum { kTransitionSquarePixels = 2 };

/* Bits of the module's plug-in options (its 'pOPT' property): either bit
   means the engine never asks kTransitionPixelAspect. */
enum { kPluginOptionsNoAspectQuery = 0x00030000 };

/* Edges (selected edges, the edges an item offers). */
enum {
  kEdgeTop = 0x01,
  kEdgeRight = 0x02,
  kEdgeBottom = 0x04,
  kEdgeLeft = 0x08,
  kEdgeTopRight = 0x10,
  kEdgeBottomRight = 0x20,
  kEdgeBottomLeft = 0x40,
  kEdgeTopLeft = 0x80
};

/* The requestCode of setup and icon calls; 0 while rendering frames. */
enum { kTransitionSetupRequest = 6 };

/* ---- The records ---------------------------------------------------------- */

/* Fills the destination with track 0 (A) or 1 (B) at the record's start time
   + timeOffset, after that item's filters, scaled into the rectangle; opaque
   black where the track has no item. Non-zero when a picture was drawn. */
typedef uint8_t (*TransitionGetVideoProc)(int32_t timeOffset, int32_t track, PPix destination,
                                          const LRect *rect, Handle context);

typedef struct TransitionRecord {
  Handle32 settings;          /* the item's settings block; setup may replace it */
  Handle32 source1;           /* PPix */
  Handle32 source2;           /* PPix */
  Handle32 destination;       /* PPix */
  int32_t part;               /* progress numerator */
  int32_t total;              /* progress denominator */
  uint8_t drawingIcon;        /* 1 while the engine draws the transition's icon */
  uint8_t edges;              /* selected edges */
  uint8_t reverse;
  uint8_t trackOrder;         /* 0 from A to B, 1 from B to A */
  LPoint startPoint;          /* destination pixels */
  LPoint endPoint;
  LPoint centrePoint;
  Handle32 videoContext;      /* GetVideoContext, for getVideo */
  TransitionGetVideoProc getVideo;
  const UtilityRecord *utilities;         /* global slot 81 */
  int16_t requestCode;        /* kTransitionSetupRequest or 0 */
  int16_t renderFlags;        /* kRender...; kRenderDepth32 in setup and icon calls */
  int32_t reserved;           /* passed on unchanged to version-2 modules */
  const TDB *timeBase;        /* of part and total */
  const PluginUtilitySuites *utilitySuites; /* global slot 365 */
  Handle32 setupContext;      /* SetupContext, setup calls only */
  Handle32 sequenceData;      /* the plug-in's data kept across frames */
  char title[48];             /* clip title in setup calls; the plug-in may change it */
} TransitionRecord;
LUMA_STATIC_ASSERT(sizeof(TransitionRecord) == 152, "transition record, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(TransitionRecord, source1) == 4 && offsetof(TransitionRecord, source2) == 8 &&
                       offsetof(TransitionRecord, destination) == 12 && offsetof(TransitionRecord, part) == 16 &&
                       offsetof(TransitionRecord, total) == 20 && offsetof(TransitionRecord, drawingIcon) == 24 &&
                       offsetof(TransitionRecord, edges) == 25 && offsetof(TransitionRecord, reverse) == 26 &&
                       offsetof(TransitionRecord, trackOrder) == 27 && offsetof(TransitionRecord, startPoint) == 28 &&
                       offsetof(TransitionRecord, endPoint) == 36 && offsetof(TransitionRecord, centrePoint) == 44 &&
                       offsetof(TransitionRecord, videoContext) == 52,
                   "transition record: the fields before the first address keep their 32-bit offsets");
LUMA_STATIC_ASSERT(offsetof(TransitionRecord, getVideo) == 56 && offsetof(TransitionRecord, utilities) == 64 &&
                       offsetof(TransitionRecord, requestCode) == 72 && offsetof(TransitionRecord, renderFlags) == 74 &&
                       offsetof(TransitionRecord, reserved) == 76 && offsetof(TransitionRecord, timeBase) == 80 &&
                       offsetof(TransitionRecord, utilitySuites) == 88 &&
                       offsetof(TransitionRecord, setupContext) == 96 &&
                       offsetof(TransitionRecord, sequenceData) == 100 && offsetof(TransitionRecord, title) == 104,
                   "transition record: 64-bit offsets from the get-video call on");

/* The version-2 record, filled from the version-3 one: part and total in
   frames, a get-video call whose time argument counts frames, and the frame
   rate instead of a time base. The settings handle is copied back after the
   call. */
typedef struct TransitionRecordV2 {
  Handle32 settings;
  Handle32 source1;
  Handle32 source2;
  Handle32 destination;
  int32_t part;               /* frames */
  int32_t total;              /* frames */
  uint8_t drawingIcon;
  uint8_t edges;
  uint8_t reverse;
  uint8_t trackOrder;
  LPoint startPoint;
  LPoint endPoint;
  LPoint centrePoint;
  Handle32 videoContext;
  TransitionGetVideoProc getVideo; /* time offset in frames */
  const UtilityRecord *utilities;  /* version-2 modules get the same record */
  int16_t requestCode;        /* 0 */
  int16_t renderFlags;
  int32_t reserved;           /* the version-3 record's reserved word */
  int16_t frameRate;          /* time base scale / frame length, rounded; 30 without a time base */
} TransitionRecordV2;
LUMA_STATIC_ASSERT(sizeof(TransitionRecordV2) == 88, "version-2 transition record, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(TransitionRecordV2, part) == 16 && offsetof(TransitionRecordV2, drawingIcon) == 24 &&
                       offsetof(TransitionRecordV2, startPoint) == 28 &&
                       offsetof(TransitionRecordV2, videoContext) == 52 && offsetof(TransitionRecordV2, getVideo) == 56 &&
                       offsetof(TransitionRecordV2, utilities) == 64 && offsetof(TransitionRecordV2, requestCode) == 72 &&
                       offsetof(TransitionRecordV2, renderFlags) == 74 && offsetof(TransitionRecordV2, reserved) == 76 &&
                       offsetof(TransitionRecordV2, frameRate) == 80,
                   "version-2 transition record fields");

/* ---- The entry point ------------------------------------------------------
   record is a handle to a TransitionRecord (version 3) or a
   TransitionRecordV2 (version 2). 0 = success. */
typedef int16_t (*xEffectProc)(int16_t selector, Handle record);

LUMA_EXTERN_C_END

#endif
