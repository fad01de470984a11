// The 3 x 3 convolution of the utility record, DoBlur and DoGaussian.
#include <algorithm>
#include <array>

#include "engine/runtime/kernel_loops.hpp"
#include "engine/video/kernel_lines.hpp"
#include "lumacore/globals.h"
#include "lumacore/image_kernels.h"

namespace luma::video {
namespace {

constexpr ConvolutionKernel kBlur{{0, 1, 0, 1, 2, 1, 0, 1, 0}, 0, 6};
constexpr ConvolutionKernel kGaussian{{1, 2, 1, 2, 5, 2, 1, 2, 1}, 0, 17};
constexpr ConvolutionKernel kEmboss{{2, 0, 0, 0, 0, 0, 0, 0, -2}, 128, 1};

bool sameKernel(const ConvolutionKernel &a, const ConvolutionKernel &b) {
  return std::equal(a.weights, a.weights + 9, b.weights) && a.offset == b.offset && a.divisor == b.divisor;
}

// The blur's and the gaussian's divisions as the 16-bit lanes make them,
// with the upper half of a product: exact for every sum the kernels can
// reach, so both instruction paths share them.
constexpr uint32_t blurDivide(uint32_t sum) { return sum * 10923 >> 16; }
constexpr uint32_t gaussianDivide(uint32_t sum) { return (sum + 1) * 3855 >> 16; }
constexpr bool dividesExactly(uint32_t (*divide)(uint32_t), uint32_t divisor, uint32_t largest) {
  for (uint32_t s = 0; s <= largest; ++s)
    if (divide(s) != s / divisor) return false;
  return true;
}
static_assert(dividesExactly(blurDivide, 6, 6 * 255) && dividesExactly(gaussianDivide, 17, 17 * 255));

// The nine neighbours of byte i of a line, from three padded lines (one
// pixel repeated before and after each line): a[0 ... 8] by the kernel's
// rows.
struct Neighbours {
  const uint8_t *previous, *current, *next;
};

// Copies a line into a padded scratch line: the first and the last pixel
// repeated beyond the ends.
void padLine(const uint8_t *line, uint8_t *padded, size_t bytes) {
  std::memcpy(padded, line, 4);
  std::memcpy(padded + 4, line, bytes);
  std::memcpy(padded + 4 + bytes, line + bytes - 4, 4);
}

template <typename Combine>
void convolveLines(const KernelPicture &pic, Combine combine) {
  const size_t padded = pic.bytes + 8;
  eachKernelLine(pic, 3 * ((padded + 3) / 4),
                 [&](const uint8_t *up, const uint8_t *at, const uint8_t *down, uint8_t *out,
                     std::span<uint32_t> scratch) {
                   auto *p = reinterpret_cast<uint8_t *>(scratch.data());
                   uint8_t *c = p + padded, *n = c + padded;
                   padLine(up, p, pic.bytes);
                   padLine(at, c, pic.bytes);
                   padLine(down, n, pic.bytes);
                   forEachIndex(pic.bytes, [&](size_t i) {
                     out[i] = combine(p[i], p[i + 4], p[i + 8], c[i], c[i + 4], c[i + 8], n[i], n[i + 4], n[i + 8]);
                   });
                 });
}

uint8_t clampByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

void convolveExact(const KernelPicture &pic, const ConvolutionKernel &k) {
  const std::array<int32_t, 9> w{k.weights[0], k.weights[1], k.weights[2], k.weights[3], k.weights[4],
                                 k.weights[5], k.weights[6], k.weights[7], k.weights[8]};
  const int32_t offset = k.offset, divisor = k.divisor;
  const bool divides = divisor != 0 && divisor != 1;
  convolveLines(pic, [&](uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t a5, uint8_t a6,
                         uint8_t a7, uint8_t a8) {
    int32_t s = w[0] * a0 + w[1] * a1 + w[2] * a2 + w[3] * a3 + w[4] * a4 + w[5] * a5 + w[6] * a6 + w[7] * a7 +
                w[8] * a8 + offset;
    if (divides) s /= divisor;
    return clampByte(s);
  });
}

// The results of 16-bit lanes: every product and sum wraps to 16 bits, a
// divisor d other than 1 multiplies by 65536 / d (32767 for 2, which would
// not fit) keeping the product's upper 16 bits, and the result saturates to
// a byte. A divisor of 0 divides nothing, as in the exact path.
void convolveLanes(const KernelPicture &pic, const ConvolutionKernel &k) {
  const std::array<int16_t, 9> w{k.weights[0], k.weights[1], k.weights[2], k.weights[3], k.weights[4],
                                 k.weights[5], k.weights[6], k.weights[7], k.weights[8]};
  const int16_t offset = k.offset;
  const bool divides = k.divisor != 0 && k.divisor != 1;
  const auto multiplier = static_cast<int16_t>(k.divisor == 2 ? 32767 : divides ? 65536 / k.divisor : 0);
  const auto wrap = [](int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); };
  convolveLines(pic, [&](uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t a5, uint8_t a6,
                         uint8_t a7, uint8_t a8) {
    int16_t s = offset;
    const uint8_t a[9] = {a0, a1, a2, a3, a4, a5, a6, a7, a8};
    for (int j = 0; j < 9; ++j) s = wrap(s + wrap(w[j] * a[j]));
    if (divides) s = static_cast<int16_t>(s * multiplier >> 16);
    return clampByte(s);
  });
}

void convolve(KernelPicture pic, const ConvolutionKernel &k) {
  if (!separateSource(pic)) return;
  if (sameKernel(k, kBlur)) {
    convolveLines(pic, [](uint8_t, uint8_t a1, uint8_t, uint8_t a3, uint8_t a4, uint8_t a5, uint8_t, uint8_t a7,
                          uint8_t) { return static_cast<uint8_t>(blurDivide(a1 + a3 + 2u * a4 + a5 + a7)); });
  } else if (sameKernel(k, kGaussian)) {
    convolveLines(pic, [](uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t a5, uint8_t a6,
                          uint8_t a7, uint8_t a8) {
      return static_cast<uint8_t>(gaussianDivide(a0 + a2 + a6 + a8 + 2u * (a1 + a3 + a5 + a7) + 5u * a4));
    });
  } else if (sameKernel(k, kEmboss)) {
    convolveLines(pic, [](uint8_t a0, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t a8) {
      return clampByte(2 * a0 - 2 * a8 + 128);
    });
  } else if (GetAGlobal(kSlotUseMultimediaSet) != 0) {
    convolveLanes(pic, k);
  } else {
    convolveExact(pic, k);
  }
}

// The record's entry when the program has put one there, else the engine's.
void convolveThroughRecord(PPix src, PPix dst, const ConvolutionKernel &k) {
  if (!sameShape(src, dst)) return;
  const PixView s = pixView(src), d = pixView(dst);
  const auto *record = reinterpret_cast<const UtilityRecord *>(GetAGlobal(kSlotUtilityRecord));
  const Convolve3x3Proc entry = record && record->convolve3x3 ? record->convolve3x3 : Convolve3x3;
  entry(s.base, d.base, &k, d.rowBytes, d.width, d.height);
}

}  // namespace
}  // namespace luma::video

extern "C" {

LUMA_API void Convolve3x3(const void *src, void *dst, const ConvolutionKernel *kernel, int32_t rowBytes,
                          int32_t width, int32_t lines) {
  if (!src || !dst || !kernel || width <= 0 || lines <= 0 || int64_t{rowBytes} < int64_t{width} * 4) return;
  luma::video::convolve({static_cast<const uint8_t *>(src), static_cast<uint8_t *>(dst), rowBytes, lines,
                         static_cast<size_t>(width) * 4},
                        *kernel);
}

LUMA_API void DoBlur(PPix src, PPix dst) { luma::video::convolveThroughRecord(src, dst, luma::video::kBlur); }

LUMA_API void DoGaussian(PPix src, PPix dst) {
  luma::video::convolveThroughRecord(src, dst, luma::video::kGaussian);
}

}  // extern "C"
