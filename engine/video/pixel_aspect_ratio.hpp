// Packed pixel aspect ratios: making one from a fraction, reading its halves
// and comparing two.
#pragma once

#include <cstdint>

#include "lumacore/pixel_aspect.h"

namespace luma::aspect {

constexpr uint32_t kSquare = kSquarePixelAspect;

constexpr uint32_t numeratorOf(uint32_t ratio) { return ratio >> 16; }
constexpr uint32_t denominatorOf(uint32_t ratio) { return ratio & 0xFFFFu; }
// 0 and 1 are "not set".
constexpr bool isUnset(uint32_t ratio) { return ratio <= 1; }

// Packs numerator / denominator. Whole numbers keep their fraction (halved
// together until both fit 16 bits, unless that leaves 0.1 ... 10); other
// values are spread over the 16-bit range. A zero denominator counts as 1; a zero numerator, a ratio above 10
// or below 0.1, and values that are negative or not finite give square.
uint32_t packRatio(double numerator, double denominator);

// Either is unset, or both describe the same fraction.
bool equivalentRatios(uint32_t a, uint32_t b);

// The ratio a caller means: unset is replaced by the fall-back, and an unset
// fall-back by square.
uint32_t resolveRatio(uint32_t ratio, uint32_t fallback);

// The halves as a fraction: equal halves or a zero half are square (1/1).
struct Fraction {
  uint32_t numerator = 1;
  uint32_t denominator = 1;
  bool square() const { return numerator == denominator; }
};
Fraction fractionOf(uint32_t ratio, uint32_t fallback);

// The text of ScGetPixelAspectRatioStr, without its result.
void formatRatio(uint32_t ratio, uint32_t fallback, char (&text)[kPixelAspectStrBytes]);

}  // namespace luma::aspect
