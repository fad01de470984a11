/* Rectangles, points and regions.

   A region is a set of pixels made of rectangles and polygons (their union).
   A pixel belongs to a polygon when its centre lies inside it by the even-odd
   rule, so that two polygons sharing an edge never both take a pixel on it
   and a polygon's own overlaps cancel out. A rectangle takes the pixels from
   left to right - 1 and top to bottom - 1. Regions are used to fill and to
   mask copies of pixel buffers. */
#ifndef LUMACORE_REGIONS_H
#define LUMACORE_REGIONS_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

typedef struct LRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} LRect;

typedef struct LPoint {
  int32_t x;
  int32_t y;
} LPoint;

/* An opaque region owned by whoever made it; 0 for none. */
typedef struct LumaRegion *RgnHandle;

/* New regions; 0 when out of memory. An empty or inverted rectangle and a
   polygon of fewer than three points make an empty region. */
LUMA_API RgnHandle rgnNewRect(const LRect *rect);
LUMA_API RgnHandle rgnNewPolygon(const LPoint *points, int32_t count);
/* Adds the shapes of source to dest (union); 0, or -108 (dest unchanged). */
LUMA_API OSErr rgnUnion(RgnHandle dest, RgnHandle source);
/* Moves every shape by (dx, dy). */
LUMA_API void rgnOffset(RgnHandle region, int32_t dx, int32_t dy);
/* The smallest rectangle around the region's pixels (all zero when empty);
   returns 1 when the region is exactly that rectangle, else 0. */
LUMA_API int16_t rgnGetBox(RgnHandle region, LRect *box);
/* 1 when the pixel (x, y) belongs to the region. */
LUMA_API int16_t rgnContains(RgnHandle region, int32_t x, int32_t y);
LUMA_API void rgnDispose(RgnHandle region);

LUMA_EXTERN_C_END

#endif
