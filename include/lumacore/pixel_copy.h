/* Pixel copies and depth conversion.

   One copy routine moves pixels between 32-bit buffers: it clips both
   rectangles to their buffers, scales when their sizes differ, blends and
   masks. Around it sit the row conversions between 32-bit pictures and
   device-independent bitmaps of 1, 8, 16, 24 and 32 bits, the helpers that
   turn buffers into bitmaps and bitmap resources into buffers, and the
   reduction of a true-colour picture to a 256-colour palette.

   Pixels of 32 bits are bytes blue, green, red, alpha in memory; 24-bit
   pixels blue, green, red; 16-bit pixels 5-5-5 with red in bits 10-14, green
   in bits 5-9 and blue in bits 0-4 (bit 15 written 0, ignored when read).
   Large frames are split into bands of rows over the worker threads; the
   results do not depend on the number of threads. */
#ifndef LUMACORE_PIXEL_COPY_H
#define LUMACORE_PIXEL_COPY_H

#include "lumacore/ppix.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Copy flags, the fifth argument of ppixCopy. */
enum {
  kCopyBlend = 0x8000,       /* blend by the low byte k: src * k / 255 + dst * (255 - k) / 255 */
  kCopyBlendLevel = 0x00FF,  /* k: 0 copies nothing, 255 is a plain copy */
  kCopyInterpolate = 0x4000, /* interpolating scaler also when reducing */
  kCopyMaskBits = 0x2000,    /* mask: 1-bit rows padded to 16 bits, most significant bit first */
  kCopyMaskPix8 = 0x1000     /* mask: an 8-bit PPix */
  /* none of the mask kinds with a mask: the mask is a RgnHandle */
};

/* Copies the source rectangle of src onto the destination rectangle of dst
   (each in its buffer's bounds coordinates; null means the whole buffer).
   Masks cover the source rectangle, their first row and column at its
   top-left; a mask bit or byte of 0 leaves the destination pixel. Returns 0,
   or -108 when the memory for a region's mask cannot be had. */
LUMA_API OSErr ppixCopy(PPix src, PPix dst, const LRect *srcRect, const LRect *dstRect, int32_t flags,
                        const void *mask);
/* The same copy, the entry of the plug-in utility record. */
LUMA_API OSErr bn_StretchBits(PPix src, PPix dst, const LRect *srcRect, const LRect *dstRect, int32_t flags,
                              const void *mask);
/* A masked copy: the same as ppixCopy. */
LUMA_API OSErr CopyMask(PPix src, PPix dst, const LRect *srcRect, const LRect *dstRect, int32_t flags,
                        const void *mask);

/* Writes each pixel's alpha into its three colour bytes. */
LUMA_API void AlphaToRGB(PPix pix);

/* The table of row routines chosen for the processor, in global slot 403. */
typedef void (*PixelRowProc)(const void *src, void *dst, int32_t pixels);
enum {
  kPixelRowCount = 24,
  kPixelRowCopy32 = 11,   /* 32-bit rows copied */
  kPixelRow32To24 = 23    /* 32-bit rows to 24-bit rows, alpha dropped */
};
typedef struct PixelRowTable {
  PixelRowProc rows[kPixelRowCount]; /* entries not listed above are null */
} PixelRowTable;
/* Builds the table and stores it in slot 403 (once; later calls keep it). */
LUMA_API void ScBNInitialize(void);

/* Row conversions: (source, destination, width, lines, source row bytes,
   destination row bytes[, extra]). Lines advance by the row bytes given; the
   Q forms step the destination backwards (pass its last row first). */
LUMA_API void DepthCon32To16(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                             int32_t dstRowBytes);
LUMA_API void DepthCon24To16(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                             int32_t dstRowBytes);
LUMA_API void DepthCon8To16(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                            int32_t dstRowBytes);
LUMA_API void DepthCon16To32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                             int32_t dstRowBytes);
LUMA_API void DepthCon16To24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                             int32_t dstRowBytes);
LUMA_API void DepthCon24To32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                             int32_t dstRowBytes);
LUMA_API void DepthCon32To24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                             int32_t dstRowBytes);
LUMA_API void Copy32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                     int32_t dstRowBytes);
/* colors: 256 entries of blue, green, red, x. 8To32 makes the pixel opaque,
   8To24 writes the entry whole (4 bytes per pixel). */
LUMA_API void DepthCon8To32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                            int32_t dstRowBytes, const uint32_t *colors);
LUMA_API void DepthCon8To24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                            int32_t dstRowBytes, const uint32_t *colors);
/* 1-bit rows, most significant bit first, each line starting afresh. */
LUMA_API void DepthCon1(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                        int32_t dstRowBytes, uint32_t color0, uint32_t color1);
LUMA_API void DepthCon32ToQ16(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                              int32_t dstRowBytes);
LUMA_API void Con32ToQ32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                         int32_t dstRowBytes);
LUMA_API void Con32ToQ24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                         int32_t dstRowBytes);
/* lookup: 32,768 palette indices by cell (R >> 3) * 1024 + (G >> 3) * 32 + (B >> 3). */
LUMA_API void AReduce32(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                        int32_t dstRowBytes, const uint8_t *lookup);
LUMA_API void AReduce24(const void *src, void *dst, int32_t width, int32_t lines, int32_t srcRowBytes,
                        int32_t dstRowBytes, const uint8_t *lookup);
/* All four bytes of each pixel set to its alpha. */
LUMA_API void A_AlphaToRGB(void *pixels, int32_t width, int32_t lines, int32_t rowBytes);
/* Red and blue exchanged, for at most 65,535 pixels. */
LUMA_API void CopyQELine(const void *src, void *dst, int32_t count);
/* One line of DepthCon32To24 and of DepthCon24To32. */
LUMA_API void PackAlpha(const void *src, void *dst, int32_t width);
LUMA_API void UnpackAlpha(const void *src, void *dst, int32_t width);

/* Device-independent bitmaps: a 40-byte header, a colour table of blue,
   green, red, 0 entries for depths up to 8, then the lines bottom-up, each
   padded to a multiple of 4 bytes (CalcRowBytes). */
typedef struct DibHeader {
  uint32_t size; /* 40 */
  int32_t width;
  int32_t height; /* positive: lines stored bottom-up */
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression; /* kDibRGB or kDibRLE8 */
  uint32_t imageSize;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t colorsUsed;
  uint32_t colorsImportant;
} DibHeader;
enum { kDibHeaderSize = 40, kDibRGB = 0, kDibRLE8 = 1 };
typedef struct DibColor {
  uint8_t blue, green, red, reserved;
} DibColor;

/* The 32-bit picture of pix in the bitmap's depth (8, 16, 24 or 32) and
   size, over its bits (which follow the header and its colour table of
   4-byte entries, as DibReduce lays them out; not CreateDIB's table of
   16-bit palette indices). At 8 bits the palette given, or one of 236
   colours from the picture's histogram, goes into the colour table.
   Returns 0, -108 without memory, -50 for a depth or size that does not
   fit. */
struct LumaPalette;
LUMA_API OSErr PPixToDib(PPix pix, DibHeader *dib, const struct LumaPalette *palette);
/* A new 32-bit PPix of bitmap resource `number` (type 'BMP ': a bitmap
   block as above, RLE8 allowed) of the resource module (0: the current
   one); scaled into a PPix of `rect` when rect is given and of another
   size. 0 when the resource is missing or malformed, or without memory. */
LUMA_API PPix Bmp2PPix(int16_t number, int32_t module, const LRect *rect);
/* A zero-filled bitmap block (release with ScDisposePtr): the header (one
   plane, no compression, image size = CalcRowBytes(width, depth) * height),
   for depths up to 8 the colour table 0 ... 255 as 16-bit indices, then the
   bits. Depths up to 8 are made as 8. 0 without memory or for a bad size. */
LUMA_API Ptr CreateDIB(int32_t width, int32_t height, int32_t depth);

/* Palettes: an entry is red, green, blue, flags. */
typedef struct PaletteEntry {
  uint8_t red, green, blue, flags;
} PaletteEntry;
typedef struct LumaPalette {
  uint16_t version; /* 0x300 */
  uint16_t count;   /* entries in use, at most 256 */
  PaletteEntry entries[256];
} LumaPalette;

/* Palette reduction. A histogram is 32,768 32-bit counts by cell; a lookup
   32,768 palette indices by cell. */
enum { kHistogramCells = 32768 };
/* Zeroes the histogram given, or allocates a zeroed one for null (0 without
   memory); release with FreeHistogram. */
LUMA_API uint32_t *InitHistogram(uint32_t *histogram);
LUMA_API void FreeHistogram(uint32_t *histogram);
/* Counts the pixels of a rectangle (from the top-left; -1 sizes reach the
   edges) of a bitmap whose bits are given or follow its colour table. 1, or
   0 without header or histogram. */
LUMA_API int16_t DibHistogram(const DibHeader *dib, const void *bits, int32_t left, int32_t top, int32_t width,
                              int32_t height, uint32_t *histogram);
/* A palette of at most `colors` (at most 236 from the picture; 256 with the
   system colours when more are asked) by variance-based box splitting, and
   the lookup of every cell when given. Release with ScDisposePtr; 0 without
   memory. */
LUMA_API LumaPalette *HistogramPalette(uint32_t *histogram, uint8_t *lookup, int32_t colors);
/* Every cell's nearest palette entry. */
LUMA_API void MakePalLookup(uint8_t *lookup, const LumaPalette *palette);
/* Maps the source bitmap's pixels through the lookup into the destination's
   8-bit lines (bits null: they follow the header and colour table). */
LUMA_API void ReducePixels(const DibHeader *srcDib, const void *srcBits, const DibHeader *dstDib, void *dstBits,
                           const LumaPalette *palette, const uint8_t *lookup);
/* A new 8-bit bitmap block of the reduced picture with the palette as its
   colour table (release with ScDisposePtr); 0 without memory. */
LUMA_API Ptr DibReduce(const DibHeader *srcDib, const void *srcBits, const LumaPalette *palette,
                       const uint8_t *lookup);
/* Palette entries to colour-table entries (blue, green, red, 0). */
LUMA_API void PalToRGB(const PaletteEntry *entries, DibColor *table, int32_t count);
/* Palette entries first ... 255 into table[0 ...]; entries beyond the
   palette's count give black. */
LUMA_API void PalToRGBQuad(const LumaPalette *palette, DibColor *table, int32_t first);

LUMA_EXTERN_C_END

LUMA_STATIC_ASSERT(sizeof(DibHeader) == 40, "the bitmap header is 40 bytes");
LUMA_STATIC_ASSERT(offsetof(DibHeader, bitCount) == 14 && offsetof(DibHeader, compression) == 16 &&
                   offsetof(DibHeader, imageSize) == 20 && offsetof(DibHeader, colorsUsed) == 32,
                   "bitmap header fields");
LUMA_STATIC_ASSERT(sizeof(DibColor) == 4 && sizeof(PaletteEntry) == 4, "colour entries are 4 bytes");
LUMA_STATIC_ASSERT(sizeof(LumaPalette) == 1028 && offsetof(LumaPalette, entries) == 4, "palette of 256 entries");
LUMA_STATIC_ASSERT(sizeof(PixelRowTable) == kPixelRowCount * sizeof(PixelRowProc) &&
                   offsetof(PixelRowTable, rows[kPixelRowCopy32]) == 11 * sizeof(PixelRowProc),
                   "row routine table");

#endif
