/* Keyframed parameter blocks. A video or audio filter's parameters are a
   block only the plug-in understands. To let them change over a clip the
   engine keeps a CompSpec: keyframes, each a time and a full copy of the
   block. For each frame it builds one block between the keyframes
   around the frame's time (a SingleSpec) from what the module declares about
   its parameter layout, and hands that to the plug-in.

   Both are handles of bytes: they are stored as they are in project files,
   so the layouts below are exact. */
#ifndef LUMACORE_PARAMETER_SPECS_H
#define LUMACORE_PARAMETER_SPECS_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* A handle holding a CompSpecHeader followed by nSpecs entries, each a
   32-bit time (in the clip's time base) and specSize bytes of parameters,
   in ascending time. A handle of more than 16 bytes that begins with the two
   marks is a CompSpec; anything else is a bare parameter block. */
typedef Handle CompSpec;
/* A handle holding one parameter block. */
typedef Handle SingleSpec;

enum {
  kCompSpecMag1 = LUMA_FOURCC('R', 'a', 'n', 'd'),
  kCompSpecMag2 = LUMA_FOURCC('R', 'a', 'n', 'f')
};

#pragma pack(push, 1)
typedef struct CompSpecHeader {
  FourCC mag1;
  FourCC mag2;
  int32_t nSpecs;   /* at least 1 */
  int32_t specSize; /* bytes of one parameter block */
} CompSpecHeader;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(CompSpecHeader) == 16 && offsetof(CompSpecHeader, mag2) == 4 &&
                       offsetof(CompSpecHeader, nSpecs) == 8 && offsetof(CompSpecHeader, specSize) == 12,
                   "CompSpec header");

/* Byte offsets of keyframe i's time and block in a CompSpec. Entries follow
   each other without padding, so they need not be aligned. */
#define LUMA_COMPSPEC_TIME_OFFSET(i, specSize) (16 + (i) * ((specSize) + 4))
#define LUMA_COMPSPEC_BLOCK_OFFSET(i, specSize) (20 + (i) * ((specSize) + 4))

/* ---- What a module declares for interpolation ----------------------------
   Its property list ('PiPL', vendor 'ZQIM'): 'aFLT' makes the filter
   keyframable and gives its parameter count; one 'aPAR' per parameter, by
   number, gives the parameter's value type, flags and byte size at the
   offsets below. Without them, resource 'FltD' 1 lists the block as pairs of
   16-bit words (type, count). */
enum {
  kPiPLVendorFilters = LUMA_FOURCC('Z', 'Q', 'I', 'M'),
  kAnimFilterProperty = LUMA_FOURCC('a', 'F', 'L', 'T'),
  kAnimParamProperty = LUMA_FOURCC('a', 'P', 'A', 'R'),
  kFilterDataResource = LUMA_FOURCC('F', 'l', 't', 'D'),
  kFilterDataResourceID = 1
};

/* Fields of an 'aPAR' property, 32-bit each, by byte offset. */
enum {
  kAnimParamTypeOffset = 36,
  kAnimParamFlagsOffset = 76,
  kAnimParamSizeOffset = 80,
  kAnimParamInterpolated = 0x8 /* flag: interpolate; otherwise copied from the earlier keyframe */
};

/* 'aPAR' value types. Integers interpolate with truncation toward zero,
   colours byte by byte; type 0, 9 and unknown types, and parameters not
   flagged, are copied from the earlier keyframe. */
enum {
  kParamCopied = 0,
  kParamInt8 = 1,
  kParamInt16 = 2,
  kParamInt32 = 3,
  kParamUInt8 = 4,
  kParamUInt16 = 5,
  kParamUInt32 = 6,
  kParamFixed = 7,         /* signed 16.16 */
  kParamUFixed = 8,        /* unsigned 16.16 */
  kParamDouble = 10,
  kParamFloat = 11,
  kParamColor = 12         /* four unsigned bytes, each on its own */
};

/* One 'FltD' pair: count bytes (type 0) or count values of the type. */
typedef struct FilterDataPair {
  int16_t type;
  int16_t count;
} FilterDataPair;
LUMA_STATIC_ASSERT(sizeof(FilterDataPair) == 4, "'FltD' pair: two 16-bit words");

/* 'FltD' types: 1 to 6 are the integers of the 'aPAR' table; 7 and 8 are
   both doubles. */
enum {
  kFltDBytes = 0,
  kFltDDouble = 7,
  kFltDFloat = 9
};

/* ---- Blocks of compositing-product filters ('eFKT') -------------------------
   Such a block begins with this 536-byte header; its parameters follow at
   the offsets of the table (-1: absent). */
#define kLXSpecMagic 0xC540F00Du
enum { kLXSpecType = LUMA_FOURCC('e', 'F', 'K', 'T'), kLXMaxParams = 127 };

#pragma pack(push, 1)
typedef struct LXSpecHeader {
  uint32_t m1;                   /* kLXSpecMagic */
  FourCC m2;                     /* kLXSpecType */
  int32_t ver;
  int32_t size;                  /* bytes of the whole block */
  int32_t fID;                   /* the module's file id */
  int32_t flat;                  /* non-zero: arbitrary-data parameters are flattened */
  int32_t nParams;
  int32_t offsets[kLXMaxParams];
} LXSpecHeader;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(LXSpecHeader) == 536 && offsetof(LXSpecHeader, fID) == 16 &&
                       offsetof(LXSpecHeader, flat) == 20 && offsetof(LXSpecHeader, nParams) == 24 &&
                       offsetof(LXSpecHeader, offsets) == 28,
                   "compositing-filter block header");

LUMA_EXTERN_C_END

#endif
