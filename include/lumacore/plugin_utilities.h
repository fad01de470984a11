/* What the engine hands to every kind of plug-in besides its own record:
   the utility record of fourteen engine routines (global slot 81) given to
   filters, transitions and audio filters, the records those routines take,
   the class-data and memory suites given to importers, compilers and record
   modules, and the utility suites record of global slot 365.

   On 64-bit systems every routine and every suite entry is a full address:
   the records below hold them pointer-sized, in the order of the 32-bit
   layout, and state their 64-bit layout beside it. */
#ifndef LUMACORE_PLUGIN_UTILITIES_H
#define LUMACORE_PLUGIN_UTILITIES_H

#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "lumacore/regions.h"
#include "lumacore/tracks.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* ---- Sample formats ------------------------------------------------------
   In 16-bit format words the two bits sit at 8 and 9; in the destination
   field of a conversion key at 0 and 1. Without the 16-bit bit samples are
   8-bit unsigned with silence at 128; 16-bit samples are signed
   little-endian with silence at 0. Stereo frames interleave left first. */
enum {
  kAudioStereo = 0x0100,
  kAudio16Bit = 0x0200,
  kAudioExtraFormat = 0x1000, /* the importer's own extra format bit */
  kAudioOutStereo = 0x0001,   /* destination field of a conversion key */
  kAudioOut16Bit = 0x0002
};

/* ---- Records the utility routines take ------------------------------------ */

/* Where converted samples go: the first destination frame and, for a munge,
   how many frames to write. */
typedef struct SampleDestination {
  void *data;
  int32_t frames;
} SampleDestination;
LUMA_STATIC_ASSERT(sizeof(SampleDestination) == 16 && offsetof(SampleDestination, frames) == 8,
                   "sample destination: address, then the frame count");

/* DoAudioMunge's record: nearest-earlier-frame conversion under a 16.16
   step. Positions and steps are in source sample frames. 64-bit layout:
   the source and destination addresses are pointer-sized (28 bytes in the
   32-bit layout, 40 here). */
typedef struct AudioMungeRec {
  const void *source;             /* first source sample frame */
  int32_t sourceFrames;
  int16_t sourceFormat;           /* kAudioStereo, kAudio16Bit */
  SampleDestination *destination;
  int16_t destinationFormat;      /* kAudioStereo, kAudio16Bit */
  int32_t start;                  /* 16.16 source position of the first output frame */
  int32_t step;                   /* 16.16 source frames per output frame */
} AudioMungeRec;
LUMA_STATIC_ASSERT(sizeof(AudioMungeRec) == 40, "munge record, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(AudioMungeRec, sourceFrames) == 8 && offsetof(AudioMungeRec, sourceFormat) == 12 &&
                       offsetof(AudioMungeRec, destination) == 16 &&
                       offsetof(AudioMungeRec, destinationFormat) == 24 && offsetof(AudioMungeRec, start) == 28 &&
                       offsetof(AudioMungeRec, step) == 32,
                   "munge record fields");

/* DoResample's request: the band-limited resampler. Counts are in sample
   frames; the part to convert starts pad frames into the source buffer. */
typedef struct ResampleRequest {
  const void *source;
  int32_t pad;
  int32_t bufferFrames;
  int32_t sourceFrames;           /* the frames to convert */
  int16_t sourceFormat;           /* kAudioStereo, kAudio16Bit */
  SampleDestination *destination; /* address and output frame count */
  int16_t outputFormat;           /* kAudioStereo, kAudio16Bit */
  int32_t sourceRate;
  int32_t outputRate;
  int32_t outputStart;            /* position of the first output frame */
  int32_t secondOffset;
} ResampleRequest;
LUMA_STATIC_ASSERT(sizeof(ResampleRequest) == 56, "resample request");
LUMA_STATIC_ASSERT(offsetof(ResampleRequest, pad) == 8 && offsetof(ResampleRequest, sourceFrames) == 16 &&
                       offsetof(ResampleRequest, sourceFormat) == 20 &&
                       offsetof(ResampleRequest, destination) == 24 && offsetof(ResampleRequest, outputFormat) == 32 &&
                       offsetof(ResampleRequest, sourceRate) == 36 && offsetof(ResampleRequest, secondOffset) == 48,
                   "resample request fields");

/* A 3 x 3 kernel: nine weights by rows from the top-left, an offset added to
   the weighted sum, and a divisor (0 and 1 divide nothing). */
typedef struct ConvolutionKernel {
  int16_t weights[9];
  int16_t offset;
  int16_t divisor;
} ConvolutionKernel;
LUMA_STATIC_ASSERT(sizeof(ConvolutionKernel) == 22 && offsetof(ConvolutionKernel, offset) == 18 &&
                       offsetof(ConvolutionKernel, divisor) == 20,
                   "convolution kernel: eleven 16-bit values");

/* ---- The utility record (global slot 81) ----------------------------------
   Quadrilaterals are four corners (top-left, top-right, bottom-right,
   bottom-left); the Fixed forms take 16.16 coordinates, the others whole
   pixels. Audio gains: AudioMix in 1/10000, AudioSum 65536 = unity. */
typedef OSErr (*StretchBitsProc)(PPix src, PPix dst, const LRect *srcRect, const LRect *dstRect, int32_t flags,
                                 const void *mask);
typedef void (*DistortPolygonProc)(PPix src, PPix dst, const LRect *srcRect, const LPoint dstQuad[4]);
typedef void (*MapPolyToPolyProc)(PPix src, PPix dst, const LPoint srcQuad[4], const LPoint dstQuad[4]);
/* The conversion key holds the destination format in bits 0 and 1 and the
   source format in bits 8 and 9. 0, or -50 when the block could not be
   converted (the destination then holds silence). */
typedef OSErr (*StretchAudioProc)(const void *src, int32_t srcBytes, void *dst, int32_t dstBytes,
                                  int16_t conversionKey);
typedef void (*AudioMixProc)(const void *src1, int32_t gain1, const void *src2, int32_t gain2, const void *src3,
                             int32_t gain3, int32_t byteCount, void *dst, int16_t format);
typedef void (*AudioSumProc)(const void *src, int32_t *accumulators, int32_t byteCount, int32_t gain,
                             int16_t format);
typedef void (*AudioLimitProc)(const int32_t *accumulators, void *dst, int32_t byteCount, int16_t format);
typedef void (*DistortFixedProc)(PPix src, PPix dst, const LRect *srcRect, const LPoint dstQuad[4]);
typedef void (*FixedToFixedProc)(PPix src, PPix dst, const LPoint srcQuad[4], const LPoint dstQuad[4]);
/* Lays src onto dst through the item's transparency key; the mask holds
   width x height bytes, the opacity runs 0 ... 65535. */
typedef void (*ImageKeyProc)(PPix src, PPix dst, PPix matte, uint8_t *mask, int32_t opacity,
                             const TrackItem *item);
/* 0, or -50 when the request cannot be met (the filter's gain would not
   fit, a count or rate is not positive, the source is too short): the
   destination then holds silence where no sound could be made. */
typedef int16_t (*ResampleProc)(const ResampleRequest *request);
/* 0, or -50 as for StretchAudio. */
typedef OSErr (*AudioMungeProc)(const AudioMungeRec *record);
/* Replaces the blue, green and red bytes of each 32-bit pixel through their
   256-byte tables; alpha is copied. */
typedef void (*MapChannelsProc)(const void *src, void *dst, int16_t rowBytes, int16_t width, int32_t lines,
                                const uint8_t *red, const uint8_t *green, const uint8_t *blue);
/* Every byte of every pixel from the same byte of its 3 x 3 neighbourhood,
   split across processors. */
typedef void (*Convolve3x3Proc)(const void *src, void *dst, const ConvolutionKernel *kernel, int32_t rowBytes,
                                int32_t width, int32_t lines);

enum { kUtilityRoutineCount = 14 };

/* 90 bytes in the 32-bit layout, routines from byte 30; here the routines
   are 8 bytes each and start at 32, the record is 144 bytes. */
typedef struct UtilityRecord {
  int16_t count;      /* kUtilityRoutineCount */
  uint8_t unused[28]; /* bytes 2 to 29 */
  StretchBitsProc bn_StretchBits;
  DistortPolygonProc DistortPolygon;
  MapPolyToPolyProc MapPolyToPoly;
  StretchAudioProc StretchAudio;
  AudioMixProc AudioMix;
  AudioSumProc AudioSum;
  AudioLimitProc AudioLimit;
  DistortFixedProc DistortFixed;
  FixedToFixedProc FixedToFixed;
  ImageKeyProc DoImageKey;
  ResampleProc DoResample;
  AudioMungeProc DoAudioMunge;
  MapChannelsProc mapChannels;  /* the program's per-channel lookup */
  Convolve3x3Proc convolve3x3;  /* the program's 3 x 3 convolution */
} UtilityRecord;
LUMA_STATIC_ASSERT(sizeof(UtilityRecord) == 32 + 8 * kUtilityRoutineCount, "utility record, 64-bit layout");
LUMA_STATIC_ASSERT(offsetof(UtilityRecord, unused) == 2 && offsetof(UtilityRecord, bn_StretchBits) == 32 &&
                       offsetof(UtilityRecord, DistortPolygon) == 40 && offsetof(UtilityRecord, MapPolyToPoly) == 48 &&
                       offsetof(UtilityRecord, StretchAudio) == 56 && offsetof(UtilityRecord, AudioMix) == 64 &&
                       offsetof(UtilityRecord, AudioSum) == 72 && offsetof(UtilityRecord, AudioLimit) == 80 &&
                       offsetof(UtilityRecord, DistortFixed) == 88 && offsetof(UtilityRecord, FixedToFixed) == 96 &&
                       offsetof(UtilityRecord, DoImageKey) == 104 && offsetof(UtilityRecord, DoResample) == 112 &&
                       offsetof(UtilityRecord, DoAudioMunge) == 120 && offsetof(UtilityRecord, mapChannels) == 128 &&
                       offsetof(UtilityRecord, convolve3x3) == 136,
                   "utility record routines");

/* The utility suites record of global slot 365, handed to every kind of
   plug-in beside its own record. Its contents are the engine's; plug-ins
   keep the address and pass it on. */
typedef struct PluginUtilitySuites PluginUtilitySuites;

/* ---- Suites for importers, compilers and record modules ------------------- */

/* Values shared by all plug-ins of the process under 32-bit keys.
   SetClassData keeps the first value stored under a key: it returns that
   value and changes nothing, or stores the new one and returns 0. Values are
   pointer-sized, so a plug-in may share an address. */
typedef intptr_t (*SetClassDataProc)(int32_t key, intptr_t value);
typedef intptr_t (*GetClassDataProc)(int32_t key); /* 0 when absent */

typedef struct ClassDataSuite {
  SetClassDataProc SetClassData;
  GetClassDataProc GetClassData;
} ClassDataSuite;
LUMA_STATIC_ASSERT(sizeof(ClassDataSuite) == 16 && offsetof(ClassDataSuite, GetClassData) == 8,
                   "class-data suite");

/* The engine's memory calls (lumacore/memory.h), in the order record
   modules receive them. */
typedef struct MemorySuite {
  Ptr (*NewPtr)(int32_t size);
  void (*SetPtrSize)(Ptr *block, int32_t newSize);
  int32_t (*GetPtrSize)(Ptr block);
  void (*DisposePtr)(Ptr block);
  Handle (*NewHandle)(int32_t size);
  int16_t (*SetHandleSize)(Handle h, int32_t newSize);
  int32_t (*GetHandleSize)(Handle h);
  void (*DisposeHandle)(Handle h);
} MemorySuite;
LUMA_STATIC_ASSERT(sizeof(MemorySuite) == 64 && offsetof(MemorySuite, DisposePtr) == 24 &&
                       offsetof(MemorySuite, NewHandle) == 32 && offsetof(MemorySuite, DisposeHandle) == 56,
                   "memory suite: four pointer calls, then four handle calls");

LUMA_EXTERN_C_END

#endif
