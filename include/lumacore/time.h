/* Time records: a time or duration in ticks of 1/scale second, with samp
   ticks per frame (or per sample). Every position in the system is one. */
#ifndef LUMACORE_TIME_H
#define LUMACORE_TIME_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

typedef struct TDB {
  int32_t value; /* ticks */
  int32_t scale; /* ticks per second; 0: no time base */
  int32_t samp;  /* ticks per frame or sample */
} TDB;

LUMA_STATIC_ASSERT(sizeof(TDB) == 12, "TDB is 12 bytes");
LUMA_STATIC_ASSERT(offsetof(TDB, scale) == 4 && offsetof(TDB, samp) == 8, "TDB fields");

/* ---- Status of the time arithmetic ----------------------------------- */

/* 16-bit results; callers treat every non-zero one as failure. */
enum {
  timeSumOverflowErr = -1, /* a sum or difference not even approximable */
  timeOverflowErr = 1,     /* a count or rescaled value beyond 32 bits */
  timeNoScaleErr = 5       /* a scale or the target scale is 0 */
};

/* ---- Records and plain conversions ------------------------------------ */

/* Record pointers may not be null unless stated. Scales are read as
   unsigned 32-bit numbers wherever they are arithmetic. Results of the plain
   conversions that would leave 32 bits saturate. */
LUMA_API void TDB_SetTimeRecord(int32_t value, int32_t scale, int32_t samp, TDB *out);
LUMA_API int32_t TDB_FindScale(const TDB *time);
/* value / samp toward zero; 1 when samp is 0. */
LUMA_API int32_t TDB_TotalNumFrames(const TDB *time);
/* position x to.scale / from.scale toward zero; 0 when from.scale is 0. */
LUMA_API int32_t TDB_TimePosConvert(int32_t position, const TDB *from, const TDB *to);
/* a's frame rate over b's, truncated; a zero a.samp or b.scale counts as 1. */
LUMA_API uint32_t TDB_DivTimeBase(const TDB *a, const TDB *b);

/* ---- Exact arithmetic ---------------------------------------------------
   Every result is exact unless stated. Outputs may alias inputs. */

/* The time in ticks of newScale, to nearest with halves toward plus
   infinity; out.samp = 1. *exact (when not null) tells whether nothing was
   rounded. A zero scale (5) or a result beyond 32 bits (1) gives 0/0, samp 1. */
LUMA_API int16_t TDB_ConvTime(const TDB *time, int32_t newScale, TDB *out, Boolean *exact);
/* out = a - b. With targetScale 0: the exact ratio (samp 1), or its best
   approximation with both terms at most 2^30 when the exact terms do not fit
   32 bits; beyond that -1 with value INT32_MIN, scale 0. With a target: the
   exact difference rounded as by TDB_ConvTime, samp untouched; 1 and 0/0
   when it does not fit. A zero scale: 5 and 0/0. */
LUMA_API int16_t TDB_SubTime(const TDB *a, const TDB *b, int32_t targetScale, TDB *out);
/* *result < 0, 0 or > 0 as a is earlier than, equal to or later than b: the
   numerator of a - b when it fits 32 bits, else -1 or 1. */
LUMA_API int16_t TDB_CompareTime(const TDB *a, const TDB *b, int32_t *result);
/* How many frames the duration holds, truncated toward zero, or rounded up
   (toward plus infinity); only value and scale are read. A zero scale or a
   zero frame gives 5, a count beyond 32 bits 1; *count is then unwritten. */
LUMA_API int16_t TDB_CountFrames(const TDB *duration, const TDB *frameDuration, Boolean roundUp,
                                 int32_t *count);

/* ---- Time bases -------------------------------------------------------- */

/* The time base of a decimal frame rate, read to six decimals: 29.97 gives
   scale 2997, samp 100; 25.0 gives 25 and 1; value 0. A rate that is not a
   positive finite number, or whose scale would not fit 31 bits, gives scale
   0 (no time base), samp 1. */
LUMA_API void TDB_FRate2Duration(double framesPerSecond, TDB *out);
/* Sets the two time records that follow the record's four leading 32-bit
   fields (bytes 16 and 28) to 0/1, samp 1; returns the record (null for
   null). */
LUMA_API void *InitTDB(void *record);
/* The longest supported time in the base: three hours, scale x 10800 ticks. */
LUMA_API int32_t MaxLen(const TDB *timeBase);

/* The process-wide time bases: video (audio false) and audio, current and
   preferred. Get gives the slot's block, valid for the life of the process,
   or null before the first set. Set copies the record into the block,
   allocating it on first use; without memory the slot stays empty. */
LUMA_API TDB *GetCurrentTimeBase(Boolean audio);
LUMA_API void SetCurrentTimeBase(Boolean audio, const TDB *timeBase);
LUMA_API TDB *GetPreferredTimeBase(Boolean audio);
LUMA_API void SetPreferredTimeBase(Boolean audio, const TDB *timeBase);

LUMA_EXTERN_C_END

#endif
