/* The audio of clips as it sounds on the timeline, and the audio mixer's
   state.

   A blip is the audio of one clip for a span of time, in the caller's
   sample format (lumacore/plugin_utilities.h) and rate. GetAudioBlip gives
   a clip's audio as the clip plays it: fetched second by second from the
   audio-second cache or the clip's file (lumacore/media_fetch.h), turned
   round for a clip that plays backwards, with the clip's channel mode. On
   the timeline the mix (lumacore/audio_mix.h) adds each item's audio
   filters, its pan band and its gain band.

   The mixer record and the master meter belong to the audio mixer window;
   the engine reads their faders and writes their meters. Meter values and
   recorded automation pass through engine-wide delay lines, so that what
   the window shows matches what is heard: playback sounds a span some
   spans after it was mixed. The delay lines move on by one entry for each
   span mixed (MixBlip).

   Main thread only: the delay lines and the pending filter list are
   engine-wide and not locked. */
#ifndef LUMACORE_AUDIO_RENDER_H
#define LUMACORE_AUDIO_RENDER_H

#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "lumacore/types.h"
#include "lumacore/video_filters.h"

LUMA_EXTERN_C_BEGIN

/* ---- A clip's audio -------------------------------------------------------- */

/* Channel modes of a clip, applied to stereo output only. */
enum {
  kChannelsAsRecorded = 0,
  kChannelsLeftToBoth = 1,  /* left copied to right */
  kChannelsRightToBoth = 2, /* right copied to left */
  kChannelsMuteRight = 3,
  kChannelsMuteLeft = 4,
  kChannelsSwap = 5
};

/* Copies `length` bytes of the clip's audio at the rate and format of the
   flags, starting `offset` bytes into second `second` of the clip's sound
   (seconds of the clip's own time at its speed, counted from the start of
   its file, as GetClipAudioSec counts them) and going on over the
   following seconds. Each second comes from the audio-second cache or the
   clip's file, and is kept in the cache. Seconds before the file's start
   are silence. The bytes are the file's sound as it is: the clip's
   direction, channel mode and the timeline's envelopes are applied by the
   mix. 0; 1 for a clip without a file (silence); -50 for a missing
   destination, a rate of 0 or below, a negative length or offset, or an
   offset past the second; or the fetch's error, the rest of the block
   then silence. */
LUMA_API int16_t GetAudioBlip(int32_t clipID, int32_t second, int32_t offset, int32_t length, void *destination,
                              int16_t flags, int32_t rate);

/* The clip's channel mode (kChannels...); 0 for an unknown clip. */
LUMA_API int16_t GetClipChannelMode(int32_t clipID);
LUMA_API void SetClipChannelMode(int32_t clipID, int16_t mode);

/* ---- The mixer record ---------------------------------------------------------
   Owned by the mixer window. Faders are floats: gain 1.0 is unity, pan 0.0
   is the left, 0.5 the centre and 1.0 the right. The window moves a fader
   by setting next...; the mixer takes it into the current value. */

enum {
  kMixerMaxTracks = 99,
  kMixerGainAutomated = 0x100, /* flags: the gain fader is written into the band */
  kMixerPanAutomated = 0x200,  /* flags: the pan fader is written into the band */
  kMixerAutomationOff = 0,
  kMixerAutomationRead = 1,    /* faders follow the bands */
  kMixerAutomationWrite = 2    /* moved faders are written into the bands */
};

typedef struct AudioMixerTrack {
  int32_t flags;      /* kMixerGainAutomated, kMixerPanAutomated */
  int16_t automation; /* kMixerAutomation... */
  uint8_t silent;     /* muted: contributes nothing */
  uint8_t locked;     /* set by the mix from the track's lock: nothing is written into its bands */
  float gain;
  float nextGain;
  float pan;
  float nextPan;
  float level;        /* the meter shown, 0 ... 1 */
  float gainShown;    /* the gain display */
  float panShown;     /* the pan display */
} AudioMixerTrack;
LUMA_STATIC_ASSERT(sizeof(AudioMixerTrack) == 36, "mixer track");
LUMA_STATIC_ASSERT(offsetof(AudioMixerTrack, automation) == 4 && offsetof(AudioMixerTrack, silent) == 6 &&
                       offsetof(AudioMixerTrack, locked) == 7 && offsetof(AudioMixerTrack, gain) == 8 &&
                       offsetof(AudioMixerTrack, nextGain) == 12 && offsetof(AudioMixerTrack, pan) == 16 &&
                       offsetof(AudioMixerTrack, nextPan) == 20 && offsetof(AudioMixerTrack, level) == 24 &&
                       offsetof(AudioMixerTrack, gainShown) == 28 && offsetof(AudioMixerTrack, panShown) == 32,
                   "mixer track fields");

typedef struct AudioMixerRec {
  int32_t trackCount; /* audio tracks, in timeline order; at most kMixerMaxTracks */
  int32_t reserved;
  AudioMixerTrack tracks[kMixerMaxTracks];
} AudioMixerRec;
LUMA_STATIC_ASSERT(offsetof(AudioMixerRec, tracks) == 8 && sizeof(AudioMixerRec) == 8 + 36 * kMixerMaxTracks,
                   "mixer record");

/* The master meter: one or two channels, each level shown times its
   channel's factor. */
typedef struct AudioMasterMeter {
  int32_t channels;
  float factor[2];
  float level[2];
} AudioMasterMeter;
LUMA_STATIC_ASSERT(sizeof(AudioMasterMeter) == 20 && offsetof(AudioMasterMeter, factor) == 4 &&
                       offsetof(AudioMasterMeter, level) == 12,
                   "master meter");

/* ---- Faders and meters ---------------------------------------------------------
   track: an index of the record, or -1 for every track. Values pass
   through the delay lines: the value shown is the one stored the delay's
   number of spans earlier (at once while no delay is set). */

/* Stores the next value and takes it into the current one. A track that
   records automation of the fader keeps the value in the history too. */
LUMA_API void SetMixerGain(AudioMixerRec *mixer, int32_t track, float value);
LUMA_API void SetMixerPan(AudioMixerRec *mixer, int32_t track, float value);
/* Stores a meter value. */
LUMA_API void SetMixerVU(AudioMixerRec *mixer, int32_t track, float value);
/* Stores a master level (channel 0 or 1). */
LUMA_API void SetMasterVU(AudioMasterMeter *meter, int32_t channel, float value);
/* The peak of the block into the master meter: for 8-bit samples the
   largest (sample - 128) / 127, for 16-bit the largest sample / 32767;
   negative samples do not count. A stereo block gives one level per
   channel (when the meter has two), a mono block its level to channel 0;
   each level is multiplied by its channel's factor. */
LUMA_API void ComputeBufferVU(AudioMasterMeter *meter, const void *block, int16_t flags, int32_t bytes);

/* The delay lines: delay spans (held to 0 ... 30) for the tracks and for
   the master. The track line holds delay + 4 entries per track. Made anew
   (reset) when the count or the delay changes; -108 without memory (the
   meters then show at once). */
LUMA_API OSErr SetAudMixerVUDelay(int32_t tracks, int32_t delay);
LUMA_API OSErr SetAudMasterVUDelay(int32_t channels, int32_t delay);
/* Resets every entry (gain 1.0, pan 0.5, levels 0, no automation pending)
   and takes the current video time base. */
LUMA_API void InitAudMixerMasterVUHistory(void);
/* Writes the automation still pending in the history for times from ... to
   (timeline ticks, inclusive) into the bands, with the faders' present
   values. */
LUMA_API void FlushAudMixerAutomationHistory(AudioMixerRec *mixer, int32_t from, int32_t to);

/* ---- Audio filters ---------------------------------------------------------------
   The setup of one audio filter of a clip over a preview of the clip's
   audio (at most 10 seconds, around position, or around the clip's poster
   frame for position 0). selector -1 asks the filter's silent setup first
   and its dialog (1) only when that is not done; any other selector is
   sent as it is. The instance data (the entry's compSpec field) is written
   back into the entry. The filter's result: 0 done; 1 when the preview
   cannot be made or the module cannot be called. */
LUMA_API int16_t AudFilterSetup(int32_t clipID, const TDB *clipBase, int32_t position, FilterEntry *entry,
                                Handle filterList, int16_t selector);

/* Filters that keep state across spans (global slot 185): a handle of
   these entries, one for each such filter sounded since the list was last
   emptied. When looped playback wraps, each is sent kAudioFilterFlush and
   the list is emptied. */
#pragma pack(push, 1)
typedef struct PendingAudioFilter {
  int32_t clipID;
  int16_t module;          /* the filter's file id */
  int32_t reserved;
  Handle32 instanceData;
} PendingAudioFilter;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(PendingAudioFilter) == 14 && offsetof(PendingAudioFilter, module) == 4 &&
                       offsetof(PendingAudioFilter, instanceData) == 10,
                   "pending audio filter entry");

/* Sends kAudioFilterFlush to every pending filter and empties the list.
   The caller keeps their instance data alive. (MixBlip's own flush on a
   loop wrap sends it only to filters still on the timeline it mixes.) */
LUMA_API void FlushPendingAudioFilters(void);

/* Calls the audio filter module (a file number of kind 'AFlt') with the
   selector and a handle to an AudioFilterRecord (lumacore/audio_filters.h)
   inside the module's call scope; the record's utilities are set first.
   This is the one way into an audio filter: the filter host sends the
   'AFlt' kind here. The filter's result; 1 when the record is too small,
   the module cannot be loaded or has no "xFilter" entry. */
LUMA_API int16_t CallAudioFilter(int16_t module, int16_t selector, Handle record);

LUMA_EXTERN_C_END

#endif
