/* Typed resources and indexed strings of the engine and its plug-ins.
   Each module carries its resources in its own file; a loaded resource is a
   Handle whose data is followed by its name (when named) and a 10-byte
   trailer (number, type, data length). Lookups try the current module, then
   the engine library. */
#ifndef LUMACORE_RESOURCES_H
#define LUMACORE_RESOURCES_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Resource errors (ResError). */
enum {
  resNameErr = -185,  /* a named resource whose name has no ending zero */
  resLoadErr = -1     /* a module file that cannot be read */
};

/* The resource trailer after a loaded resource's data and name. Packed. */
#pragma pack(push, 1)
typedef struct ResourceTrailer {
  int16_t number;
  FourCC type;
  int32_t dataLength;
} ResourceTrailer;
#pragma pack(pop)
LUMA_STATIC_ASSERT(sizeof(ResourceTrailer) == 10, "the trailer is 10 bytes");
LUMA_STATIC_ASSERT(offsetof(ResourceTrailer, type) == 2 && offsetof(ResourceTrailer, dataLength) == 6, "trailer fields");

/* Modules: 32-bit identifiers; -1 for failure. */
LUMA_API int32_t InitResMgr(const char *enginePath);
LUMA_API int32_t OpenResFile(const char *path);
LUMA_API int32_t HOpenResFile(int16_t volume, int32_t folder, const char *path, int8_t permission);
LUMA_API void CloseResFile(int32_t module);
LUMA_API void UseResFile(int32_t module);
LUMA_API void ScUseResFile(int32_t module);
LUMA_API int32_t CurResFile(void);
LUMA_API int32_t ScGetCurResFile(void);
LUMA_API OSErr ResError(void);

/* Typed resources. */
LUMA_API Handle GetResource(FourCC type, int16_t number);
LUMA_API Handle Get1Resource(FourCC type, int16_t number);
LUMA_API Handle GetIndexedResource(FourCC type, int16_t index);
LUMA_API int16_t Count1Resources(FourCC type);
LUMA_API Handle GetNamedResource(FourCC type, const char *name);
/* name receives at most 255 characters and a zero byte (256 bytes). */
LUMA_API void GetResInfo(Handle resource, int16_t *number, FourCC *type, char *name);
LUMA_API void ReleaseResource(Handle resource);
LUMA_API void DetachResource(Handle resource);

/* Indexed strings and small tables. GetIndString writes at most 255
   characters and a zero byte (256 bytes); GetIndPattern 8 bytes. */
LUMA_API void GetIndString(char *destination, int16_t list, int16_t index);
LUMA_API void GetIndPattern(void *destination, int16_t list, int16_t index);
LUMA_API int16_t DataLookup(int16_t list, int16_t index);
LUMA_API int16_t ReverseLookup(int16_t list, int16_t value);

LUMA_EXTERN_C_END

#endif
