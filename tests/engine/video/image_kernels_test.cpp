// Gamma, median, the 3 x 3 convolutions on both instruction paths and the
// mask blur, against plain per-byte references written from their rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/video/mask_blur.hpp"
#include "key_test_support.hpp"
#include "lumacore/image_kernels.h"
#include "lumacore/pixel_copy.h"

namespace {

using namespace keytest;

PixOwner randomPicture(int32_t w, int32_t h, uint32_t seed) {
  std::mt19937 rng(seed);
  return picture(w, h, [&](int32_t, int32_t) { return static_cast<uint32_t>(rng()); });
}

uint8_t byteAt(PPix pix, int32_t x, int32_t y, int i) { return pixelAt(pix, x, y) >> (8 * i) & 0xFF; }

TEST_F(KeyTest, GammaTwoSquaresAndKeepsTheEnds) {
  PixOwner pix = picture(3, 1, [](int32_t x, int32_t) { return bgra(128, x == 0 ? 0 : 255, 128, 77); });
  EXPECT_EQ(DoGamma(pix.get(), 20), 0);
  EXPECT_EQ(pixelAt(pix.get(), 0, 0), bgra(64, 0, 64, 77));  // 128^2 / 255 = 64.25
  EXPECT_EQ(pixelAt(pix.get(), 1, 0), bgra(64, 255, 64, 77));
  // Gamma 1 keeps every byte, though (i / 255) * 255 is not always exact in
  // floating point; a negative gamma is held to 255.
  PixOwner ramp = picture(256, 1, [](int32_t x, int32_t) { return bgra(x, x, x, x); });
  const std::vector<uint32_t> before = wordsOf(ramp.get());
  DoGamma(ramp.get(), 10);
  EXPECT_EQ(wordsOf(ramp.get()), before);
  DoGamma(ramp.get(), -10);
  EXPECT_EQ(pixelAt(ramp.get(), 0, 0), bgra(255, 255, 255, 0));
  EXPECT_EQ(pixelAt(ramp.get(), 128, 0), bgra(255, 255, 255, 128));
}

// The median of each colour byte over the 3 x 3 neighbourhood, the centre's
// alpha, the picture's border copied.
TEST_F(KeyTest, MedianOfEachColourByteKeepsTheCentresAlpha) {
  constexpr int32_t W = 23, H = 9;
  PixOwner src = randomPicture(W, H, 5), dst = uniform(W, H, 0);
  DoMedian(src.get(), dst.get());
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const bool border = x == 0 || y == 0 || x == W - 1 || y == H - 1;
      for (int i = 0; i < 4; ++i) {
        uint8_t expected = byteAt(src.get(), x, y, i);
        if (!border && i < 3) {
          uint8_t v[9];
          for (int j = 0; j < 9; ++j) v[j] = byteAt(src.get(), x + j % 3 - 1, y + j / 3 - 1, i);
          std::nth_element(v, v + 4, v + 9);
          expected = v[4];
        }
        ASSERT_EQ(byteAt(dst.get(), x, y, i), expected) << x << "," << y << " byte " << i;
      }
    }
  }
  // A one-line picture passes unchanged; so does a uniform one.
  PixOwner line = randomPicture(17, 1, 6), out = uniform(17, 1, 0);
  DoMedian(line.get(), out.get());
  EXPECT_EQ(wordsOf(out.get()), wordsOf(line.get()));
}

// The convolution rule written out: the kernel's first row weighs the line
// stored before (the line below), missing neighbours are the nearest pixel.
// The blur, the gaussian and the third dedicated kernel divide exactly on
// both paths.
bool dedicated(const ConvolutionKernel &k) {
  const ConvolutionKernel forms[] = {{{0, 1, 0, 1, 2, 1, 0, 1, 0}, 0, 6},
                                     {{1, 2, 1, 2, 5, 2, 1, 2, 1}, 0, 17},
                                     {{2, 0, 0, 0, 0, 0, 0, 0, -2}, 128, 1}};
  return std::any_of(std::begin(forms), std::end(forms), [&](const ConvolutionKernel &f) {
    return std::memcmp(&f, &k, sizeof k) == 0;
  });
}

uint8_t convolvedByte(PPix src, const ConvolutionKernel &k, int32_t x, int32_t y, int i, bool lanes) {
  const luma::video::PixView v = luma::video::pixView(src);
  int32_t exact = k.offset;
  int16_t wrapped = k.offset;
  for (int j = 0; j < 9; ++j) {
    // Row 0 of the kernel is the stored line before: one line down.
    const int32_t yy = std::clamp(y + 1 - j / 3, 0, v.height - 1), xx = std::clamp(x + j % 3 - 1, 0, v.width - 1);
    const int32_t product = k.weights[j] * byteAt(src, xx, yy, i);
    exact += product;
    wrapped = static_cast<int16_t>(wrapped + static_cast<int16_t>(product));
  }
  if (!lanes || dedicated(k)) {
    if (k.divisor != 0 && k.divisor != 1) exact /= k.divisor;
    return static_cast<uint8_t>(std::clamp(exact, 0, 255));
  }
  if (k.divisor != 0 && k.divisor != 1) {
    const int32_t m = k.divisor == 2 ? 32767 : static_cast<int16_t>(65536 / k.divisor);
    wrapped = static_cast<int16_t>((wrapped * m) >> 16);
  }
  return static_cast<uint8_t>(std::clamp<int32_t>(wrapped, 0, 255));
}

TEST_F(KeyTest, ConvolutionFollowsItsRuleOnBothPaths) {
  constexpr int32_t W = 37, H = 11;
  std::mt19937 rng(9);
  std::vector<ConvolutionKernel> kernels = {
      {{0, 1, 0, 1, 2, 1, 0, 1, 0}, 0, 6},       // the blur
      {{1, 2, 1, 2, 5, 2, 1, 2, 1}, 0, 17},      // the gaussian
      {{2, 0, 0, 0, 0, 0, 0, 0, -2}, 128, 1},    // the third dedicated form
      {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 10, 0},      // divisor 0 leaves the sum
      {{0, 0, 0, 0, 200, 0, 0, 0, 0}, 0, 1},     // products past 16 bits
      {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 0, 1},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 4, 2},       // divisor 2: 32767 in the lanes
  };
  for (int trial = 0; trial < 20; ++trial) {
    ConvolutionKernel k;
    for (int16_t &w : k.weights) w = static_cast<int16_t>(static_cast<int32_t>(rng() % 601) - 300);
    k.offset = static_cast<int16_t>(static_cast<int32_t>(rng() % 2001) - 1000);
    k.divisor = static_cast<int16_t>(static_cast<int32_t>(rng() % 41) - 20);
    kernels.push_back(k);
  }
  PixOwner src = randomPicture(W, H, 12);
  for (const bool lanes : {false, true}) {
    SetAGlobal(kSlotUseMultimediaSet, lanes);
    for (const ConvolutionKernel &k : kernels) {
      PixOwner dst = uniform(W, H, 0);
      const luma::video::PixView s = luma::video::pixView(src.get()), d = luma::video::pixView(dst.get());
      Convolve3x3(s.base, d.base, &k, d.rowBytes, W, H);
      for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
          for (int i = 0; i < 4; ++i)
            ASSERT_EQ(byteAt(dst.get(), x, y, i), convolvedByte(src.get(), k, x, y, i, lanes))
                << (lanes ? "lanes " : "exact ") << "divisor " << k.divisor << " offset " << k.offset << " at " << x
                << "," << y << " byte " << i;
    }
  }
}

// One white pixel: its blur is 2 * 255 / 6 = 85 and each direct neighbour's
// 255 / 6 = 42, on both paths; a flat picture stays flat.
TEST_F(KeyTest, BlurOfOneWhitePixel) {
  for (const bool lanes : {false, true}) {
    SetAGlobal(kSlotUseMultimediaSet, lanes);
    PixOwner src = picture(5, 5, [](int32_t x, int32_t y) { return x == 2 && y == 2 ? 0xFFFFFFFFu : 0u; });
    PixOwner dst = uniform(5, 5, 1);
    DoBlur(src.get(), dst.get());
    EXPECT_EQ(pixelAt(dst.get(), 2, 2), 0x55555555u);
    for (const auto &[x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}})
      EXPECT_EQ(pixelAt(dst.get(), x, y), 0x2A2A2A2Au);
    EXPECT_EQ(pixelAt(dst.get(), 1, 1), 0u);
    PixOwner flat = uniform(6, 4, bgra(3, 130, 254, 255)), out = uniform(6, 4, 0);
    for (auto kernel : {DoBlur, DoGaussian, DoMedian}) {
      kernel(flat.get(), out.get());
      EXPECT_EQ(wordsOf(out.get()), wordsOf(flat.get()));
    }
  }
}

// 0 1 1 1 0 ... divided by 3 over 255: 765 / 3 = 255 exactly, while the
// lanes multiply by 21845 and keep the upper half: 254.
TEST_F(KeyTest, AGenericKernelDividesExactlyOrByTheLanesMultiplier) {
  const ConvolutionKernel k{{0, 0, 0, 1, 1, 1, 0, 0, 0}, 0, 3};
  for (const auto &[lanes, expected] : {std::pair{false, 0xFFFFFFFFu}, std::pair{true, 0xFEFEFEFEu}}) {
    SetAGlobal(kSlotUseMultimediaSet, lanes);
    std::vector<uint32_t> src(12, 0xFFFFFFFFu), dst(12, 0);
    Convolve3x3(src.data(), dst.data(), &k, 16, 4, 3);
    for (uint32_t w : dst) EXPECT_EQ(w, expected) << lanes;
  }
}

// A source that is also the destination is read as it was.
TEST_F(KeyTest, KernelsReadTheSourceAsItWasInPlace) {
  for (auto kernel : {DoBlur, DoGaussian, DoMedian}) {
    PixOwner src = randomPicture(40, 30, 21), dst = uniform(40, 30, 0), same = randomPicture(40, 30, 21);
    kernel(src.get(), dst.get());
    kernel(same.get(), same.get());
    EXPECT_EQ(wordsOf(same.get()), wordsOf(dst.get()));
  }
}

TEST_F(KeyTest, MaskBlurKernelsOfRadiusOneAndTwo) {
  const luma::video::BlurWeights one = luma::video::blurWeights(1), two = luma::video::blurWeights(2);
  EXPECT_EQ(one.n, 1);
  EXPECT_EQ(one.w[0], 255u);
  EXPECT_EQ(one.w[1], 129u);
  EXPECT_EQ(one.total, 513u);
  EXPECT_EQ(two.n, 2);
  EXPECT_EQ(two.w[1], 190u);
  EXPECT_EQ(two.w[2], 72u);
  EXPECT_EQ(two.total, 779u);
}

// The mask blur as the rule lays it out: the mask inside margins that repeat
// its edges, a horizontal pass into a second buffer and a vertical pass
// within it, neighbours past the buffer's ends adding nothing.
std::vector<uint8_t> blurredByTheRule(const std::vector<uint8_t> &mask, int32_t w, int32_t h, double r,
                                      bool fields) {
  const double rx = r, ry = fields && r != 0 ? r / 2 : r;
  const luma::video::BlurWeights kx = luma::video::blurWeights(rx), ky = luma::video::blurWeights(ry);
  const int32_t nx = kx.n, ny = ky.n, bw = w + 2 * nx, bh = h + 2 * ny;
  std::vector<int32_t> first(bw * bh), second(bw * bh);
  for (int32_t y = 0; y < bh; ++y)
    for (int32_t x = 0; x < bw; ++x)
      first[y * bw + x] = mask[std::clamp(y - ny, 0, h - 1) * w + std::clamp(x - nx, 0, w - 1)];
  const auto pass = [](const std::vector<int32_t> &in, int32_t at, int32_t step, int32_t index, int32_t size,
                       const luma::video::BlurWeights &k) {
    uint32_t sum = 0;
    for (int32_t j = -k.n; j <= k.n; ++j)
      if (index + j >= 0 && index + j < size) sum += k.w[std::abs(j)] * in[at + j * step];
    return static_cast<int32_t>(sum / k.total);
  };
  for (int32_t y = 0; y < bh; ++y)
    for (int32_t x = 0; x < bw; ++x)
      second[y * bw + x] = nx == 0 ? first[y * bw + x] : pass(first, y * bw + x, 1, x, bw, kx);
  std::vector<int32_t> third = second;
  if (ny > 0)
    for (int32_t y = 0; y < bh; ++y)
      for (int32_t x = 0; x < bw; ++x) third[y * bw + x] = pass(second, y * bw + x, bw, y, bh, ky);
  std::vector<uint8_t> out(w * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) out[y * w + x] = static_cast<uint8_t>(third[(y + ny) * bw + x + nx]);
  return out;
}

TEST_F(KeyTest, MaskBlurFollowsItsRule) {
  constexpr int32_t W = 29, H = 13;
  std::mt19937 rng(4);
  for (const auto &[radius, fields] : {std::pair{1.0, false}, {2.0, true}, {1.5, false}, {3.2, true}, {0.0, true},
                                      {40.0, false}, {0.4, true}}) {
    const LRect bounds{0, 0, W, H};
    PixOwner mask(ppixNew8(&bounds));
    const luma::video::PixView v = luma::video::pixView(mask.get());
    std::vector<uint8_t> before(W * H);
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) v.line(y)[x] = before[y * W + x] = rng() % 3 == 0 ? 255 : rng() & 255;
    ppixBlurMask(mask.get(), radius, fields);
    const std::vector<uint8_t> expected = blurredByTheRule(before, W, H, radius, fields);
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        ASSERT_EQ(v.line(y)[x], expected[y * W + x]) << "radius " << radius << " at " << x << "," << y;
  }
  // Radii that are no number or below 0 leave the mask; a huge one is held.
  const LRect bounds{0, 0, 5, 3};
  PixOwner mask(ppixNew8(&bounds));
  std::memset(luma::video::pixView(mask.get()).base, 200, 15);
  ppixBlurMask(mask.get(), std::nan(""), false);
  ppixBlurMask(mask.get(), -3, false);
  ppixBlurMask(mask.get(), 1e300, false);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(luma::video::pixView(mask.get()).base[i], 200);
}

// Every kernel on a picture large enough for bands: one and two workers
// give the same bytes.
TEST_F(KeyTest, KernelsGiveTheSameBytesWithOneAndTwoWorkers) {
  const auto run = [&](int processors) {
    startPool(processors);
    std::vector<std::vector<uint32_t>> results;
    for (const bool lanes : {false, true}) {
      SetAGlobal(kSlotUseMultimediaSet, lanes);
      const ConvolutionKernel generic{{1, -2, 3, 4, 5, 6, -7, 8, 9}, 3, 7};
      const PixOwner src = randomPicture(320, 240, 8);
      const auto convolveGeneric = [&](PPix from, PPix to) {
        const luma::video::PixView s = luma::video::pixView(from), d = luma::video::pixView(to);
        Convolve3x3(s.base, d.base, &generic, d.rowBytes, 320, 240);
      };
      const auto gamma = [](PPix from, PPix to) {
        ppixCopy(from, to, nullptr, nullptr, 0, nullptr);
        DoGamma(to, 7);
      };
      for (const auto &kernel : std::vector<std::function<void(PPix, PPix)>>{DoBlur, DoGaussian, DoMedian,
                                                                            convolveGeneric, gamma}) {
        PixOwner dst = uniform(320, 240, 0);
        kernel(src.get(), dst.get());
        results.push_back(wordsOf(dst.get()));
      }
      const LRect bounds{0, 0, 320, 240};
      PixOwner mask(ppixNew8(&bounds));
      for (int32_t i = 0; i < 320 * 240; ++i)
        luma::video::pixView(mask.get()).base[i] = static_cast<uint8_t>(i * 7 % 251);
      ppixBlurMask(mask.get(), 2.5, lanes);
      const uint8_t *m = luma::video::pixView(mask.get()).base;
      results.emplace_back(reinterpret_cast<const uint32_t *>(m), reinterpret_cast<const uint32_t *>(m + 320 * 240));
    }
    TerminateMP();
    return results;
  };
  EXPECT_EQ(run(1), run(2));
}

}  // namespace
