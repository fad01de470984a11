/* The idle tick: a helper thread sends the main frame a tick every 20 ms.
   Window disposal holds it so that no tick reaches a window being torn
   down. */
#ifndef LUMACORE_IDLE_H
#define LUMACORE_IDLE_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Holds the idle tick thread (slot 288) and removes the ticks it has queued
   for the main frame (slot 228). */
LUMA_API void SuspendIdleThread(void);
/* Lets it run again: resumes until the count before the call is below 2, at
   most 51 times. */
LUMA_API void ResumeIdleThread(void);

LUMA_EXTERN_C_END

#endif
