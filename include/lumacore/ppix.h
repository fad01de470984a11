/* Pixel buffers (PPix) and pixel worlds (PWorld).

   A PPix is a Handle to a private header that describes a separate block of
   pixel memory. Pixels of a 32-bit buffer are one 32-bit word each, bytes in
   memory blue, green, red, alpha (0xAARRGGBB as a little-endian word; alpha
   255 is opaque). Lines are stored bottom-up: ppixGetPixels is the bottom line
   of the picture and the top line is rowBytes * (height - 1) above it. Row
   bytes are width * 4 with no padding (width for 8-bit buffers); the block
   holds two spare lines past the last one and starts on a 64-byte boundary.

   A PWorld is a numbered drawing target (1 ... 200) around a PPix, a window
   or an off-screen device context, so that drawing code can fill or draw into
   any of them by one id. Every call treats id 0, a negative id, an id above
   200 or a free entry as no world and answers with a neutral value.

   Colours given to the fills are colour references 0x00BBGGRR (red in the low
   byte); ppixGetPixel answers 0x00RRGGBB. Rectangles are left, top, right,
   bottom; a buffer's local coordinates put (0, 0) at its top-left pixel.
   Not thread-safe: buffers are made and disposed on the main thread. */
#ifndef LUMACORE_PPIX_H
#define LUMACORE_PPIX_H

#include "lumacore/handlers.h"
#include "lumacore/regions.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

typedef Handle PPix;
typedef int16_t PWorld;

/* A drawing surface of the platform (a window's client area, an off-screen
   bitmap, a printer page): a 32-bit id, 0 for none. */
typedef uint32_t DeviceContextRef;

enum {
  kPixMarkRand = 0x52616E64, /* 'Rand': memory owned outside the buffer */
  kPWorldCount = 200,
  kPWorldPix = 0,      /* pwNew kinds */
  kPWorldWindow = 1,
  kPWorldOffscreen = 2
};

/* Buffers. ppixNew refuses (0) when the memory left after the buffer would be
   short, and then sets global slot 294 to 1. ppixNewFromAllocator takes its
   memory from the allocator in global slot 286 (released through slot 287).
   ppixNewPrivate wraps memory the caller owns and keeps: it must hold
   height + 2 lines of width * 4 bytes. Each returns 0 when it cannot. */
LUMA_API PPix ppixNew(const LRect *bounds);
LUMA_API PPix ppixNewFromAllocator(const LRect *bounds);
LUMA_API PPix ppixNewPrivate(const LRect *bounds, void *pixels);
LUMA_API PPix ppixNew8(const LRect *bounds);
/* Frees the pixel memory as its owner requires, then the header; 0 is
   accepted. Always returns 0. */
LUMA_API int16_t ppixDispose(PPix pix);

/* Plain reads and writes of the header. */
LUMA_API void ppixGetBounds(PPix pix, LRect *bounds);
LUMA_API int32_t ppixGetRowbytes(PPix pix);
LUMA_API int32_t ppixGetDepth(PPix pix);
LUMA_API int32_t ppixGetPixelFormat(PPix pix);
LUMA_API void *ppixGetPixels(PPix pix);
/* Packed ratio: pixel width in the high 16 bits, height in the low 16 bits;
   0x00010001 is square, 0 and 1 are "not set". */
LUMA_API uint32_t ppixGetPixelAspectRatio(PPix pix);
LUMA_API void ppixSetPixelAspectRatio(PPix pix, uint32_t ratio);
/* The current field view: 0 the whole frame, 1 or 2 a field. */
LUMA_API int32_t GetPixFieldbase(PPix pix);

/* Line stepping in a bottom-up picture: the top line from the bottom one,
   and the next line down the picture from a line. */
LUMA_API void *ppixTopLine(void *line, int32_t rowBytes, int32_t height);
LUMA_API void *ppixNextLine(void *line, int32_t rowBytes);
/* Pixel memory never moves: both do nothing and return 0. */
LUMA_API int16_t ppixLockPixels(PPix pix);
LUMA_API int16_t ppixUnlockPixels(PPix pix);

/* Gives b the picture of a. Buffers of the same shape (width, height, depth
   and row bytes) with no field selected or saved exchange their memory;
   otherwise a's picture is copied into b. */
LUMA_API void ppixSwapPixels(PPix a, PPix b);

/* Fills. A null rectangle means the whole picture; the rectangle is clipped
   to it. FillRect writes opaque pixels, FillRectTransparent and FillRgn
   alpha 0. FillAlpha sets the alpha byte of every pixel. */
LUMA_API void ppixFillRect(PPix pix, const LRect *rect, uint32_t colorRef);
LUMA_API void ppixFillRectTransparent(PPix pix, const LRect *rect, uint32_t colorRef);
LUMA_API void ppixFillRgn(PPix pix, RgnHandle region, uint32_t colorRef);
LUMA_API void ppixFillAlpha(PPix pix, uint8_t alpha);
LUMA_API void FillAlphaPix(PPix pix, uint8_t alpha);
/* 0x00RRGGBB at (x, y) from the top-left; 0xFFFFFF outside the picture. */
LUMA_API uint32_t ppixGetPixel(PPix pix, int32_t x, int32_t y);

/* Bytes per line of a device-independent bitmap: width * 4 at 32 bits,
   else the bits rounded up to a multiple of 4 bytes (depths 1, 4, 8, 16,
   24). 0 for any other depth or a negative width. */
LUMA_API int32_t CalcRowBytes(int32_t width, int32_t depth);
/* Row bytes * height of a 32-bit buffer, plus 160 for its header. */
LUMA_API int32_t CalcPPixSize(const LRect *bounds);

/* Draws the source rectangle (in the buffer's bounds coordinates) into the
   destination rectangle of a device context: 0, 1 for no device context,
   -108 when a temporary buffer cannot be made. */
LUMA_API int16_t ppixToScreen(PPix pix, DeviceContextRef dc, const LRect *source, const LRect *dest);
LUMA_API int16_t PPixToScreen(PPix pix, DeviceContextRef dc, const LRect *source, const LRect *dest);
/* The same into a world's device context, or a device context of its window
   got for the call. */
LUMA_API void PPixToWind(PPix pix, PWorld world, const LRect *source, const LRect *dest);

/* Worlds. pwInit: 0, or 1 when the table cannot be made. */
LUMA_API int16_t pwInit(void);
LUMA_API void pwShutdown(void);
/* kind 0: source points at a PPix to wrap (not owned), or is null for a new
   owned buffer of the bounds; 0, 1 when the table is full, -108 when no
   buffer could be made. kind 1: source points at a WindowRef; kind 2: at a
   DeviceContextRef; 0, or -108 when the table is full. */
LUMA_API int16_t pwNew(PWorld *world, const LRect *bounds, const void *source, int16_t kind);
LUMA_API int16_t NewPWorld(PWorld *world, const LRect *bounds);
LUMA_API PWorld RegPWorldBits(PPix pix, Boolean ownsPix);
LUMA_API PWorld RegPWorldWnd(WindowRef window);
LUMA_API void pwDispose(PWorld world);
LUMA_API void DisposePWorld(PWorld world);
LUMA_API PPix pwGetPPix(PWorld world);
LUMA_API PPix GetPWorldBits(PWorld world);
LUMA_API WindowRef pwGetWnd(PWorld world);
LUMA_API DeviceContextRef pwGetOnscreenInfo(PWorld world);
LUMA_API void pwSetOnscreenInfo(PWorld world, DeviceContextRef dc);
/* 1 for an invalid or free id. */
LUMA_API Boolean pwGetNeedsDoubleBuffering(PWorld world);
/* 32 for a pix world, the screen depth for others, 0 for no world. */
LUMA_API int32_t pwGetDepth(PWorld world);
LUMA_API Boolean pwIsPixWorld(PWorld world);
LUMA_API Boolean pwIsOffscreenWithPort(PWorld world);
LUMA_API void pwGetBounds(PWorld world, LRect *bounds);
LUMA_API void pwFillRect(PWorld world, const LRect *rect, uint32_t colorRef);
LUMA_API void pwPWorldToScreen(PWorld source, PWorld dest, const LRect *sourceRect, const LRect *destRect);
LUMA_API int16_t pwPWorldToWind(PWorld source, WindowRef window, const LRect *sourceRect, const LRect *destRect);

LUMA_EXTERN_C_END

#endif
