/* Blocks of uncompressed samples: the block operations every audio module
   uses (halving, reversing, three-way mixing, accumulate-and-limit mixing),
   the lookup tables kept in global slots, conversion between the four
   sample formats by nearest-earlier-frame stretching, and the band-limited
   resampler. The same routines are in the utility record of global slot 81
   (lumacore/plugin_utilities.h), which also defines the format bits and the
   munge and resample records.

   Formats: kAudioStereo (frames of two interleaved samples, left first) and
   kAudio16Bit (signed little-endian samples, silence 0); without it samples
   are 8-bit unsigned with silence 128. A frame is 1, 2 or 4 bytes. 16-bit
   samples are 2-byte aligned, as any array of 16-bit values.

   Counts that are 0 or negative do nothing. No routine allocates per call.
   The resampler keeps state between calls (its filters, the dither): call
   it from one thread at a time. */
#ifndef LUMACORE_AUDIO_SAMPLES_H
#define LUMACORE_AUDIO_SAMPLES_H

#include "lumacore/plugin_utilities.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Lookup tables (built at start-up) -------------------------------------
   Slot 65 (kSlotAudioGainTable): 21 rows of 256 int16, for gains in tenths
     0 ... 20: [g][s] = 256 + trunc(g x (s - 128) / 10).
   Slot 66 (kSlotAudioLimiterTable): 1536 bytes, [i] = i - 640 held to
     0 ... 255; three gain entries at silence (768) give 128.
   Slot 112 (kSlotAudioPeakTable): 256 signed bytes, the compressed peak
     curve [i] = trunc(sign(s) x 127 x (|s| / 127)^0.6), s = i - 128.
   Slot 113 (kSlotAudioLevelTable): 256 signed bytes, [i] = i - 128.
   Slot 64 (kSlotAudioScratch): a scratch block of 80000 bytes. */
enum {
  kAudioGainRows = 21,
  kAudioLimiterEntries = 1536,
  kAudioPeakEntries = 256,
  kAudioScratchBytes = 80000
};
typedef int16_t AudioGainRow[256];

/* ---- Block operations -------------------------------------------------------- */

/* Halves 8-bit samples about 128: b = (b - 128) / 2 + 128, toward zero. */
LUMA_API void BlockMute(void *samples, int32_t bytes);
/* Halves 16-bit samples toward zero. */
LUMA_API void BlockMute16(void *samples, int32_t count);

/* destination[i] = source[count - 1 - i] in bytes, 16-bit or 32-bit units.
   Reversing sample frames uses the unit of the frame: bytes for 8-bit mono,
   16-bit units for 8-bit stereo and 16-bit mono, 32-bit units for 16-bit
   stereo. Source and destination may overlap. */
LUMA_API void BlockBackwards(const void *source, void *destination, int32_t bytes);
LUMA_API void BlockBackwardsWord(const void *source, void *destination, int32_t count);
LUMA_API void BlockBackwards_inplace(void *buffer, int32_t bytes);
LUMA_API void BlockBackwardsWord_inplace(void *buffer, int32_t count);
LUMA_API void BlockBackwardsLong_inplace(void *buffer, int32_t count);

/* Mixes three blocks of one format into the destination; gains in 1/10000
   (10000 = unity). 16-bit: each sample x gain / 10000 toward zero, the sum
   held to -32767 ... 32767. 8-bit: each source through gain row gain / 1000
   (held to 0 ... 20) of the gain table, the sum through the limiter table.
   The destination may be one of the sources. */
LUMA_API void AudioMix(const void *source1, int32_t gain1, const void *source2, int32_t gain2,
                       const void *source3, int32_t gain3, int32_t bytes, void *destination, int16_t format);

/* Adds the block into one 32-bit accumulator per sample, scaled by the gain
   (65536 = unity, held to 8x - 1/4096 ... -8x). Accumulators count a 16-bit
   sample at unity as sample x 16, an 8-bit one as (u - 128) x 4096; they
   wrap rather than overflow. */
LUMA_API void AudioSum(const void *source, int32_t *accumulators, int32_t bytes, int32_t gain, int16_t format);
/* Turns accumulators back into samples with clipping; bytes is the size of
   the destination. */
LUMA_API void AudioLimit(const int32_t *accumulators, void *destination, int32_t bytes, int16_t format);

/* ---- Conversion and resampling ------------------------------------------------ */

/* Converts a whole block to another format and length: output frame i takes
   source frame i x source frames / destination frames (16.16 steps). The
   key holds the source format in bits 8 and 9 and the destination's in bits
   0 and 1. 0; -50 and silence in the destination when the source holds no
   whole frame; -50 and nothing written when the destination holds none. */
LUMA_API OSErr StretchAudio(const void *source, int32_t sourceBytes, void *destination, int32_t destinationBytes,
                            int16_t conversionKey);

/* The same from the record's 16.16 start and step, in chunks of at most
   65000 source frames so that the positions fit 32 bits. Output frames
   whose source frame lies outside the source are silence and the result is
   -50; so is every frame of a record without source frames or with a step
   that is not positive. Nothing is written without destination frames. */
LUMA_API OSErr DoAudioMunge(const AudioMungeRec *record);

/* The band-limited resampler. The frames to convert start pad frames into
   the source buffer; the filter also reads the frames before them and after
   them up to bufferFrames (a frame outside the buffer counts as silence).
   Quality is the project's resampleQ (0 nearest-frame stretching, 1 and 2
   windowed-sinc filters of 13 and 27 taps), 0 when one rate is more than
   ten times the other; 8-bit output is dithered when the project asks.
   Stretching starts at outputStart x (source rate / output rate) -
   secondOffset frames after the pad frame; the filters put the first output
   frame on the pad frame and step source frames / output frames. A stereo
   source for mono output is averaged, a mono source for stereo output fills
   both channels. 0, or -50 with silence in the destination when a count,
   rate or address is missing or the source is shorter than the filter. */
LUMA_API int16_t DoResample(const ResampleRequest *request);

LUMA_EXTERN_C_END

#endif
