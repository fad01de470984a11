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

#ifdef __cplusplus
static_assert(sizeof(TDB) == 12, "TDB is 12 bytes");
static_assert(offsetof(TDB, scale) == 4 && offsetof(TDB, samp) == 8, "TDB fields");
#endif

LUMA_EXTERN_C_END

#endif
