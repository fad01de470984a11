/* What transitions and video filters share: the render flags word that
   travels with every frame, the setup context handed to them while their
   settings dialog runs, and the get-video context through which they ask
   the engine for more pictures of the timeline or the clip.

   Both contexts are cleared handles that the engine makes and reads; a
   plug-in passes the get-video context back unchanged to its record's
   get-video call. Addresses are full width on 64-bit systems, so the two
   records are laid out naturally with their fields in order; the 32-bit
   sizes (40 and 41 bytes) do not apply. */
#ifndef LUMACORE_RENDER_CONTEXTS_H
#define LUMACORE_RENDER_CONTEXTS_H

#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Render flags: passed unchanged to filters, transitions and frame hooks. */
enum {
  kRenderDepthMask = 0x00FF,
  kRenderDepth24 = 0x0018,
  kRenderDepth32 = 0x0020,     /* alpha kept; also the flags of every setup call */
  kRenderField1 = 0x0100,      /* field output, the field holding the top line first */
  kRenderField2 = 0x0200,      /* field output, the other field first */
  kRenderHalfWidth = 0x0400,   /* rendered at half width, widened at the end */
  kRenderHalfHeight = 0x0800,  /* rendered at half height, lines repeated at the end */
  kRenderCompile = 0x2000,     /* every frame the compile driver renders */
  kRenderStillExport = 0x8000  /* frames of the still-frame export and of setup previews */
};

/* The setup context: ten words between two guard values. */
enum {
  kSetupContextHead = 0x65FA43DC,
  kSetupContextTail = 0x4F5A980B,
  kSetupModeFirst = -1 /* transitions, and a filter's first setup */
};

struct FilterEntry; /* lumacore/video_filters.h */

typedef struct SetupContext {
  uint32_t head;            /* kSetupContextHead */
  Handle32 timeline;
  int32_t zero;             /* 0 */
  int32_t one;              /* 1 */
  int32_t clip;             /* clipID */
  int32_t itemStart;        /* the item's start time on the timeline */
  intptr_t callerParameter; /* 0 for transitions */
  struct FilterEntry *filterEntry; /* in setup mode -1, else null */
  int32_t setupMode;
  uint32_t tail;            /* kSetupContextTail */
} SetupContext;
LUMA_STATIC_ASSERT(sizeof(SetupContext) == 48, "setup context, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(SetupContext, timeline) == 4 && offsetof(SetupContext, clip) == 16 &&
                       offsetof(SetupContext, itemStart) == 20 && offsetof(SetupContext, callerParameter) == 24 &&
                       offsetof(SetupContext, filterEntry) == 32 && offsetof(SetupContext, setupMode) == 40 &&
                       offsetof(SetupContext, tail) == 44,
                   "setup context words");

/* The get-video context. The reserved areas are the bytes that the 32-bit
   layout leaves unnamed (28 to 31 and 33 to 36); they stay 0. */
typedef struct GetVideoContext {
  int32_t startTime;
  const TDB *timeBase;
  int32_t clip;            /* clipID */
  int16_t renderFlags;
  Handle32 scratch;        /* a PPix */
  Handle32 filters;        /* filter list (filters only), 62-byte entries */
  Handle32 timeline;
  uint8_t reserved1[4];
  uint8_t compOnBlack;     /* key a straight-alpha picture onto black */
  uint8_t reserved2[4];
  int32_t itemStart;
} GetVideoContext;
LUMA_STATIC_ASSERT(sizeof(GetVideoContext) == 56, "get-video context, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(GetVideoContext, timeBase) == 8 && offsetof(GetVideoContext, clip) == 16 &&
                       offsetof(GetVideoContext, renderFlags) == 20 && offsetof(GetVideoContext, scratch) == 24 &&
                       offsetof(GetVideoContext, filters) == 28 && offsetof(GetVideoContext, timeline) == 32 &&
                       offsetof(GetVideoContext, compOnBlack) == 40 && offsetof(GetVideoContext, itemStart) == 48,
                   "get-video context fields");

LUMA_EXTERN_C_END

#endif
