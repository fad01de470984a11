// Blending: the division-free form against the blend tables for every byte
// pair at every level, and the masked form against its reference.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/video/blend.hpp"
#include "pixel_convert_reference.hpp"

namespace {

using namespace luma::video;

TEST(Blend, TablesMatchTheRoundedProductForEveryByteAndLevel) {
  for (uint32_t k = 0; k < 256; ++k) {
    for (uint32_t v = 0; v < 256; ++v) ASSERT_EQ(scaleBy255(uint16_t(v), uint16_t(k)), (v * k + 127) / 255) << v << " " << k;
  }
}

TEST(Blend, RowMatchesTheTablesForEveryPairAtEveryLevel) {
  // Pixel i holds source byte i & 255 against destination byte i >> 8, in
  // each channel shifted so that the channels differ.
  constexpr size_t kPairs = 65536;
  std::vector<uint32_t> src(kPairs), dst0(kPairs), dst(kPairs);
  for (size_t i = 0; i < kPairs; ++i) {
    const auto s = static_cast<uint8_t>(i), d = static_cast<uint8_t>(i >> 8);
    src[i] = pixref::join({s, uint8_t(s + 1), uint8_t(s + 2), uint8_t(s + 3)});
    dst0[i] = pixref::join({d, uint8_t(d + 5), uint8_t(d + 6), uint8_t(d + 7)});
  }
  // Both builds of the kernel that this processor can run, and the one
  // blendRow picks.
  for (KernelIsa isa : {KernelIsa::Baseline, KernelIsa::Avx2}) {
    if (!processorHas(isa)) continue;
    SCOPED_TRACE(isa == KernelIsa::Avx2 ? "AVX2" : "baseline");
    for (uint32_t k = 0; k < 256; ++k) {
      dst = dst0;
      blendRow(src, dst, k, isa);
      for (size_t i = 0; i < kPairs; ++i) ASSERT_EQ(dst[i], pixref::blended(src[i], dst0[i], k)) << i << " " << k;
    }
  }
  // Rows whose length leaves a tail after the vector blocks.
  for (size_t n : {1u, 31u, 33u, 95u}) {
    dst = dst0;
    blendRow(std::span(src).first(n), std::span(dst).first(n), 200);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(dst[i], pixref::blended(src[i], dst0[i], 200)) << n << " " << i;
    EXPECT_EQ(dst[n], dst0[n]) << n;  // nothing past the row
  }
}

TEST(Blend, WhiteOverBlackAtHalfGives128) {
  std::vector<uint32_t> white(3, 0xFFFFFFFF), black(3, 0xFF000000);
  blendRow(white, black, 128);
  for (uint32_t p : black) EXPECT_EQ(p, 0xFF808080u);  // (255 * 128 + 127) / 255 = 128; alpha 128 + 127
}

TEST(Blend, MaskedRowKeepsTheDestinationWhereTheMaskIsClear) {
  std::mt19937 rng(99);
  for (size_t n : {1u, 16u, 33u, 250u}) {
    const auto src = pixref::randomWords<uint32_t>(rng, n);
    const auto dst0 = pixref::randomWords<uint32_t>(rng, n);
    std::vector<uint8_t> mask(4 * n);
    for (size_t i = 0; i < n; ++i) std::fill_n(mask.begin() + 4 * i, 4, (rng() & 1) ? 0xFF : 0);
    for (uint32_t k : {1u, 77u, 255u}) {
      auto dst = dst0;
      maskedBlendRow(src, dst, mask, k);
      for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(dst[i], mask[4 * i] ? pixref::blended(src[i], dst0[i], k) : dst0[i]) << n << " " << i;
      }
    }
  }
}

}  // namespace
