// The gaussian blur: three box blurs across and three down, whose
// succession has the standard deviation of the radius (each box adds
// (w^2 - 1) / 12 to the variance, so three boxes of widths near
// sqrt(4 sigma^2 + 1) give sigma^2; the widths are the odd ones that come
// closest). Every byte of a pixel, alpha too, is blurred on its own;
// pixels beyond the picture's edges repeat the edge. Each box pass rounds:
// (sum + w / 2) / w, exactly, in 32-bit lanes through a reciprocal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace blur {

// The parameter block: 8 bytes, little-endian.
struct Settings {
  int32_t version = 1;
  uint32_t radius = 2 << 16;  // standard deviation in pixels, unsigned 16.16
};
static_assert(sizeof(Settings) == 8, "the gaussian blur block");

inline constexpr double kMaxRadius = 100.0;

// The radii (half widths) of the three boxes for a standard deviation in
// pixels, held to 0 ... kMaxRadius; all 0 for no blur.
std::array<int32_t, 3> boxRadii(double sigma);

// (n + radius) / (2 x radius + 1) for n up to 255 x (2 x radius + 1) +
// radius, through the 24-bit reciprocal the passes use; exact for radii up
// to 127.
struct BoxDivider {
  explicit BoxDivider(int32_t radius)
      : half(static_cast<uint32_t>(radius)),
        reciprocal(((1u << 24) + 2 * static_cast<uint32_t>(radius)) / (2 * static_cast<uint32_t>(radius) + 1)) {}
  uint32_t operator()(uint32_t sum) const { return ((sum + half) * reciprocal) >> 24; }
  uint32_t half;
  uint32_t reciprocal;
};

// One picture as the passes walk it: 32-bit pixels, line y at
// base + (height - 1 - y) x stride words (stored bottom-up, as PPix).
struct Plane {
  uint32_t *base;
  ptrdiff_t stride;
  int32_t width;
  int32_t height;
  uint32_t *row(int32_t y) const { return base + stride * (height - 1 - y); }
};

// One box across a row of width pixels.
void boxRow(const uint32_t *in, uint32_t *out, int32_t width, int32_t radius);
// One box down lines [first, end) of out from the lines of in; sums holds
// 4 x width words of the caller's.
void boxColumns(const Plane &in, const Plane &out, int32_t first, int32_t end, int32_t radius, uint32_t *sums);

// Words of scratch blurPicture needs for a picture of this size.
size_t scratchWords(int32_t width, int32_t height);

// Blurs source into destination (of one size) with the boxes, in bands over
// the worker threads; scratch holds scratchWords words.
void blurPicture(const Plane &source, const Plane &destination, const std::array<int32_t, 3> &radii, uint32_t *scratch);

}  // namespace blur
