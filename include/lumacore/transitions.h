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
#include "lumacore/tracks.h"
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

/* ---- The host ---------------------------------------------------------------
   The engine's side of a transition: the calls of the frame renderer, the
   icons and edge controls of the timeline, and the settings dialog. */

/* A transition item's fields from its byte 80 on (TrackItem: transTrackOrder
   ... transSettings), as EffectCore and DoEffect read them: pass the
   address of the item's byte 80. Packed; the settings handle is a 4-byte
   field at an odd offset, read it as bytes (luma::loadField32). */
#pragma pack(push, 1)
typedef struct TransitionItemSettings {
  uint8_t trackOrder;     /* 0 from A to B, 1 from B to A */
  uint8_t reverse;
  uint8_t antiAlias;      /* passes: 0 off, 1 low, 2 high */
  int16_t startPercent;   /* hundredths */
  int16_t endPercent;
  int16_t borderWidth;    /* pixels */
  int32_t borderColor;    /* 0x00BBGGRR */
  ItemPoint start;        /* 117 x 87 reference frame */
  ItemPoint end;
  ItemPoint centre;
  Handle32 settings;      /* the transition's private parameter block */
} TransitionItemSettings;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(TransitionItemSettings) == 41, "transition fields of the item from byte 80");
LUMA_STATIC_ASSERT(offsetof(TrackItem, transTrackOrder) == 80 &&
                       offsetof(TransitionItemSettings, antiAlias) == offsetof(TrackItem, transAntiAlias) - 80 &&
                       offsetof(TransitionItemSettings, startPercent) == offsetof(TrackItem, transStartPercent) - 80 &&
                       offsetof(TransitionItemSettings, borderWidth) == offsetof(TrackItem, transBorderWidth) - 80 &&
                       offsetof(TransitionItemSettings, borderColor) == offsetof(TrackItem, transBorderColor) - 80 &&
                       offsetof(TransitionItemSettings, start) == offsetof(TrackItem, transStart) - 80 &&
                       offsetof(TransitionItemSettings, end) == offsetof(TrackItem, transEnd) - 80 &&
                       offsetof(TransitionItemSettings, centre) == offsetof(TrackItem, transCentre) - 80 &&
                       offsetof(TransitionItemSettings, settings) == offsetof(TrackItem, transSettings) - 80,
                   "the item's transition fields as the block from byte 80 sees them");

/* The size of the reference frame of the points, and its fixed centre. */
enum { kTransitionFrameWidth = 117, kTransitionFrameHeight = 87, kTransitionCentreX = 58, kTransitionCentreY = 43 };

/* The source (1 or 2) that track 0 (A) or 1 (B) goes to: A to source 1
   when the track order equals the reverse byte, else to source 2; B to the
   other. */
LUMA_API int16_t TransitionSourceOfTrack(uint8_t trackOrder, uint8_t reverse, int16_t track);

/* Calls the module's entry with a selector and a transition record (a
   version-2 module through its own record, made from this one and its
   settings copied back after the call), its resources current, the utility
   records at offsets 60 and 76 set from slots 81 and 365; idle files are
   closed first for setup. The entry's result; 1 when the module cannot be
   opened or has no entry point. */
LUMA_API int16_t Effect(int16_t module, int16_t selector, Handle record);

/* One picture of a transition into the record's destination: the record
   holds the sources, destination, part and total, the four bytes at 24,
   render flags, time base and sequence data; settings points at the item's
   byte 80. The progress is remapped for the start and end percentages and
   reverse (a total of 0 or less is taken as the start of the transition),
   the work is done in square pixels when the border or the module asks for
   it, and the border and anti-aliasing are drawn along the edge between the
   sources. The mask (width x height bytes of the destination, or 0) is used
   for the edge work when the work picture fits it; otherwise the engine uses
   its own. Each source keeps its own alpha. 1 when the plug-in failed (the
   destination is then opaque black), else 0. */
LUMA_API uint8_t EffectCore(int16_t module, Handle record, uint8_t *mask, const TransitionItemSettings *settings);

/* The get-video call the engine puts at record offset 56: the track's
   item at the context's start time + timeOffset, after its filters, scaled
   into the rectangle; opaque black where the track has no item or the
   context no timeline. Non-zero when a picture was drawn. */
LUMA_API uint8_t TransitionGetVideo(int32_t timeOffset, int32_t track, PPix destination, const LRect *rect,
                                    Handle context);

/* One transition picture between the pictures of three worlds with a fresh
   record (setup request, 32-bit flags), its sequence data released at once.
   The EffectCore result, or 1 when a world has no picture. */
LUMA_API int16_t DoEffect(int16_t module, int32_t part, int32_t total, PWorld a, PWorld b, PWorld destination,
                          uint8_t edges, const TransitionItemSettings *settings, Boolean icon, const TDB *timeBase);

/* The 32 x 32 icon: the sample pictures of slots 52 and 53 through the
   transition half way, in the worlds of slots 48, 49 and 51; a new PPix the
   caller disposes, 0 when the icon worlds are missing or without memory. */
LUMA_API PPix MakeFXIcon(int16_t module, int32_t part, int32_t total, const TransitionItemSettings *settings,
                         uint8_t edges);

/* The edge markers of a transition's icon area: the offered edges, each
   side a bar and each corner a square an eighth of the area wide, red
   (0x0000FF) when selected and light grey (0xEFEFEF) when not. */
LUMA_API void DrawFX(PWorld world, const LRect *area, uint8_t offeredEdges, uint8_t selectedEdges);

/* Clicks on a transition item's controls. */
enum { kFXClickEdges = 0, kFXClickReverse = 1, kFXClickAntiAlias = 2 };
/* kFXClickEdges: the zone of the icon area under the point (quarters of the
   area: corners, sides; the middle picks nothing) selects its edge when
   offered: alone with the exclusive byte, else toggled, with the opposite
   edge too when the symmetric bit is set. kFXClickReverse toggles reverse,
   kFXClickAntiAlias cycles 0, 1, 2. True when the item changed; its cached
   icon is then disposed. */
LUMA_API Boolean FXClick(TrackItem *item, const LRect *area, LPoint where, int16_t control);

/* The transition's settings dialog through its module (the item's clip's
   file), with 240 x 180 pictures of tracks A and B at the time. Accepted
   (0): the settings, edges, reverse, track order, points and the clip's
   title are taken back into the item; the settings handle is taken back
   in every case. The module's result; 1 when the pictures cannot be made. */
LUMA_API int16_t FXSetup(TrackItem *item, int32_t time, int32_t total, const TDB *timeBase, Handle timeline);

/* Wipe codes, kept by the window kind 'WIPS': message 228 to the kind with
   the item, and a window of the kind opened on the item. */
enum { kWipeCodesKind = LUMA_FOURCC('W', 'I', 'P', 'S'), kWipeCodesMessage = 228 };
LUMA_API int16_t GetWipeCodes(TrackItem *item);
LUMA_API int16_t EditWipeCodes(TrackItem *item);

LUMA_EXTERN_C_END

#endif
