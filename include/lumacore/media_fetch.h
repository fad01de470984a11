/* Media fetch: one video frame or one second of sound of a media file or of
   a clip, asked of the file's plug-in (an importer, or a media-access
   module) or served from the frame cache (lumacore/frame_cache.h), and
   converted into what the caller asked for: the destination rectangle and
   pixel depth, the sample format, rate and speed. The frame render pipeline
   and the audio mixer are its main callers.

   Destinations are pixel worlds (lumacore/ppix.h). Our display is
   off-screen: a window or device-context world is drawn through a pixel
   buffer that is then shown in it; importers always draw into pixel
   buffers. Rectangles are in the world's coordinates (a pixel world's:
   its buffer's bounds); a rectangle reaching outside the destination is
   clipped to it.

   Results: 0, the plug-in's own error, or one of the kFetch codes. Every
   failure after the arguments were accepted leaves black in the rectangle
   (opaque) or silence in the sound buffer: 0 for 16-bit samples and for
   waveform peaks, 128 for 8-bit samples.

   Main thread only. Global slots 188, 189 and 380 hold the last image
   request; the frame cache belongs to the main thread too. */
#ifndef LUMACORE_MEDIA_FETCH_H
#define LUMACORE_MEDIA_FETCH_H

#include "lumacore/ppix.h"
#include "lumacore/time.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Results ------------------------------------------------------------ */

enum {
  kFetchNothingToDraw = 1, /* an empty rectangle: nothing drawn */
  kFetchNoMemory = 1,      /* no conversion buffer: silence */
  kFetchUnknownFile = 2,   /* video: unknown file, or the importer cannot open it */
  kFetchNoWorld = 4,       /* no destination world, or no off-screen world to draw into */
  kFetchUnknownSound = 5,  /* sound: unknown file, or the importer cannot open it */
  /* The media or the request describes nothing that can be fetched: a time
     base, frame duration, sample rate or speed of 0, a speed that is no
     finite number, a source second that rounds to no sample, a position
     beyond 32 bits, or a conversion larger than kFetchBufferLimit. */
  kFetchBadRequest = -50
};

/* The largest conversion buffer a media description may ask for. */
enum { kFetchBufferLimit = 64 * 1024 * 1024 };

/* ---- Video --------------------------------------------------------------- */

/* Flags of GetVideo and GetClipVideo (16 bits). */
enum {
  kFetchDepthMask = 0x003F,    /* bits per pixel; 0 means 24. 24 counts as 32 against a world's depth */
  kFetchExternalDraw = 0x0040, /* the caller allows drawing straight into a window */
  kFetchImporterFlag = 0x0080, /* handed to the importer as bit 0 of the request's flags */
  kFetchCacheStills = 0x2000,  /* a still file's frame goes through the frame cache */
  kFetchOffscreen = 0x4000,    /* draw into an off-screen buffer of the rectangle's size, then copy */
  kFetchUseCache = 0x8000      /* look the frame up in the frame cache first, and keep it there after */
};

/* First and last position of the span a caller plays, in ticks of the
   file's video time base; the importer reads them as in and out. */
typedef struct FetchSpan {
  int32_t in;
  int32_t out;
} FetchSpan;
LUMA_STATIC_ASSERT(sizeof(FetchSpan) == 8 && offsetof(FetchSpan, out) == 4, "span: in, then out");

/* Draws the file's frame at the time into the rectangle of the world. The
   time is converted into the file's video time base; its frame is the
   position divided by the frame duration. For a still, frame and position
   are 0 and time->value becomes 0. span: null, or the caller's span (a
   clip's in and out points). 0; kFetchNothingToDraw for an empty
   rectangle; kFetchNoWorld without a world; kFetchUnknownFile;
   kFetchBadRequest; or the plug-in's error. */
LUMA_API int16_t GetVideo(TDB *time, int16_t fileID, PWorld world, const LRect *rect, int16_t flags,
                          const FetchSpan *span);

/* The clip's frame at a time value in the clip's time base: the clip's
   speed scales the time (not for synthetic media or media without a
   duration), its in and out points are the span, and a clip that keeps its
   aspect has its file's frame fitted into the rectangle, the bands beside
   or above and below filled with the clip's colour. A clip without a file
   or without video gives black and kFetchNothingToDraw. The world's
   buffer keeps its pixel aspect ratio. */
LUMA_API int16_t GetClipVideo(int32_t time, int32_t clipID, PWorld world, const LRect *rect, int16_t flags);

/* Whether the frame GetClipVideo would fetch at that time is in the frame
   cache, at the flags' depth and the rectangle's (fitted) size. */
LUMA_API Boolean CheckClipFrame(int32_t time, int32_t clipID, const LRect *rect, int16_t flags);

/* ---- Sound --------------------------------------------------------------- */

/* Flags of GetAudioSec and GetClipAudioSec (16 bits); kAudioStereo,
   kAudio16Bit and kAudioExtraFormat (lumacore/plugin_utilities.h) give the
   sample format. */
enum {
  kFetchAudioPeaks = 0x0080,     /* waveform peaks in place of samples */
  kFetchAudioPeakCurve = 0x0800, /* peaks through the compressed curve (slot 112), else linear (slot 113) */
  kFetchAudioUseCache = 0x8000,  /* keep the second in the audio-second cache */
  kFetchPeakPairsPerSecond = 1800,
  kFetchPeakRate = 3600 /* the rate that asks for 1800 pairs of 8-bit mono peaks */
};

/* One second of output: rate sample frames in the format of the flags
   (rate x 1, 2 or 4 bytes), made from second `second` of the file taken at
   speed per cent (speed x the file's rate / 100 source frames per second).
   In peak mode the same number of bytes holds pairs {minimum, maximum}
   mapped through the peak table: 8-bit mono at kFetchPeakRate gives 1800
   pairs. Seconds are looked up in the audio-second cache by file, speed,
   second, flags and rate. 0; kFetchUnknownSound; kFetchNoMemory;
   kFetchBadRequest (a rate of 0 or less writes nothing); or the plug-in's
   error, each with silence in the buffer. */
LUMA_API int16_t GetAudioSec(int32_t second, int16_t fileID, void *buffer, int16_t flags, int32_t rate,
                             int32_t speed);

/* GetAudioSec for the clip's file at the clip's speed, truncated and held
   to 1 ... 1000 per cent. */
LUMA_API int16_t GetClipAudioSec(int32_t second, int32_t clipID, void *buffer, int16_t flags, int32_t rate);

/* Bytes of the file's sound in its own format, from a byte position. */
LUMA_API int16_t GetAudio(int16_t fileID, int32_t position, int32_t count, void *buffer);

/* The clip's waveform in the rectangle of the world: units of 1/1800
   second of the clip's sound (at its speed), firstUnit at the left edge
   and unitCount across the width; each column shows the smallest and
   largest peak of its units as a line about the middle. Peaks come from
   GetClipAudioSec in peak mode (flags may add kFetchAudioPeakCurve). The
   line is standard colour 53 for a linked clip and 27 otherwise, the
   background standard colour 28, or black when global slot 407 is set.
   0; kFetchNothingToDraw for an empty rectangle or no units; kFetchNoWorld;
   or the first error of the sound fetched (its columns show silence). */
LUMA_API int16_t DrawAudioImage(int32_t clipID, PWorld world, const LRect *rect, int32_t firstUnit,
                                int32_t unitCount, int16_t flags);

LUMA_EXTERN_C_END

#endif
