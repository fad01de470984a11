// A pixel aspect ratio as a number for the user.
#include <cstring>

#include "engine/video/pixel_aspect_ratio.hpp"
#include "lumacore/timecode.h"

namespace luma::aspect {

void formatRatio(uint32_t ratio, uint32_t fallback, char (&text)[kPixelAspectStrBytes]) {
  const Fraction f = fractionOf(ratio, fallback);
  if (f.square()) {
    std::strcpy(text, "1.0");
    return;
  }
  // Halves of at most 65535 print in far fewer bytes than the text holds.
  ScFloatToStr(static_cast<double>(f.numerator) / f.denominator, text, 3);
}

}  // namespace luma::aspect

extern "C" LUMA_API int16_t ScGetPixelAspectRatioStr(uint32_t ratio, uint32_t fallback, char *text) {
  using namespace luma::aspect;
  char formatted[kPixelAspectStrBytes];
  formatRatio(ratio, fallback, formatted);
  if (text) std::memcpy(text, formatted, std::strlen(formatted) + 1);
  return fractionOf(ratio, fallback).square() ? 0 : 1;
}
