/* Worker threads for split work: a fixed pool of one worker fewer than the
   processors in use, and a calling pattern that runs the same function on
   several bands of data at once while the caller waits.

   The pool is driven from the main thread only, and holds one job at a time:

     n = ScLockMP(rows);
     if (n > 1) { lay out n band records; ScExecuteMP(n, band, records, size); }
     else       { run the operation on all rows directly; }

   A band function runs concurrently with the others, touches only its own
   band, and neither allocates engine memory nor calls the user interface. */
#ifndef LUMACORE_WORKER_THREADS_H
#define LUMACORE_WORKER_THREADS_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Most processors the pool uses, the caller included. */
enum { kMaxWorkerProcessors = 16 };

/* The work of one band, given the address of its record. */
typedef void (*MPJobProc)(void *data);

/* Starts the pool: "override"/"NumCPUs" of the configuration file (slot 374)
   processors, or those the system reports when the key is negative or
   missing, at most 16. Slot 313 gets the count actually in use (1: no pool,
   also when workers cannot be started), slot 314 the pool. A second call
   ends the running pool first. */
LUMA_API void InitMP(void);

/* Restarts the pool with that many processors, the caller's included (as
   the configuration's NumCPUs would), for a program that lets its user
   choose; 0 or below goes back to the configuration's count. */
LUMA_API void ScSetProcessorCount(int32_t count);

/* Bands granted for a job of `wantedBands`: 1 (the pool is not taken) unless
   more than one is wanted, there is a pool and it is free; then the pool is
   marked busy (slot 319) and the smaller of wantedBands and the processor
   count is returned. */
LUMA_API int32_t ScLockMP(int32_t wantedBands);

/* Runs `proc` on data + k * stride for k = 0 ... bands - 1 and returns when
   all are done: worker k takes band k and the caller the last band, and
   every band beyond the pool's size on the caller too. With bands >= 2 the
   busy flag is cleared afterwards. Fewer than 1 band, or a null proc, runs
   nothing. A call made while a job is running (from a band function) runs
   all its bands on the calling thread. */
LUMA_API void ScExecuteMP(int32_t bands, MPJobProc proc, void *data, int32_t stride);

/* Frees the pool after ScLockMP when no job is run after all. */
LUMA_API void ScCancelMP(void);

/* Ends and joins every worker; slot 314 becomes 0, slot 313 1 and the busy
   flag 0. Safe to call without a pool. */
LUMA_API void TerminateMP(void);

LUMA_EXTERN_C_END

#endif
