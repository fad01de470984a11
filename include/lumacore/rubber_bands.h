/* Rubber bands: piecewise-linear envelopes over the length of a track item.
   An item's gain band scales its audio (or a superimposed item's opacity),
   its pan band moves the audio between the stereo channels.

   A band is a Handle owned by its item: an 8-byte header followed by count
   points of 8 bytes, ascending in time, the first at 0 and the last at the
   item's length; the handle is 8 + 8 x count bytes and is stored as is in
   the project file. Heights run 0 ... range; each point also keeps its level,
   the height normalised to 0 ... 256 (height x 256 / range, truncated; 0 for
   a band without a range).

   Reading a level with a scale maps 0 ... 256 to 0 ... scale. The mixer reads
   gain with scale 16384 and multiplies by 8 (a 16.16 factor: level 128 is
   unity, 256 is 2.0) and pan with scale 200 as pan = 100 - value.

   Every reader copes with a damaged band: only the points that both the
   count and the handle's size hold are read, a band without a range or a
   segment of zero length never divides, and the editing calls first make
   the count and the size agree. Not thread-safe. */
#ifndef LUMACORE_RUBBER_BANDS_H
#define LUMACORE_RUBBER_BANDS_H

#include "lumacore/tracks.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

#pragma pack(push, 1)
typedef struct RubberBandHeader {
  int16_t range;    /* the height of the top of the band */
  int16_t count;    /* number of points, at least 2 */
  int16_t reserved; /* 0 */
  int16_t kind;     /* kRubberPan, kRubberGain or kRubberGainFullRange */
} RubberBandHeader;

typedef struct RubberPoint {
  int32_t time;   /* ticks from the item's start, ascending */
  int16_t height; /* 0 ... range */
  int16_t level;  /* height x 256 / range */
} RubberPoint;
#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(RubberBandHeader) == 8 && offsetof(RubberBandHeader, count) == 2 &&
                       offsetof(RubberBandHeader, kind) == 6,
                   "band header");
LUMA_STATIC_ASSERT(sizeof(RubberPoint) == 8 && offsetof(RubberPoint, height) == 4 && offsetof(RubberPoint, level) == 6,
                   "band point");

enum {
  kRubberPan = 0,
  kRubberGain = 1,
  kRubberGainFullRange = 2, /* a gain band made with range 256, whose heights are its levels */
  kRubberFullRange = 256,   /* the level of the top of every band */
  kRubberHitSlop = 3        /* HitPoint's tolerance in heights */
};

/* ---- Bands of an item ------------------------------------------------------ */

/* A two-point band from (0, height) to (length, height), stored in the
   item's gain or pan field (which is overwritten, not disposed); null there
   when no memory could be had. */
LUMA_API void NewGainBand(TrackItem *item, int32_t length, int16_t height, int16_t range);
LUMA_API void NewPanBand(TrackItem *item, int32_t length, int16_t height, int16_t range);
/* Dispose the band and clear the field. */
LUMA_API void DisposeGainBand(TrackItem *item);
LUMA_API void DisposePanBand(TrackItem *item);
LUMA_API void SetTrackGainBand(TrackItem *item, Handle band);
LUMA_API Handle GetTrackGainBand(const TrackItem *item);
LUMA_API void SetTrackPanBand(TrackItem *item, Handle band);
LUMA_API Handle GetTrackPanBand(const TrackItem *item);
/* Replace the item's band by a copy of it, after the item was duplicated:
   0, also when there is none. Without memory the field is cleared (so the
   two items never share one band) and the memory error is returned. */
LUMA_API OSErr DupTrackGainBand(TrackItem *item);
LUMA_API OSErr DupTrackPanBand(TrackItem *item);
LUMA_API Boolean CanTrackPan(void);

/* ---- Editing ---------------------------------------------------------------- */

/* Adds a point after those at or before the time, its height clamped to
   0 ... range; its index, or -1 when the band cannot grow. */
LUMA_API int16_t InsertPoint(int32_t time, int16_t height, Handle band);
/* Adds a point at the index (appended when the index is negative or past
   the count), the height as given. */
LUMA_API void AddPoint(int16_t index, int32_t time, int16_t height, Handle band);
/* Removes the point; an index outside the band changes nothing. */
LUMA_API void DeletePoint(int16_t index, Handle band);
/* The last point moves to the new length; the points between the first and
   the last at or after it go. */
LUMA_API void SizeRubberBand(Handle band, int32_t newLength);
/* The band ends at the time with the height it had there; the points
   between the first and the last at or after it go. */
LUMA_API void TrimBandEnd(Handle band, int32_t time);
/* The band starts at the time with the height it had there: times move down
   by it, and the points between the first and the last at or before 0 go. */
LUMA_API void TrimBandStart(Handle band, int32_t time);
/* Times move down by delta, the first point goes to 0, and the points
   between the first and the last at or before 0 go. */
LUMA_API void MoveBandStart(Handle band, int32_t delta);
/* Heights are multiplied by newRange / range (single precision, truncated)
   and newRange becomes the range; levels stay. A band without a range takes
   its heights from its levels. Gives the new range (0 for no band). */
LUMA_API int16_t ScaleRubberBand(Handle band, int16_t newRange);

/* ---- Reading ------------------------------------------------------------------ */

/* The height at the time, linear between the points around it, expressed in
   newRange: h_a x R / range + (h_b - h_a)(t - t_a) R / (range (t_b - t_a)),
   each term truncated. Before the first point its height, after the last the
   last's; a band without a range gives h_a. */
LUMA_API int16_t HeightAtPoint(int32_t time, int16_t newRange, Handle band);
/* The level at the time, linear within the segment and truncated, mapped to
   0 ... scale (scale x level / 256); 0 for a band without points. */
LUMA_API int32_t ValueAtPoint(int32_t time, int32_t scale, Handle band);
/* ValueAtPoint, or 0 for a null band. */
LUMA_API int32_t GetRubberValue(Handle band, int32_t time, int32_t scale);
/* Whether y is within 3 of the band's height at the time. */
LUMA_API Boolean HitPoint(int32_t time, int16_t y, Handle band);
/* A point at exactly the time, or null. The address holds until the band
   is resized. */
LUMA_API RubberPoint *FindPoint(int32_t time, Handle band);

LUMA_EXTERN_C_END

#endif
