/* The frame render pipeline: one output frame of a timeline at a time.

   For a time, the pipeline finds the items that the video tracks hold
   (A and B, the transition track and the superimpose tracks), fetches each
   item's source picture through media fetch, runs the item's filters and
   motion, joins tracks A and B through the transition when one is there,
   lays every visible superimpose track on top through its transparency key
   at its opacity, and leaves the finished frame in the destination buffer
   of the render context.

   The render context is a Handle of a TransitionRecord
   (lumacore/transitions.h): its source 1, source 2 and destination fields
   are the three working buffers of the output size; the same record is
   handed to transitions.

   Rendering a whole timeline (the compile driver's path):

     Handle context = NewRenderContext();
     uint8_t *mask = 0;
     LRect bounds = {0, 0, psetGetOutWidth(settings), psetGetOutHeight(settings)};
     if (SequenceSetup(context, &mask, &bounds) != 0) ... out of memory;
     TDB base;                       the timeline's base: GetIndTrackTDB(kTrackMainVideo, 0, timeline, &base)
     EffectFrameParams frame = {0};
     frame.context = context; frame.mask = mask; frame.timeBase = &base;
     frame.rect = bounds; frame.renderFlags = kRenderDepth32 | kRenderCompile;
     frame.options = kRenderApplyFilters; frame.timeline = timeline;
     for each output frame n:
       frame.time = n * base.samp;   ticks of the timeline's base
       EffectFrame(&frame);
       RenderContextPicture(context) now holds the frame: 32-bit words
       (blue, green, red, alpha), bottom line first; copy it out with
       ppixCopy, or convert it with DepthCon32To24 for a 24-bit buffer.
     SequenceCleanup(context, mask);
     DisposeRenderContext(context);

   Exact: a frame is the same bytes on every run and for any number of
   worker threads. Main thread only. */
#ifndef LUMACORE_RENDER_PIPELINE_H
#define LUMACORE_RENDER_PIPELINE_H

#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "lumacore/render_contexts.h"
#include "lumacore/time.h"
#include "lumacore/tracks.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Options byte of EffectFrame: other bits are passed on unchanged. */
enum { kRenderApplyFilters = 2 };

/* Frame classes of TimeInfo: what the compile driver may do with a frame. */
enum {
  kFrameRecompress = 0,   /* rendered: transitions, superimposes, motion, filters, speed */
  kFrameBlankOrStill = 1, /* nothing, a still, or a held frame: unchanged from the frame before */
  kFrameDirect = 2,       /* the A item's source frame as it is, drawn straight */
  kFrameBackwards = 3,    /* fetch mode 5: a clip played backwards */
  kFramePassThrough = 5   /* the A item's source frame, unconverted */
};

/* Item field options read by CalcInterp (lumacore/tracks.h has the others). */
enum {
  kFieldReverseDominance = 0x0800,
  kFieldAlwaysDeinterlace = 0x2000,
  kFieldFlickerRemoval = 0x0040,
  kFieldSlowDeinterlace = 0x0020,
  kFieldSlowFrameRate = 0x0010,
  kFieldNoProcessing = 0x0400,
  kFieldNoParity = 0x0200
};

/* ---- Start-up ------------------------------------------------------------- */

/* Connects the pipeline to the modules that ask it for pictures: the
   transition host's get-video call draws items through it, media fetch
   rebuilds the fields of large frames with InterpFrame, and the image and
   difference mattes fetch their stills through media fetch. Called once at
   start-up. */
LUMA_API void InitRenderPipeline(void);

/* ---- The context --------------------------------------------------------- */

/* A cleared render context; null without memory. */
LUMA_API Handle NewRenderContext(void);
LUMA_API void DisposeRenderContext(Handle context);
/* The context's destination buffer: the finished frame after EffectFrame. */
LUMA_API PPix RenderContextPicture(Handle context);

/* Makes the three working buffers of the bounds' size and the mask
   (width x height bytes, *mask), opens the sequence (filter and transition
   instance data is kept across frames while it is open) and tells every
   window (message 139, 1). 0, or -108 with nothing left allocated. */
LUMA_API int16_t SequenceSetup(Handle context, uint8_t **mask, const LRect *bounds);
/* Releases the instance data, closes the sequence, disposes the buffers and
   the mask, and tells every window (message 139, 0). */
LUMA_API void SequenceCleanup(Handle context, uint8_t *mask);
/* Every kept filter and transition instance gets its module's cleanup; the
   tables are emptied. */
LUMA_API void ReleaseCompileData(void);

/* ---- One frame ------------------------------------------------------------ */

/* EffectFrame's parameter block. Addresses are full width. */
typedef struct EffectFrameParams {
  Handle context;     /* the render context, set up by SequenceSetup */
  uint8_t *mask;      /* SequenceSetup's mask; 0 skips the superimpose tracks */
  int32_t time;       /* in the time base */
  const TDB *timeBase;/* the timeline's time base */
  LRect rect;         /* the output rectangle, within the buffers */
  int32_t renderFlags;/* kRender... (lumacore/render_contexts.h) */
  uint8_t options;    /* kRenderApplyFilters */
  Handle timeline;    /* the track list */
  PWorld world;       /* a world the frame may be drawn straight into, or 0 */
  LRect worldRect;    /* in that world; empty: the world's bounds */
} EffectFrameParams;
LUMA_STATIC_ASSERT(offsetof(EffectFrameParams, mask) == 8 && offsetof(EffectFrameParams, time) == 16 &&
                       offsetof(EffectFrameParams, timeBase) == 24 && offsetof(EffectFrameParams, rect) == 32 &&
                       offsetof(EffectFrameParams, renderFlags) == 48 && offsetof(EffectFrameParams, options) == 52 &&
                       offsetof(EffectFrameParams, timeline) == 56 && offsetof(EffectFrameParams, world) == 64 &&
                       offsetof(EffectFrameParams, worldRect) == 68 && sizeof(EffectFrameParams) == 88,
                   "frame parameters, 64-bit layout");

/* Renders the frame at params->time into the context's destination (or
   straight into the world, see above). 1 when the frame was drawn straight
   into the world, else 0. */
LUMA_API uint8_t EffectFrame(const EffectFrameParams *params);

/* A frame hook (global slots 283 and 284, set from outside the engine): a
   non-zero low 16 bits means it made the frame itself. */
typedef int32_t (*FrameHookProc)(Handle context, uint8_t *mask, int32_t time, const TDB *timeBase,
                                 const LRect *rect, int32_t renderFlags, uint8_t options, Handle timeline);

/* ---- Looking the frame up ------------------------------------------------- */

/* What the tracks hold at a time: the items of A, B and the transition
   track (pointers to the items in place, null when absent) and how many
   superimpose items count. */
typedef struct FrameItems {
  TrackItem *a;
  TrackItem *b;
  TrackItem *transition;
  int32_t superimposeCount;
} FrameItems;

/* The track lookup at a timeline time, with the decisions that let a fully
   opaque top superimposed item stand alone and B stand in for a missing A. */
LUMA_API void GetLocInfo(int32_t time, FrameItems *out, Handle timeline);
/* Converts *time into the timeline's base, looks the tracks up (GetLocInfo)
   and returns the frame class (kFrame...). */
LUMA_API int16_t TimeInfo(int32_t *time, int32_t renderFlags, const TDB *timeBase, FrameItems *out,
                          Handle timeline);
/* 1 when the item's garbage matte is the whole frame (0,0) (117,0) (117,87)
   (0,87). */
LUMA_API Boolean FullGarbage(const ItemPoint garbage[4]);

/* ---- One item ------------------------------------------------------------- */

/* The fetch mode of the item at the time: the processing (0 ... 13) in bits
   0-23 and the item's frame rate in bits 24-31, or -1 for a plain fetch. */
LUMA_API int32_t CalcInterp(const TrackItem *item, int32_t time, const TDB *timeBase, int32_t renderFlags);

/* Rebuilds the lines of the field other than `field` (1 or 2) within the
   rectangle (0: the whole picture) as the per-byte floor average of the
   kept lines above and below; an edge line copies its one neighbour. */
LUMA_API void InterpFrame(PPix buffer, const LRect *rect, int32_t field);

/* One item's picture after its source fetch (by the fetch mode) and its
   filters (filterList, when options asked for them), keyed onto opaque
   black when compOnBlack: left in q (p is scratch). localTime and localEnd
   are times in the clip (timeBase ticks): the frame shown and the item's
   end. 0, or 1 when a filter failed (its input was passed on). */
LUMA_API int16_t GetFilteredVideo(int32_t clip, int32_t localTime, int32_t localEnd, const TDB *timeBase,
                                  int32_t fieldFlags, Handle filterList, PPix p, PPix q, const LRect *rect,
                                  int32_t renderFlags, int32_t fetchMode, Boolean compOnBlack, int32_t itemStart);

/* One item's picture at a timeline time after filters and motion: left in
   p (q is scratch). */
LUMA_API int16_t MotionVideo(int32_t time, const TDB *timeBase, const TrackItem *item, PPix p, PPix q,
                             uint8_t options, const LRect *rect, int32_t renderFlags, int32_t fetchMode);

LUMA_EXTERN_C_END

#endif
