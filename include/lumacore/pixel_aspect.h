/* Pixel aspect ratios and broadcast-legal colours.

   A pixel aspect ratio is packed in 32 bits: the pixel's width (numerator) in
   the high 16 bits, its height (denominator) in the low 16 bits. 0x00010001
   is square; 0 and 1 mean "not set". A ratio is not reduced (648/720 stays
   648/720): two ratios are equivalent when either is 0 or 1, or when their
   cross products are equal.

   Ratios come from rules: built-in ones, the user's file "Interpretation
   Rules.txt" in the plug-ins folder and the engine's 'TEXT' 3090 resource.
   Each line of a rule text reads

     width,height=numerator/denominator
     width,height=numerator/denominator/"description"

   A frame of that size gets the ratio (the first rule for a size wins), and a
   description makes the ratio a choice in the pixel aspect list. Lines that
   start with '#' are comments.

   Slots: 395 display correction (ScCalcMovieRect widens frames to square
   pixels when non-zero), 396 processing correction of filters and
   transitions (negative off, positive on by default), 397 the ratio of the
   output being rendered (square outside a compile).

   Not thread-safe: the lists are built and read on the main thread. */
#ifndef LUMACORE_PIXEL_ASPECT_H
#define LUMACORE_PIXEL_ASPECT_H

#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/ppix.h"
#include "lumacore/regions.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

enum {
  kSquarePixelAspect = 0x00010001,
  /* Bytes a ScGetPixelAspectRatioStr text needs, zero included. */
  kPixelAspectStrBytes = 32
};

/* The pixel aspect record of a file's media information (FileInfoRec at
   offset 54). Packed, 8 bytes. */
#pragma pack(push, 1)
typedef struct PixelAspectRec {
  uint32_t current;   /* the ratio in use; the user's reinterpretation changes it */
  uint32_t described; /* the ratio the file had when it was described */
} PixelAspectRec;
#pragma pack(pop)

LUMA_STATIC_ASSERT(sizeof(PixelAspectRec) == 8, "PixelAspectRec is 8 bytes");
LUMA_STATIC_ASSERT(offsetof(PixelAspectRec, current) == 0 && offsetof(PixelAspectRec, described) == 4,
                   "current at 0, described at 4");
LUMA_STATIC_ASSERT(sizeof(((FileInfoRec *)0)->pixelAspect) == sizeof(PixelAspectRec),
                   "the media information holds one record");

/* ---- Ratios ------------------------------------------------------------ */

/* Reads slots 395 and 396 from the configuration file, sets slot 397 square
   and builds the rule and description lists. 0, or -1 without memory. */
LUMA_API int16_t ScPixelAspectRatioInit(void);

/* Fills the record (when given) with the ratio numerator/denominator, both
   fields alike. When either is 0 and the information is given, the first
   rule for the information's frame size supplies them; with no ratio at all
   the record is square. Always 0. */
LUMA_API int16_t ScInitPixelAspectRec(PixelAspectRec *record, const FileInfoRec *info, uint32_t numerator,
                                      uint32_t denominator);
/* The record's current ratio when the user changed it, else 0 (also for
   null). */
LUMA_API uint32_t ScGetPixelAspectRatioForFile(const PixelAspectRec *record);

/* The ratio as a fraction. A ratio of 0 or 1 is replaced by the fall-back
   (square when that is 0 or 1 too). Equal halves or a zero half give 1/1.
   1 when the pixels are not square, else 0. Either out pointer may be null. */
LUMA_API int16_t ScGetPixelAspectRatio(uint32_t ratio, uint32_t fallback, uint32_t *numerator,
                                       uint32_t *denominator);
LUMA_API double ScGetPixelAspectRatioF(uint32_t ratio, uint32_t fallback);
/* The ratio as a number with 3 decimals ("1.0" when exactly square), into
   text of kPixelAspectStrBytes bytes when given. Result as above. */
LUMA_API int16_t ScGetPixelAspectRatioStr(uint32_t ratio, uint32_t fallback, char *text);
/* The description of the first equivalent entry of the list, else the
   number; at most `length` bytes written, always ended by a zero byte when
   length > 0. Result as above. */
LUMA_API int16_t ScGetPixelAspectRatioDesc(uint32_t ratio, uint32_t fallback, char *text, int32_t length);

/* Stored width to square-pixel width: width * numerator / denominator, the
   quotient truncated toward zero and held within 32 bits. 0, 1, square
   ratios and ratios with a zero half leave the width alone. Unscale is the
   inverse. */
LUMA_API int32_t ScPixelWidthScale(uint32_t ratio, int32_t width);
LUMA_API int32_t ScPixelWidthUnscale(uint32_t ratio, int32_t width);
/* Moves the right edge to left + the scaled width: 1 when it changed. */
LUMA_API int16_t ScPixelRectScale(uint32_t ratio, LRect *rect);

/* The rectangle a width x height frame of that ratio takes in the bounds
   (null: no bounds). Widened to square pixels when slot 395 is set; with
   wholeSteps the largest of 4x, 2x, 1x, 1/2x ... that fits, otherwise
   shrunk to fit keeping its shape; placed at (0, 0), or centred in the
   bounds with centre. An empty bounds or frame gives (0, 0, 0, 0). */
LUMA_API void ScCalcMovieRect(const LRect *bounds, int32_t width, int32_t height, uint32_t ratio, Boolean centre,
                              Boolean wholeSteps, LRect *out);

/* ---- Per clip ---------------------------------------------------------- */

/* The current ratio of the clip's file; 0 when the clip or file is unknown. */
LUMA_API uint32_t GetPixelAspectRatio(int32_t clipID);
/* Stores the current ratio of the clip's file and returns the previous one;
   0 and nothing stored when the clip or file is unknown. */
LUMA_API uint32_t SetPixelAspectRatio(int32_t clipID, uint32_t ratio);
/* Dialog 7900: the user picks a ratio for the clip's file from the list of
   descriptions. The dialog's result (1 OK: the ratio is stored, 2 cancel);
   0 for an unknown clip or file. */
LUMA_API int16_t AskPixelAspectRatio(int32_t clipID);

/* The pixel aspect list control (item `item` of a dialog): one entry per
   description, each holding its ratio; entry 0 and the entries equivalent to
   `current` are selected. A current ratio with no equivalent description
   gets one of its own, kept for the rest of the process. The number of
   entries, 0 when the control cannot be filled. */
LUMA_API int32_t ScPARUIInitList(WindowRef dialog, int16_t item, uint32_t current);
/* The ratio of the control's selected entry; 0 when none is selected. */
LUMA_API uint32_t ScPARUIPARFromItem(WindowRef listControl);

/* ---- Legal colours ----------------------------------------------------- */

/* Colours are colour references 0x00BBGGRR. */
enum { kVideoStandardNTSC = 1, kVideoStandardPAL = 2 };
enum { kLegalizeScaleSignal = 1, kLegalizeReduceSaturation = 2 };

/* Tests the colour against the standard (1 NTSC, any other value PAL) with
   the level limit in IRE, and corrects an illegal one: method 1 scales the
   whole signal, method 2 reduces the saturation only. *illegal (when given)
   is 1 for an illegal colour. 1, or 0 for an illegal colour and an unknown
   method (the colour is then returned unchanged), and for a limit that is
   not a number. A legal colour is returned unchanged. A correction always
   changes an illegal colour, so that correcting again and again ends at a
   legal one. */
LUMA_API int16_t LegalizeScColor(uint32_t color, uint32_t *out, int16_t standard, double limit, int16_t method,
                                 Boolean *illegal);
/* 1 legal, 0 illegal at the limit of 110 IRE. */
LUMA_API int16_t IsLegalNTSCColor(uint32_t color);
LUMA_API int16_t IsLegalPALColor(uint32_t color);
/* PAL when the current video time base is 25/1 or 2500/100, else NTSC. */
LUMA_API int16_t IsScColorLegalForProject(uint32_t color);
/* The illegal flag; *out the colour corrected by method 1 at 110 IRE. Call
   it again on the result until it reports 0 (at most 51 times). */
LUMA_API Boolean LegalizeScColorForProject(uint32_t color, uint32_t *out);

/* ---- Video output ------------------------------------------------------ */

/* Shows a picture on the external video output (the first window of kind
   'COMP'), fitted into its output size keeping its shape, on black. Lines
   are taken in their order, `rowBytes` apart; mode 1 takes the 32-bit
   pixels as they are, any other mode reverses each pixel's bytes. 0 when
   shown or without such a window; the window's width when it is not above
   0 (held within 16 bits); -50 for a missing or empty picture; -108 when
   the buffers cannot be made. */
LUMA_API int16_t VideoOutPixels(const void *pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t mode);
LUMA_API int16_t VideoOutPPix(PPix pix);

LUMA_EXTERN_C_END

#endif
