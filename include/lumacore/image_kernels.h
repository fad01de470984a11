/* Whole-picture kernels: gamma correction, the 3 x 3 median, the 3 x 3
   convolutions (blur, gaussian and any kernel of the utility record's
   convolution entry) and the blur of an 8-bit mask. They serve the special
   processing of exports and plug-ins. Pictures are 32-bit PPix buffers
   unless said otherwise; lines are split into bands over the worker
   threads, with the same results for any number of threads. */
#ifndef LUMACORE_IMAGE_KERNELS_H
#define LUMACORE_IMAGE_KERNELS_H

#include "lumacore/plugin_utilities.h"
#include "lumacore/ppix.h"
#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Applies gamma g / 10 to the red, green and blue bytes in place:
   t[i] = (i / 255)^(g / 10) * 255 truncated, held to 0 ... 255. Alpha is
   kept. Returns 0. */
LUMA_API int16_t DoGamma(PPix pix, int32_t g);

/* Each blue, green and red byte becomes the median of the same byte over its
   3 x 3 neighbourhood; alpha is the centre pixel's. The first and last lines
   and the first and last pixel of every line are copied unchanged. The two
   buffers must have the same size; nothing is written otherwise. */
LUMA_API void DoMedian(PPix src, PPix dst);

/* 3 x 3 convolutions of every byte through the utility record's convolution
   entry (the engine's Convolve3x3 when the record has none):
   blur 0 1 0 / 1 2 1 / 0 1 0 divided by 6, gaussian 1 2 1 / 2 5 2 / 1 2 1
   divided by 17. The two buffers must have the same size; nothing is
   written otherwise. */
LUMA_API void DoBlur(PPix src, PPix dst);
LUMA_API void DoGaussian(PPix src, PPix dst);

/* The convolution entry of the utility record. Every byte (blue, green, red
   and alpha alike) from the same byte of its 3 x 3 neighbourhood: the
   weighted sum plus the offset, divided by the divisor (0 and 1 divide
   nothing), held to 0 ... 255. The kernel's first row weighs the line stored
   rowBytes before (the line below in a bottom-up picture); a missing
   neighbour at the ends of a line or the picture is the nearest pixel.
   rowBytes steps both buffers. With global slot 338 set the results are
   those of 16-bit lanes: products and sums wrap in 16 bits and a divisor d
   other than 1 multiplies by 65536 / d (32767 for 2) keeping the upper 16
   bits, the blur and gaussian kernels dividing exactly. Nothing is written
   when scratch memory cannot be had. */
LUMA_API void Convolve3x3(const void *src, void *dst, const ConvolutionKernel *kernel, int32_t rowBytes,
                          int32_t width, int32_t lines);

/* Blurs an 8-bit mask (a ppixNew8 buffer) in place by a radius in pixels,
   horizontally and vertically; with fields set the vertical radius is half.
   Radius 0 leaves the mask unchanged; radii are held to 0 ... 1024. */
LUMA_API void ppixBlurMask(PPix mask, double radius, Boolean fields);

LUMA_EXTERN_C_END

#endif
