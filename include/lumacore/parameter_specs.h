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

/* The data of 'aFLT' (number 0). The parameters are the 'aPAR' properties
   numbered 1 ... paramCount, laid out one after another from the start of
   the block (after the 4-byte header of image-editor filters). */
typedef struct AnimFilterInfo {
  int32_t paramCount;
  int32_t options;    /* video filters: kAnimFilterOptionsNoAspectQuery bits */
} AnimFilterInfo;
LUMA_STATIC_ASSERT(sizeof(AnimFilterInfo) == 8 && offsetof(AnimFilterInfo, options) == 4, "'aFLT' data");

/* The data of an 'aPAR' property. The engine reads type, flags and size;
   the name and the control bytes are the plug-in's own. */
#pragma pack(push, 1)
typedef struct AnimParamInfo {
  char name[32];        /* zero-terminated */
  int32_t reserved;     /* 0 */
  int32_t type;         /* kParam... */
  uint8_t control[36];  /* how the plug-in shows the parameter; not read by the engine */
  int32_t flags;        /* kAnimParamInterpolated */
  int32_t size;         /* bytes the parameter takes in the block */
} AnimParamInfo;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(AnimParamInfo) == 84 && offsetof(AnimParamInfo, type) == kAnimParamTypeOffset &&
                       offsetof(AnimParamInfo, flags) == kAnimParamFlagsOffset &&
                       offsetof(AnimParamInfo, size) == kAnimParamSizeOffset,
                   "'aPAR' data");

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

/* ---- Keyframes --------------------------------------------------------------
   Every call checks a CompSpec before it reads it: a handle whose marks are
   wrong, whose count or block size is negative, or whose size is not
   exactly 16 + nSpecs x (specSize + 4) is refused (the results below) and
   left as it is. Times are in the clip's time base; module is the filter
   module's file id. Blocks of compositing-product filters own the data
   handles of their arbitrary-data parameters: every copy made below owns
   copies of them, and every disposal frees them. */

/* A CompSpec of one keyframe at `time` holding a copy of the block (0: an
   empty block, or a zero-filled one of the module's parameter size). A
   module with 'aFLT' information has the caller's block resized first to
   the size its 'aPAR' parameters add up to (plus 4 for image-editor
   filters), new bytes zero. 0 without memory. */
LUMA_API CompSpec NewCompSpec(Handle block, int16_t module, int32_t time);
/* Inserts a keyframe at index (0 ... count; a larger index appends, a
   negative one inserts first) holding a copy of the block, cut or
   zero-filled to specSize. 0, -50 for a spec that is refused, -108 without
   memory (the spec is then as it was). */
LUMA_API OSErr InsertSingleSpec(CompSpec spec, SingleSpec block, int32_t index, int32_t time);
/* Releases the keyframe's owned data, copies the block over it (cut or
   zero-filled) and sets its time. 0, -50 for a refused spec or an index
   outside the keyframes, -108 when owned data could not be copied. */
LUMA_API OSErr ReplaceSingleSpec(CompSpec spec, SingleSpec block, int32_t index, int32_t time);
/* Removes a keyframe and shrinks the handle: the count left (unchanged for
   an index outside the keyframes), -1 for a refused spec. */
LUMA_API int32_t RemoveSingleSpec(CompSpec spec, int32_t index);
/* A new handle with a copy of the keyframe's block, its time in *time when
   given; 0 for a refused spec, an index outside, a block size of 0 or
   flattened blocks that cannot be brought back. */
LUMA_API SingleSpec GetSingleSpec(CompSpec spec, int32_t index, int32_t *time);
LUMA_API int32_t GetSingleSpecTime(CompSpec spec, int32_t index);
LUMA_API void SetSingleSpecTime(CompSpec spec, int32_t index, int32_t time);
/* nSpecs and specSize; 0 for a refused spec. */
LUMA_API int32_t CountSingleSpecs(CompSpec spec);
LUMA_API int32_t SingleSpecSize(CompSpec spec);
/* Frees the owned data, then the handle; 0 is accepted. */
LUMA_API void DisposeCompSpec(CompSpec spec);
LUMA_API void DisposeSingleSpec(SingleSpec block);
/* Copies owning copies of the data; 0 on failure. */
LUMA_API CompSpec DupCompSpec(CompSpec spec);
LUMA_API SingleSpec DupSingleSpec(SingleSpec block);
/* True for a handle of more than 16 bytes that begins with the two marks:
   a CompSpec, not a bare block. */
LUMA_API Boolean IsVariable(Handle h);
/* True for compositing-product filters, and for modules with 'aFLT'
   information or an 'FltD' 1 resource. */
LUMA_API Boolean CanVary(int16_t module);

/* The keyframes around a time: before is the last one whose time is at most
   t, after the first one whose time is at least t. Copies of both blocks
   are made for the pointers given (the caller disposes them); indices not
   found are -1. False, with nothing made, when either is missing (a time
   before the first or after the last keyframe). */
LUMA_API Boolean FindSingleSpecs(CompSpec spec, double time, int32_t *before, int32_t *after,
                                 SingleSpec *blockBefore, SingleSpec *blockAfter);
/* The block for a time, in *out (the caller disposes it): between the two
   keyframes around it by InterpolateSingleSpecs (a copy of the earlier one
   when that gives nothing); on a keyframe a copy of it, and where several
   keyframes share the time, of the first of them. False, with nothing made,
   before the first or after the last keyframe. */
LUMA_API Boolean BuildSingleSpec(CompSpec spec, int16_t module, double time, SingleSpec *out);
/* A new block of `size` bytes between a and b at the fraction: a copy of a
   whose values the module declares are interpolated (the 'aPAR' rule for a
   module with 'aFLT' information, or with a property list and size 0; the
   'FltD' rule otherwise; the compositing-filter rule for its blocks). Only
   values lying wholly inside a, b and the result are interpolated. 0 when
   the module cannot be opened, its 'aPAR' information is incomplete, or
   without memory. */
LUMA_API SingleSpec InterpolateSingleSpecs(SingleSpec a, SingleSpec b, int32_t size, int16_t module,
                                           double fraction);

/* Flattening: only blocks of compositing-product filters are changed (their
   data to the form kept in files and back); any other spec is left as it
   is with 0. -1 when it cannot be done; the spec is then as it was. */
LUMA_API int16_t FlattenCompSpec(CompSpec spec);
LUMA_API int16_t UnflattenCompSpec(CompSpec spec);
LUMA_API int16_t FlattenSingleSpec(SingleSpec block);
LUMA_API int16_t UnflattenSingleSpec(SingleSpec block);
/* The flat flag of compositing-product blocks; false for any other. */
LUMA_API Boolean IsCompSpecFlattened(CompSpec spec);
LUMA_API Boolean IsSingleSpecFlattened(SingleSpec block);

LUMA_EXTERN_C_END

#endif
