/*
 * Runs the gaussian as box passes that only ever go down a picture. blurPicture turns the source
 * over into scratch, runs three boxes down it, turns the result back and runs three more boxes
 * down into the destination, with each pass cut into line bands. boxColumns primes a band's
 * running sums with the window around its last line. boxStep then writes each line's rounded means
 * and slides the window up one line, and BoxDivider gives the rounded quotient without a division.
 * boxStep and transpose each have an SSE2 path over whole vector blocks that hands the leftover
 * bytes or lines to the plain versions.
 */
#include "gaussian_blur/box_blur.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lumacore/worker_bands.hpp"
#include "lumacore/worker_threads.h"

namespace blur {
namespace {

// The number of successive boxes each way: boxRadii shares the variance among this many widths,
// and blurPicture runs this many passes in each direction.
constexpr int kBoxes = 3;

}  // namespace

// For radius 2: width 5, shift 2 (bit_width(5) is 3), multiplier 2^18 / 5 = 52428. A sum of 12
// gives n = 14, (14 x 52428) >> 16 = 11, >> 2 = 2, and a remainder of 4, below 5, so 2, the
// rounded 12 / 5. For radius 0, boxColumns copies lines before any divider is built.
BoxDivider::BoxDivider(int32_t radius)
    : width_(static_cast<uint16_t>(2 * radius + 1)),
      half_(static_cast<uint16_t>(radius)),
      shift_(static_cast<uint16_t>(std::bit_width(static_cast<uint32_t>(2 * radius + 1)) - 1)),
      multiplier_(static_cast<uint16_t>((uint32_t{1} << (16 + shift_)) / width_)) {}

std::array<int32_t, 3> boxRadii(double sigma) {
  if (!(sigma > 0)) return {0, 0, 0};
  sigma = std::min(sigma, kMaxRadius);
  const double variance12 = 12.0 * sigma * sigma;
  int32_t lower = static_cast<int32_t>(std::floor(std::sqrt(variance12 / kBoxes + 1.0)));
  if (lower % 2 == 0) --lower;
  const int32_t upper = lower + 2;
  // How many boxes take the lower width so that the variances add up best.
  const double ideal = (variance12 - kBoxes * lower * lower - 4.0 * kBoxes * lower - 3.0 * kBoxes) / (-4.0 * lower - 4.0);
  // For sigma 2: 12 sigma^2 = 48, lower = floor(sqrt(17)) = 4, made odd to 3, and upper is 5. Then
  // ideal = (48 - 27 - 36 - 9) / -16 = 1.5, and lround gives 2, so the widths are 3, 3, 5 and the
  // radii {1, 1, 2}.
  const int32_t lowerCount = std::clamp(static_cast<int32_t>(std::lround(ideal)), 0, kBoxes);
  std::array<int32_t, 3> radii{};
  for (int i = 0; i < kBoxes; ++i) radii[i] = (i < lowerCount ? lower : upper) / 2;
  return radii;
}

void boxColumns(const Plane &in, const Plane &out, int32_t first, int32_t end, int32_t radius, uint16_t *sums) {
  const int32_t bytes = 4 * in.width, last = in.height - 1;
  // Lines above the first or below the last clamp to the edge line, so the border repeats into the
  // window.
  const auto line = [&](int32_t y) { return reinterpret_cast<const uint8_t *>(in.row(std::clamp(y, 0, last))); };
  if (radius == 0) {
    for (int32_t y = end - 1; y >= first; --y) std::memcpy(out.row(y), in.row(y), static_cast<size_t>(bytes));
    return;
  }
  const BoxDivider divide(radius);
  // Lines are stored bottom-up: the window walks from the band's last line
  // up, so that memory is read in rising addresses.
  std::fill(sums, sums + bytes, uint16_t{0});
  // Primes the window centred on the band's last line, end - 1 - radius ... end - 1 + radius. Each
  // band primes its own, so bands need only their own sums area.
  for (int32_t k = -radius; k <= radius; ++k) {
    const uint8_t *bytesIn = line(end - 1 + k);
    for (int32_t i = 0; i < bytes; ++i) sums[i] = static_cast<uint16_t>(sums[i] + bytesIn[i]);
  }
  // As y falls, line y - radius - 1 joins the window and line y + radius leaves it. Line y is
  // written from the sums as they stood before that update.
  for (int32_t y = end - 1; y >= first; --y)
    boxStep(line(y - radius - 1), line(y + radius), reinterpret_cast<uint8_t *>(out.row(y)), sums, bytes, divide);
}

void boxStepPlain(const uint8_t *entering, const uint8_t *leaving, uint8_t *out, uint16_t *sums, int32_t bytes,
                  const BoxDivider &divide) {
  for (int32_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<uint8_t>(divide(sums[i]));
    sums[i] = static_cast<uint16_t>(sums[i] + entering[i] - leaving[i]);
  }
}

#if defined(__SSE2__)

void boxStep(const uint8_t *entering, const uint8_t *leaving, uint8_t *out, uint16_t *sums, int32_t bytes,
             const BoxDivider &divide) {
  const __m128i half = _mm_set1_epi16(static_cast<int16_t>(divide.half()));
  const __m128i multiplier = _mm_set1_epi16(static_cast<int16_t>(divide.multiplier()));
  const __m128i width = _mm_set1_epi16(static_cast<int16_t>(divide.width()));
  const __m128i belowWidth = _mm_set1_epi16(static_cast<int16_t>(divide.width() - 1));
  const __m128i shift = _mm_cvtsi32_si128(divide.shift());
  const __m128i zero = _mm_setzero_si128();
  // Quotients of 8 sums: the high half of the product, shifted, and one
  // more where the remainder (below 2 x width, so positive as a signed
  // 16-bit value) still reaches the width.
  const auto quotients = [&](__m128i sum) {
    const __m128i n = _mm_add_epi16(sum, half);
    const __m128i q = _mm_srl_epi16(_mm_mulhi_epu16(n, multiplier), shift);
    const __m128i r = _mm_sub_epi16(n, _mm_mullo_epi16(q, width));
    return _mm_sub_epi16(q, _mm_cmpgt_epi16(r, belowWidth));
  };
  int32_t i = 0;
  // Each round takes 16 bytes: their sums fill two registers, low with the first 8 and high with
  // the next 8, and packus joins the 16 quotients (none above 255). A picture 5 pixels wide has 20
  // bytes: one round, then 4 bytes for boxStepPlain.
  for (; i + 16 <= bytes; i += 16) {
    auto *sumsAt = reinterpret_cast<__m128i *>(sums + i);
    const __m128i low = _mm_loadu_si128(sumsAt), high = _mm_loadu_si128(sumsAt + 1);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(quotients(low), quotients(high)));
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(entering + i));
    const __m128i gone = _mm_loadu_si128(reinterpret_cast<const __m128i *>(leaving + i));
    _mm_storeu_si128(sumsAt, _mm_sub_epi16(_mm_add_epi16(low, _mm_unpacklo_epi8(in, zero)), _mm_unpacklo_epi8(gone, zero)));
    _mm_storeu_si128(sumsAt + 1,
                     _mm_sub_epi16(_mm_add_epi16(high, _mm_unpackhi_epi8(in, zero)), _mm_unpackhi_epi8(gone, zero)));
  }
  boxStepPlain(entering + i, leaving + i, out + i, sums + i, bytes - i, divide);
}

#else

void boxStep(const uint8_t *entering, const uint8_t *leaving, uint8_t *out, uint16_t *sums, int32_t bytes,
             const BoxDivider &divide) {
  boxStepPlain(entering, leaving, out, sums, bytes, divide);
}

#endif

void transposePlain(const Plane &in, const Plane &out, int32_t first, int32_t end) {
  for (int32_t y = first; y < end; ++y) {
    uint32_t *to = out.row(y);
    for (int32_t x = 0; x < out.width; ++x) to[x] = in.row(x)[y];
  }
}

void transpose(const Plane &in, const Plane &out, int32_t first, int32_t end) {
  int32_t top = first;
#if defined(__SSE2__)
  // Blocks of 4 x 4 pixels turned over in registers, a band of 16 lines
  // at a time: each group of 4 lines read gives whole cache lines of 64
  // bytes to the band, and the band's 16 lines are written side by side.
  constexpr int32_t kBand = 16;
  const auto block = [&](int32_t y, int32_t x) {
    __m128i r[4];
    for (int k = 0; k < 4; ++k) r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in.row(x + k) + y));
    const __m128i t0 = _mm_unpacklo_epi32(r[0], r[1]), t1 = _mm_unpacklo_epi32(r[2], r[3]);
    const __m128i t2 = _mm_unpackhi_epi32(r[0], r[1]), t3 = _mm_unpackhi_epi32(r[2], r[3]);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out.row(y) + x), _mm_unpacklo_epi64(t0, t1));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out.row(y + 1) + x), _mm_unpackhi_epi64(t0, t1));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out.row(y + 2) + x), _mm_unpacklo_epi64(t2, t3));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out.row(y + 3) + x), _mm_unpackhi_epi64(t2, t3));
  };
  const int32_t wholeWidth = out.width - out.width % 4;
  const int32_t blockEnd = end - (end - first) % 4;
  for (; top < blockEnd; top += kBand) {
    const int32_t bandEnd = std::min(top + kBand, blockEnd);
    for (int32_t x = 0; x < wholeWidth; x += 4)
      for (int32_t y = top; y < bandEnd; y += 4) block(y, x);
    for (int32_t y = top; y < bandEnd; ++y)
      for (int32_t x = wholeWidth; x < out.width; ++x) out.row(y)[x] = in.row(x)[y];
  }
  // top, stepped by 16, can pass blockEnd, so the plain tail restarts there. Without SSE2, top
  // stays at first and transposePlain moves every line.
  top = blockEnd;
#endif
  transposePlain(in, out, top, end);
}

size_t scratchWords(int32_t width, int32_t height) {
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Two pictures, then each band's sums: 4 x the longer side, 16-bit each.
  return 2 * pixels + size_t{kMaxWorkerProcessors} * 2 * static_cast<size_t>(std::max(width, height));
}

void blurPicture(const Plane &source, const Plane &destination, const std::array<int32_t, 3> &radii, uint32_t *scratch) {
  const int32_t width = destination.width, height = destination.height;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Each band's area holds 4 x the longer side, enough for the lines of both the across planes
  // (height pixels wide) and the down planes (width pixels wide).
  auto *sums = reinterpret_cast<uint16_t *>(scratch + 2 * pixels);
  const size_t bandSums = 4 * static_cast<size_t>(std::max(width, height));
  // Three boxes down `from`, each pass reading the whole picture the pass
  // before made, through `spare`, into `to`.
  const auto boxesDown = [&](const Plane &from, const Plane &spare, const Plane &to) {
    // Pass 0 goes from `from` to `spare`, pass 1 from `spare` back to `from`, and pass 2 from
    // `from` to `to`, so `from` is overwritten on the way. The window reaches radius lines past a
    // band, so the next pass must not start early.
    const Plane *steps[4] = {&from, &spare, &from, &to};
    for (int pass = 0; pass < kBoxes; ++pass) {
      lumacore::forEachBand(to.height, to.width, [&](int32_t band, int32_t first, int32_t end) {
        boxColumns(*steps[pass], *steps[pass + 1], first, end, radii[pass], sums + static_cast<size_t>(band) * bandSums);
      });
    }
  };
  const auto transposed = [&](const Plane &from, const Plane &to) {
    lumacore::forEachBand(to.height, to.width, [&](int32_t, int32_t first, int32_t end) { transpose(from, to, first, end); });
  };
  // Across as down the transposed picture, then back, then down.
  const Plane across1{scratch, height, height, width}, across2{scratch + pixels, height, height, width};
  const Plane down1{scratch, width, width, height}, down2{scratch + pixels, width, width, height};
  // across2 ends up holding the blurred turned-over picture. down1 then reuses across1's buffer,
  // which is no longer needed, and the source is only ever read.
  transposed(source, across1);
  boxesDown(across1, across2, across2);
  transposed(across2, down1);
  boxesDown(down1, down2, destination);
}

}  // namespace blur
