/* Motion: a clip's picture moved over the output frame along a path of
   keyed points, and the quadrilateral mapping behind it.

   Settings are a Handle held by the track item: a 12-byte header and
   `count` points of 46 bytes. A point places the picture's centre (spot),
   zooms it, turns it and moves its four corners (dest), at a time in
   thousandths of the clip's duration; a delay holds it there for a while.
   Positions are in reference units: the longer side of the frame is 80
   units, the shorter 80 x shorter / longer rounded to whole units. The
   frame's shape is its true shape: the width counts twice when rendering
   at half width, the height twice for a field or at half height.

   For a frame the engine computes one point at the frame's time, from the
   two points around it with the first one's easing, optionally averaged
   over neighbouring times, and maps the whole source picture onto the
   quadrilateral that point gives, over a destination first filled with the
   fill colour at alpha 0. Times before 0 and past the duration mirror the
   path through its first and last point.

   Computed points and quadrilaterals are 16.16 fixed point in destination
   pixels, in the buffer's bounds coordinates. Buffers are the engine's
   32-bit PPix; 8-bit buffers are not drawn. */
#ifndef LUMACORE_MOTION_H
#define LUMACORE_MOTION_H

#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "lumacore/regions.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

enum {
  kMotionHeaderBytes = 12,
  kMotionPointBytes = 46,
  kMotionRatioCode = 0x54595443, /* 'TYTC': the point's ratio field is valid */
  kMotionDefaultRatio = 0xC000,  /* 3 : 4, for points made before the ratio was kept */
  kMotionReferenceUnits = 80,    /* of the frame's longer side */
  kMotionPathMaxPoints = 100,    /* CalcMotionPoints */
  /* motionMethod: the easing of the segment that starts at the point */
  kMotionLinear = 0,
  kMotionAccelerate = 1,
  kMotionDecelerate = 2
};

#pragma pack(push, 1)
typedef struct MotionHeader {
  uint32_t colr;        /* fill colour, 0x00BBGGRR */
  int16_t smooth;       /* nonzero: averaged over neighbouring times */
  int16_t fillA;        /* nonzero: the picture's outermost pixels half transparent */
  int16_t smoothMethod; /* 0-4: the averaging window (MotionSmoothingWindow) */
  int16_t count;        /* points that follow */
} MotionHeader;

typedef struct MotionPoint {
  int16_t spot[2];      /* picture centre (x, y), reference units */
  int16_t hasfrac;      /* 1: spot's fraction in fracH/fracV, else in spotfrac */
  int16_t zoom;         /* percent, 100 unscaled */
  int16_t motionMethod; /* kMotionLinear, ... */
  int16_t time;         /* 0-1000, thousandths of the duration */
  int16_t delay;        /* rest at this point, same units */
  int16_t rot;          /* degrees, clockwise */
  int8_t fracH;         /* hundredths */
  int8_t fracV;
  int16_t spotfrac[2];  /* 1/65536 */
  int32_t ratio;        /* frame height / width, 16.16, the point was made for */
  FourCC code;          /* kMotionRatioCode once ratio is valid */
  int16_t dest[8];      /* corner offsets (x, y): top-left, top-right, bottom-right, bottom-left */
} MotionPoint;
#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(MotionHeader) == kMotionHeaderBytes, "motion header");
LUMA_STATIC_ASSERT(offsetof(MotionHeader, smooth) == 4 && offsetof(MotionHeader, fillA) == 6 &&
                       offsetof(MotionHeader, smoothMethod) == 8 && offsetof(MotionHeader, count) == 10,
                   "motion header fields");
LUMA_STATIC_ASSERT(sizeof(MotionPoint) == kMotionPointBytes, "motion point");
LUMA_STATIC_ASSERT(offsetof(MotionPoint, hasfrac) == 4 && offsetof(MotionPoint, zoom) == 6 &&
                       offsetof(MotionPoint, motionMethod) == 8 && offsetof(MotionPoint, time) == 10 &&
                       offsetof(MotionPoint, delay) == 12 && offsetof(MotionPoint, rot) == 14 &&
                       offsetof(MotionPoint, fracH) == 16 && offsetof(MotionPoint, fracV) == 17 &&
                       offsetof(MotionPoint, spotfrac) == 18 && offsetof(MotionPoint, ratio) == 22 &&
                       offsetof(MotionPoint, code) == 26 && offsetof(MotionPoint, dest) == 30,
                   "motion point fields");

/* The point of one frame. Never stored: laid out naturally. */
typedef struct MotionComputedPoint {
  int32_t x, y;         /* picture centre, 16.16 destination pixels */
  int32_t zoom;         /* 16.16 percent */
  int16_t time;
  int16_t delay;        /* always 0 once interpolated */
  int32_t rotation;     /* 16.16 degrees */
  int16_t motionMethod;
  int16_t reserved;     /* 0 */
  LPoint corners[4];    /* the picture's corners before zoom and rotation, 16.16 destination pixels */
} MotionComputedPoint;
LUMA_STATIC_ASSERT(sizeof(MotionComputedPoint) == 56, "computed point");
LUMA_STATIC_ASSERT(offsetof(MotionComputedPoint, zoom) == 8 && offsetof(MotionComputedPoint, time) == 12 &&
                       offsetof(MotionComputedPoint, rotation) == 16 &&
                       offsetof(MotionComputedPoint, motionMethod) == 20 &&
                       offsetof(MotionComputedPoint, corners) == 24,
                   "computed point fields");

/* ---- Project file --------------------------------------------------------
   The header's and each point's section tag, type string and field names
   (CodeXPMotionRecord, lumacore/packing.h, writes and reads them). */
enum {
  kMotionHeaderTag = LUMA_FOURCC('M', 'O', 'T', '5'),
  kMotionPointTag = LUMA_FOURCC('M', 'O', 'P', 'T')
};
#define LUMA_MOTION_HEADER_TYPES "LS4"
#define LUMA_MOTION_HEADER_NAMES "colr,smooth,fillA,smoothMethod,count"
#define LUMA_MOTION_POINT_TYPES "S[2]S6C2S[2]LTS[8]"
#define LUMA_MOTION_POINT_NAMES \
  "spot,hasfrac,zoom,motionMethod,time,delay,rot,fracH,fracV,spotfrac,ratio,code,dest"

/* ---- Frames --------------------------------------------------------------- */

/* Draws the source moved into the destination at `time` of an item lasting
   `duration` (both in the timeline's time base; the field path passes
   doubled values). Settings without points leave the picture unmoved; one
   point holds it there; a duration of 0 or less uses the first point. With
   fillA the source's alpha is rewritten (255 inside, 127 on its outermost
   pixels). The settings are not changed. 0, -50 for a missing buffer or
   settings shorter than their header, -108 when memory is short. */
LUMA_API OSErr MotionFrame(PPix source, PPix destination, int32_t time, int32_t duration, Handle settings,
                           int32_t renderFlags);

/* Fills the destination with colr at alpha 0 and maps the whole source onto
   the point's corners, zoomed and turned about the destination's centre
   and moved to the point's position. */
LUMA_API void DoMFrame(PPix source, PPix destination, const MotionComputedPoint *point, uint32_t colr,
                       int32_t renderFlags);

/* ---- Paths ---------------------------------------------------------------- */

/* The computed point at `time` of a point list (a Handle of MotionPoints,
   as Motion2Points makes it) for the destination bounds and render flags.
   An empty list gives the unmoved picture; one point, or a duration of 0
   or less, gives the first point. */
LUMA_API void CalcMotionPoint(Handle points, int32_t time, int32_t duration, MotionComputedPoint *out,
                              const LRect *bounds, int32_t renderFlags);
/* A Handle of n picture positions (LPoint, 16.16) sampled evenly over the
   clip, smoothed when the settings say so, with the points converted to
   the bounds' shape; n is held to kMotionPathMaxPoints. 0 for n < 1, no
   settings or no memory. */
LUMA_API Handle CalcMotionPoints(const LRect *bounds, int32_t n, Handle settings);
/* The settings' points with every point whose delay is not 0 followed by a
   copy at time + delay: a new Handle of MotionPoints, 0 without memory. */
LUMA_API Handle Motion2Points(Handle settings);
/* Converts point `index` of the settings to the frame ratio (height / width,
   16.16): coordinates along each axis whose reference length changes are
   scaled by new / old length and truncated, the spot's fraction kept in
   spotfrac. 0, or -50 for a bad index or ratio. */
LUMA_API OSErr FixMotionPoints(Handle settings, int32_t index, int32_t ratio);
/* The averaging window of a smoothing method over a duration: 4, 8,
   duration / 16, / 8, / 4 for methods 0-4, else 1; then at least 2, even,
   and at most 100. */
LUMA_API int32_t MotionSmoothingWindow(int32_t smoothMethod, int32_t duration);

/* ---- Quadrilateral mapping -------------------------------------------------
   Source corner k goes to destination corner k (top-left, top-right,
   bottom-right, bottom-left). Lines and columns outside the destination
   are not written; pixels the quadrilateral covers in part along its left
   and right edges are blended with the destination by their coverage.
   Source and destination may be one buffer. */
LUMA_API void FixedToFixed(PPix source, PPix destination, const LPoint sourceQuad[4], const LPoint destQuad[4]);
LUMA_API void DistortFixed(PPix source, PPix destination, const LRect *sourceRect, const LPoint destQuad[4]);
/* The same with whole-pixel corners. */
LUMA_API void MapPolyToPoly(PPix source, PPix destination, const LPoint sourceQuad[4], const LPoint destQuad[4]);
LUMA_API void DistortPolygon(PPix source, PPix destination, const LRect *sourceRect, const LPoint destQuad[4]);

/* ---- Geometry ------------------------------------------------------------- */

/* The stored point as a computed point for the destination bounds. */
LUMA_API void PointCalc(const MotionPoint *point, MotionComputedPoint *out, const LRect *bounds,
                        int32_t renderFlags);
/* Zooms and turns the point's corners about the frame's centre, in the
   frame's true shape (half-size flags and the pixel aspect ratio, a zero
   half of which counts as square). */
LUMA_API void RotatePoint(MotionComputedPoint *point, const LRect *frame, int32_t renderFlags,
                          uint32_t pixelAspect);
/* Each field the mean of n points, summed exactly and truncated; nothing
   for n < 1. */
LUMA_API void PointAverage(const MotionComputedPoint *points, int32_t n, MotionComputedPoint *out);
/* The mean of four points, (sum + 2) / 4. */
LUMA_API void FindCenter(const LPoint points[4], LPoint *center);
/* The bearing of `to` seen from `from` in radians, clockwise from straight
   up (y grows downward). */
LUMA_API double AngleFromPoints(const LPoint *from, const LPoint *to);
LUMA_API double myhypot(double x, double y);

LUMA_EXTERN_C_END

#endif
