/* Transparency keys and compositing.

   A superimposed picture (the source) is laid onto the picture below it (the
   destination) through its track item's transparency key: a rule that
   decides pixel by pixel how much of the source replaces the destination, by
   colour, brightness, the source's alpha or another picture (the matte),
   limited by the item's garbage matte and scaled by its opacity, with
   optional reverse, drop shadow, mask-only display and edge smoothing.

   Key settings are read from the track item (lumacore/tracks.h):
     keyColor (22)        key colour 0x00BBGGRR
     keyValue (26 ... 29) one byte each: similarity, blend, threshold, cutoff
     keyParams (30 ... 37) int16 each: smoothing passes (0 none, 1 low,
                          2 high), drop shadow, reverse, mask only
     keyType (38)         one of the key types below
     garbageMatte (40)    four corners in the 117 x 87 reference frame
     keyData (141)        file id of the still of the image and difference
                          mattes: 0 none, -1 the matte buffer is already filled
     keyOption (158)      key bypass: the source is copied over the destination
   Pictures are 32-bit PPix buffers; the mask holds one byte per pixel of the
   destination, its lines in the destination's storage order (bottom line
   first). Large pictures are split into bands over the worker threads; the
   results do not depend on the number of threads. */
#ifndef LUMACORE_KEYS_H
#define LUMACORE_KEYS_H

#include "lumacore/ppix.h"
#include "lumacore/tracks.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Key types (the item's keyType). */
enum {
  kKeyNone = 0,
  kKeyChroma = 1,
  kKeyRGBDifference = 2,
  kKeyLuminance = 3,
  kKeyAlphaChannel = 4,
  kKeyBlackAlphaMatte = 5,
  kKeyWhiteAlphaMatte = 6,
  kKeyImageMatte = 7,
  kKeyDifferenceMatte = 8,
  kKeyBlueScreen = 9,
  kKeyGreenScreen = 10,
  kKeyMultiply = 11,
  kKeyScreen = 12,
  kKeyTrackMatte = 13,
  kKeyNonRed = 14,
  kKeyTypeCount = 15
};

/* The key's name as shown to the user ("None", "Chroma", ...); "" for a
   value that is no key type. */
LUMA_API const char *GetKeyTypeName(int16_t keyType);
/* The labels of the settings' sliders. */
#define LUMA_KEY_SLIDER_LABELS "Color\rSimilarity = \bBlend = \fThreshold = \tCutoff ="

/* The mask tag of a pixel the key drew wholly or partly. */
enum { kKeyMaskTag = 31 };

/* Lays src onto dst through the item's key. matte: the matte picture of the
   image, difference and track mattes (they draw nothing without it), or 0.
   mask: width x height bytes of the destination that the drop shadow and
   the smoothing work through (the key uses its own when 0). opacity:
   0 ... 65535. Only the top-left area common to the pictures is keyed. */
LUMA_API void DoImageKey(PPix src, PPix dst, PPix matte, uint8_t *mask, int32_t opacity, const TrackItem *item);

/* The compositing pass of the alpha keys. Each source pixel's alpha k picks
   the pair (level, inverse) = table[k]; the rule of the mode lays the pixel
   onto the destination pixel at the same place. rowBytes steps both
   buffers from line to line. */
enum {
  kImposeStraight = 97,    /* and any value that is none of the two below */
  kImposeBlackMatte = 98,  /* colours premultiplied with black */
  kImposeWhiteMatte = 119  /* colours premultiplied with white */
};
typedef struct ImposeLevel {
  uint8_t level;   /* how much of the source: 0 none, 255 all */
  uint8_t inverse; /* 255 - level in the tables the keys build */
} ImposeLevel;
LUMA_STATIC_ASSERT(sizeof(ImposeLevel) == 2, "an alpha table entry is two bytes");

LUMA_API void DoNewImpose(int32_t mode, const void *src, void *dst, int32_t rowBytes, int32_t width, int32_t lines,
                          const ImposeLevel table[256]);
/* DoNewImpose with kImposeWhiteMatte. */
LUMA_API void WhiteImpose(const void *src, void *dst, int32_t rowBytes, int32_t width, int32_t lines,
                          const ImposeLevel table[256]);

/* The table of 8-bit products of global slot 70: [a * 256 + b] = a * b / 256,
   truncated. Built at start-up (made here when it is missing); 0 without
   memory. */
LUMA_API const uint8_t *GetMultiplyTable(void);

LUMA_EXTERN_C_END

#endif
