/* Audio filters: plug-ins of kind 'AFlt' that change a clip item's sound.
   They share the video filters' entry point name ("xFilter"), its calling
   form (a selector and a handle to a record) and the item's filter list
   (FilterEntry in lumacore/video_filters.h). The enabled filters of an item
   run in list order on each span of its audio, alternating between two
   buffers, before the clip's channel mode and pan.

   The record is ours: its fields are those the engine fills, in that order,
   laid out naturally with full-width addresses. Sample formats are those of
   lumacore/plugin_utilities.h. */
#ifndef LUMACORE_AUDIO_FILTERS_H
#define LUMACORE_AUDIO_FILTERS_H

#include "lumacore/memory.h"
#include "lumacore/plugin_utilities.h"
#include "lumacore/time.h"
#include "lumacore/types.h"
#include "lumacore/video_filters.h"

LUMA_EXTERN_C_BEGIN

enum { kAudioFilterKind = LUMA_FOURCC('A', 'F', 'l', 't') };

/* Selectors. */
enum {
  kAudioFilterProcess = 0,     /* source to destination, one span */
  kAudioFilterSetup = 1,       /* the dialog over a preview of the clip's audio; 0 = done */
  kAudioFilterFlush = 3,       /* forget state held across spans (looped playback wrapped) */
  kAudioFilterSilentSetup = 5  /* first setup: kFilterSetupDone with instance data skips the dialog */
};

/* requestCode of the audio filter record. */
enum { kAudioFilterRequest = 7 };

/* Where the audio comes from, for fetching more of it. */
typedef struct AudioSourceRec {
  int32_t startByte;     /* of the source buffer within the clip's audio */
  int32_t clip;          /* clipID */
  int16_t format;        /* kAudioStereo, kAudio16Bit */
  int16_t bytesPerFrame; /* 1, 2 or 4 */
  int32_t rate;
  void *context;         /* the engine's; passed back unchanged */
} AudioSourceRec;
LUMA_STATIC_ASSERT(sizeof(AudioSourceRec) == 24, "audio source record");
LUMA_STATIC_ASSERT(offsetof(AudioSourceRec, clip) == 4 && offsetof(AudioSourceRec, format) == 8 &&
                       offsetof(AudioSourceRec, bytesPerFrame) == 10 && offsetof(AudioSourceRec, rate) == 12 &&
                       offsetof(AudioSourceRec, context) == 16,
                   "audio source record fields");

/* Reads byteCount bytes of the clip's audio, byteOffset bytes after the
   source's start byte, into buffer. 0, or an error with silence written. */
typedef int16_t (*AudioFetchProc)(const AudioSourceRec *source, int32_t byteOffset, int32_t byteCount,
                                  void *buffer);

/* The filter record: a cleared handle for each call. */
typedef struct AudioFilterRecord {
  Handle32 instanceData;  /* the filter's data kept across spans and setups */
  void *source;           /* samples in */
  void *destination;      /* samples out, as many bytes */
  int32_t totalBytes;     /* the clip's whole audio at the project rate */
  int32_t bufferBytes;    /* bytes in source and destination */
  int16_t format;         /* kAudioStereo, kAudio16Bit */
  int32_t rate;           /* samples per second */
  const TDB *timeBase;    /* the clip's */
  int16_t requestCode;    /* kAudioFilterRequest */
  char title[32];         /* the entry's title; setup may change it */
  const AudioSourceRec *sourceInfo;
  AudioFetchProc fetchAudio;
  const UtilityRecord *utilities; /* global slot 81 */
} AudioFilterRecord;
LUMA_STATIC_ASSERT(sizeof(AudioFilterRecord) == 112, "audio filter record");
LUMA_STATIC_ASSERT(offsetof(AudioFilterRecord, source) == 8 && offsetof(AudioFilterRecord, destination) == 16 &&
                       offsetof(AudioFilterRecord, totalBytes) == 24 && offsetof(AudioFilterRecord, bufferBytes) == 28 &&
                       offsetof(AudioFilterRecord, format) == 32 && offsetof(AudioFilterRecord, rate) == 36 &&
                       offsetof(AudioFilterRecord, timeBase) == 40 && offsetof(AudioFilterRecord, requestCode) == 48 &&
                       offsetof(AudioFilterRecord, title) == 50 && offsetof(AudioFilterRecord, sourceInfo) == 88 &&
                       offsetof(AudioFilterRecord, fetchAudio) == 96 && offsetof(AudioFilterRecord, utilities) == 104,
                   "audio filter record fields");

/* The entry point is xFilterProc (lumacore/video_filters.h), called with a
   handle to an AudioFilterRecord. */

LUMA_EXTERN_C_END

#endif
