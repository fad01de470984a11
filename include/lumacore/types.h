/* Basic types shared by every public header of the engine library. */
#ifndef LUMACORE_TYPES_H
#define LUMACORE_TYPES_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define LUMA_API __attribute__((visibility("default")))
#else
#define LUMA_API
#endif

#ifdef __cplusplus
#define LUMA_EXTERN_C_BEGIN extern "C" {
#define LUMA_EXTERN_C_END }
#else
#define LUMA_EXTERN_C_BEGIN
#define LUMA_EXTERN_C_END
#endif

/* Layout checks of the records that cross the plug-in boundary; they hold
   for C and C++ plug-ins alike. */
#ifdef __cplusplus
#define LUMA_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define LUMA_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

/* 16-bit status codes: 0 success, negative failures. */
typedef int16_t OSErr;
typedef uint8_t Boolean;

/* A fixed block, and a relocatable block reached through its master pointer. */
typedef char *Ptr;
typedef Ptr *Handle;

/* Four-character codes: the first character in the most significant byte. */
typedef uint32_t FourCC;
#define LUMA_FOURCC(a, b, c, d) \
  ((FourCC)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | \
            ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

/* Classic status codes used across the engine. */
enum {
  noErr = 0,
  fnfErr = -43,      /* file not found */
  memFullErr = -108, /* not enough memory */
  nilHandleErr = -109,
  memWZErr = -111, /* block not freed, or a null argument to a state call */
  resNotFound = -192
};

#endif
