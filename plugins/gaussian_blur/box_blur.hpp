// The gaussian blur: three box blurs across and three down, whose
// succession has the standard deviation of the radius (each box adds
// (w^2 - 1) / 12 to the variance, so three boxes of widths near
// sqrt(4 sigma^2 + 1) give sigma^2; the widths are the odd ones that come
// closest). Every byte of a pixel, alpha too, is blurred on its own;
// pixels beyond the picture's edges repeat the edge. Each box pass rounds:
// (sum + w / 2) / w, exactly. The sums of a box of at most 255 bytes fit
// 16 bits, so the passes run in 16-bit lanes.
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

// (sum + radius) / (2 x radius + 1) for a radius of 1 ... 127 and every sum
// of up to 2 x radius + 1 bytes, in 16-bit lanes: a multiply keeping the
// high half, a shift, and one step of correction.
class BoxDivider {
 public:
  explicit BoxDivider(int32_t radius);
  uint16_t operator()(uint16_t sum) const {
    const auto n = static_cast<uint16_t>(sum + half_);
    const auto q = static_cast<uint16_t>(static_cast<uint16_t>((uint32_t{n} * multiplier_) >> 16) >> shift_);
    const auto r = static_cast<uint16_t>(n - q * width_);
    return static_cast<uint16_t>(q + (r >= width_ ? 1 : 0));
  }

  uint16_t width() const { return width_; }
  uint16_t half() const { return half_; }
  uint16_t shift() const { return shift_; }
  uint16_t multiplier() const { return multiplier_; }

 private:
  uint16_t width_;
  uint16_t half_;
  uint16_t shift_;       // floor(log2(width))
  uint16_t multiplier_;  // 2^(16 + shift) / width, below 2^16
};

// One step of a box down a picture, over `bytes` bytes of a line: out gets
// each running sum divided, then the sums take the entering line's bytes
// and give back the leaving line's. boxStep runs 16 bytes at a time in the
// processor's vector registers; boxStepPlain is its reference.
void boxStep(const uint8_t *entering, const uint8_t *leaving, uint8_t *out, uint16_t *sums, int32_t bytes,
             const BoxDivider &divide);
void boxStepPlain(const uint8_t *entering, const uint8_t *leaving, uint8_t *out, uint16_t *sums, int32_t bytes,
                  const BoxDivider &divide);

// One picture as the passes walk it: 32-bit pixels, line y at
// base + (height - 1 - y) x stride words (stored bottom-up, as PPix).
struct Plane {
  uint32_t *base;
  ptrdiff_t stride;
  int32_t width;
  int32_t height;
  uint32_t *row(int32_t y) const { return base + stride * (height - 1 - y); }
};

// One box down lines [first, end) of out from the lines of in (of one
// size); sums holds 4 x width values of the caller's. The boxes across run
// as boxes down a transposed picture.
void boxColumns(const Plane &in, const Plane &out, int32_t first, int32_t end, int32_t radius, uint16_t *sums);
// Lines [first, end) of out (as wide as in is high) from the columns of in,
// four by four pixels in vector registers; transposePlain moves them one
// by one, as the reference.
void transpose(const Plane &in, const Plane &out, int32_t first, int32_t end);
void transposePlain(const Plane &in, const Plane &out, int32_t first, int32_t end);

// Words of scratch blurPicture needs for a picture of this size.
size_t scratchWords(int32_t width, int32_t height);

// Blurs source into destination (of one size) with the boxes, in bands over
// the worker threads; scratch holds scratchWords words.
void blurPicture(const Plane &source, const Plane &destination, const std::array<int32_t, 3> &radii, uint32_t *scratch);

}  // namespace blur
