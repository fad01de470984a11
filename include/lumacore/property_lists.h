/* Plug-in property lists: the 'PiPL' resource a plug-in module carries to
   describe itself (its kind, names, interface version, entry point and
   parameter descriptions) so that the host can file it without running it.

   A list is a 32-bit version (0), a 32-bit property count, then properties
   of {vendor, key, number, data length, data padded with zeros to a
   multiple of 4 bytes}; codes and numbers are little-endian 32-bit values,
   texts a length byte and the characters. A property is found by vendor,
   key and number (0 unless stated); the first match in list order wins.
   The readers accept any Handle and never read past it: a malformed list
   reads as one without the property. */
#ifndef LUMACORE_PROPERTY_LISTS_H
#define LUMACORE_PROPERTY_LISTS_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Text destinations hold 255 characters and a zero byte. */
enum { kPropertyTextBytes = 256 };

/* The module's first property list as a resource Handle of the module (it
   goes when the module's resources are closed, or with ReleaseResource);
   null when the module has none. The current resource module is kept. */
LUMA_API Handle GetPiPLHandle(int32_t module);

/* 'ZQIM' 'name', 'eMNA' and 'catg': the text, zero-terminated; empty when
   absent. */
LUMA_API void GetPiPLName(Handle list, char *destination);
LUMA_API void GetPiPLMatchName(Handle list, char *destination);
LUMA_API void GetPiPLCat(Handle list, char *destination);
/* 'ZQIM' 'kind': the plug-in's kind, 0 when absent. */
LUMA_API void GetPiPLKind(Handle list, FourCC *destination);
/* 'ZQIM' 'wx86': the entry point's name, zero-terminated; 1 when found,
   else 0 with an empty destination. */
LUMA_API int16_t GetPiPLCode(Handle list, char *destination);
/* 'ZQIM' 'aFLT': the filter information block, copied whole when it fits
   the capacity (else nothing is copied); its length, 0 when absent. */
LUMA_API int32_t GetAnimFilterInfo(Handle list, void *destination, int32_t capacity);
/* 'ZQIM' 'aPAR' with the parameter's number, as GetAnimFilterInfo. */
LUMA_API int32_t GetAnimParamProperty(Handle list, int32_t number, void *destination, int32_t capacity);
/* 'ScMr' 'TEXT': a new Handle holding the transition's description,
   zero-terminated; null when absent. The caller disposes it. */
LUMA_API Handle GetPiPLSPFXDesc(Handle list);
/* 'ScMr' 'pOPT': a new Handle holding a copy of the options block; null
   when absent. The caller disposes it. */
LUMA_API Handle GetPiPLpOpt(Handle list);
/* 'ScMr' 'pWIP': its value (up to 4 bytes, little-endian); 0 when absent or
   when its first data byte is 0. */
LUMA_API int32_t GetPiPLpWIP(Handle list);

LUMA_EXTERN_C_END

#endif
