/* File specifications and the file layer. */
#ifndef LUMACORE_FILES_H
#define LUMACORE_FILES_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

enum { kFSSpecPathBytes = 260 };

/* A file specification: the engine writes 0 in both numbers and uses only
   the zero-terminated full path. Packed, 266 bytes. */
#pragma pack(push, 1)
typedef struct FSSpec {
  int16_t vRefNum;
  int32_t parID;
  char name[kFSSpecPathBytes];
} FSSpec;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FSSpec) == 266, "FSSpec is 266 bytes");
static_assert(offsetof(FSSpec, parID) == 2, "FSSpec.parID at 2");
static_assert(offsetof(FSSpec, name) == 6, "FSSpec.name at 6");
#else
_Static_assert(sizeof(FSSpec) == 266, "FSSpec is 266 bytes");
#endif

LUMA_EXTERN_C_END

#endif
