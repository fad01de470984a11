/* The timeline's mixed audio, one span at a time: the play modules and the
   compilers call MixBlip for each span (normally one frame) they play or
   write. Every audio track with an item at the span's time contributes the
   item's audio (lumacore/audio_render.h: its filters, channel mode, pan and
   reversal) weighted by its gain (the item's gain band, the clip's gain
   percentage, the logarithmic fade, or the mixer's fader), summed in 32-bit
   accumulators and limited into the output block (lumacore/audio_samples.h).

   Global slots read: 171 (non-zero: mix at an intermediate rate and
   resample), 172 (non-zero: the intermediate samples are 16-bit), 173 (the
   intermediate rate), 185 (the pending audio filters), 342 (the project
   settings: logfade, resampleQ, ignorerubberbands) and 416 (the loop
   record while playback loops).

   A compiler or player asks span by span: for output span k of a timeline
   in time base B (B.samp the span's length) at rate r and format f,

     int32_t bytes = 0;
     MixBlip(k * B.samp, buffer, f, r, NULL, kMixAllTracks, &bytes, &B,
             timeline, NULL, NULL);

   and gets `bytes` bytes: the span's samples from the whole frame at the
   span's start to the one at its end, so consecutive spans join without a
   gap or an overlap. The buffer needs room for r x 4 x B.samp / B.scale + 4
   bytes.

   Main thread only: one mix at a time. */
#ifndef LUMACORE_AUDIO_MIX_H
#define LUMACORE_AUDIO_MIX_H

#include "lumacore/audio_render.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* The loop record of looped playback (global slot 416). Times are span
   starts in ticks of the request's time base. */
typedef struct AudioLoopRec {
  int32_t active;    /* non-zero while playback loops */
  int32_t direction; /* > 0 forwards, < 0 backwards */
  int32_t loopStart;
  int32_t loopEnd;
  int32_t lastStart; /* the last span start mixed; the mix keeps it */
} AudioLoopRec;
LUMA_STATIC_ASSERT(sizeof(AudioLoopRec) == 20 && offsetof(AudioLoopRec, loopStart) == 8 &&
                       offsetof(AudioLoopRec, lastStart) == 16,
                   "loop record");

/* Track mapping masks: with all of the low four bits set every audio track
   takes part; otherwise a track whose mapping (lumacore/tracks.h) shares a
   bit with the mask. */
enum { kMixAllTracks = 0x000F };

/* Mixes the span that starts at spanStart (ticks of base; base->samp is the
   span's length) into output at the rate and format of the flags, and
   sets *byteCount to the bytes written. scratch is not used (the mix keeps
   its own). mixer and master may be null; without a loop record the mixer
   is not used. 0; -108 when no accumulators could be had (the output is
   then silence of the span's length); -50 for a missing output, count or
   time base, a rate of 0 or below, or a span whose length does not fit 32
   bits (nothing written, *byteCount 0). A failed fetch of one track's
   audio leaves the tracks before it in the mix and skips the ones after. */
LUMA_API int16_t MixBlip(int32_t spanStart, void *output, int16_t flags, int32_t rate, void *scratch, int16_t mapping,
                         int32_t *byteCount, const TDB *base, Handle timeline, AudioMixerRec *mixer,
                         AudioMasterMeter *master);

/* The high-quality mix keeps each span it mixed at the intermediate rate
   in the audio-second cache (lumacore/frame_cache.h), so that a span's
   neighbours are mixed once. An edit of the timeline makes them stale:
   this forgets them all. */
LUMA_API void PurgeMixCache(void);

LUMA_EXTERN_C_END

#endif
