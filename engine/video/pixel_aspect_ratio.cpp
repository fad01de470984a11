// Packing, reading and scaling by pixel aspect ratios.
#include "engine/video/pixel_aspect_ratio.hpp"

#include <algorithm>
#include <cmath>
#include <limits>


namespace luma::aspect {
namespace {

constexpr double kLargestWhole = std::numeric_limits<uint32_t>::max();

bool isWhole(double value) { return std::floor(value) == value && value <= kLargestWhole; }

int32_t saturate32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// width * multiplier / divisor, truncated toward zero; unset and square
// ratios, and a ratio with a zero half (which would divide by zero one way
// or give a zero width the other), leave the width alone.
int32_t scaleWidth(uint32_t ratio, int32_t width, bool inverse) {
  const uint32_t n = numeratorOf(ratio), d = denominatorOf(ratio);
  if (isUnset(ratio) || ratio == kSquare || n == 0 || d == 0) return width;
  const int64_t product = static_cast<int64_t>(width) * (inverse ? d : n);
  return saturate32(product / (inverse ? n : d));
}

}  // namespace

uint32_t packRatio(double numerator, double denominator) {
  if (!std::isfinite(numerator) || !std::isfinite(denominator) || numerator <= 0 || denominator < 0) return kSquare;
  if (denominator == 0) denominator = 1;
  const double r = numerator / denominator;
  if (r > 10 || r < 0.1) return kSquare;
  if (isWhole(numerator) && isWhole(denominator)) {
    auto n = static_cast<uint32_t>(numerator), d = static_cast<uint32_t>(denominator);
    while (n > 0xFFFFu || d > 0xFFFFu) {
      n >>= 1;
      d >>= 1;
    }
    // Halving drops both low bits and can carry a ratio near a bound past
    // it (9999949/999995 becomes 39062/3906, above 10): such a fraction takes
    // the real form, which never leaves the range the real ratio is in.
    const double halved = static_cast<double>(n) / d;
    if (d != 0 && halved <= 10 && halved >= 0.1) return n << 16 | d;
  }
  if (r == 1) return kSquare;
  // Spread over the 16-bit range: the larger half near 65535, the smaller
  // one truncated, so that the packed fraction never exceeds the real one.
  uint32_t high, low;
  if (r > 1) {
    low = static_cast<uint32_t>(65535 / r);
    high = static_cast<uint32_t>(r * low);
  } else {
    high = static_cast<uint32_t>(r * 65535);
    low = static_cast<uint32_t>(high / r);
  }
  return std::min(high, 0xFFFFu) << 16 | std::min(low, 0xFFFFu);
}

bool equivalentRatios(uint32_t a, uint32_t b) {
  if (isUnset(a) || isUnset(b)) return true;
  // The halves are 16 bits, so the products fit 32 bits.
  return numeratorOf(a) * denominatorOf(b) == numeratorOf(b) * denominatorOf(a);
}

uint32_t resolveRatio(uint32_t ratio, uint32_t fallback) {
  if (!isUnset(ratio)) return ratio;
  return isUnset(fallback) ? kSquare : fallback;
}

Fraction fractionOf(uint32_t ratio, uint32_t fallback) {
  const uint32_t resolved = resolveRatio(ratio, fallback);
  const uint32_t n = numeratorOf(resolved), d = denominatorOf(resolved);
  if (n == d || n == 0 || d == 0) return {};
  return {n, d};
}

}  // namespace luma::aspect

using namespace luma::aspect;

extern "C" {

LUMA_API int16_t ScGetPixelAspectRatio(uint32_t ratio, uint32_t fallback, uint32_t *numerator,
                                       uint32_t *denominator) {
  const Fraction f = fractionOf(ratio, fallback);
  if (numerator) *numerator = f.numerator;
  if (denominator) *denominator = f.denominator;
  return f.square() ? 0 : 1;
}

LUMA_API double ScGetPixelAspectRatioF(uint32_t ratio, uint32_t fallback) {
  const Fraction f = fractionOf(ratio, fallback);
  return static_cast<double>(f.numerator) / f.denominator;
}

LUMA_API int32_t ScPixelWidthScale(uint32_t ratio, int32_t width) { return scaleWidth(ratio, width, false); }

LUMA_API int32_t ScPixelWidthUnscale(uint32_t ratio, int32_t width) { return scaleWidth(ratio, width, true); }

LUMA_API int16_t ScPixelRectScale(uint32_t ratio, LRect *rect) {
  if (!rect) return 0;
  const int64_t width = static_cast<int64_t>(rect->right) - rect->left;
  const int32_t scaled = ScPixelWidthScale(ratio, saturate32(width));
  const int32_t right = saturate32(static_cast<int64_t>(rect->left) + scaled);
  if (right == rect->right) return 0;
  rect->right = right;
  return 1;
}

}  // extern "C"
