// The 24-to-32-bit row kernel that the processor's vector form runs equals
// its plain reference on random rows of every width up to 70 (all the
// tails of the four-pixel steps), at every source alignment, and leaves
// the bytes after the row alone.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/pixel_target.hpp"

namespace {

TEST(RowKernels, TheFastFormEqualsThePlainOne) {
  std::mt19937 random(5);
  for (int32_t width = 0; width <= 70; ++width) {
    for (size_t shift = 0; shift < 4; ++shift) {
      std::vector<uint8_t> source(shift + 3 * static_cast<size_t>(width));
      for (uint8_t &byte : source) byte = static_cast<uint8_t>(random());
      std::vector<uint8_t> fast(4 * static_cast<size_t>(width) + 8, 0xAB), plain(fast);
      importers::bgr24ToBgra32(source.data() + shift, fast.data(), width);
      importers::bgr24ToBgra32Plain(source.data() + shift, plain.data(), width);
      ASSERT_EQ(fast, plain) << width << " from " << shift;
      for (int32_t x = 0; x < width; ++x) {
        ASSERT_EQ(plain[4 * x + 0], source[shift + 3 * x + 0]);
        ASSERT_EQ(plain[4 * x + 1], source[shift + 3 * x + 1]);
        ASSERT_EQ(plain[4 * x + 2], source[shift + 3 * x + 2]);
        ASSERT_EQ(plain[4 * x + 3], 0xFF);
      }
      EXPECT_EQ(fast[4 * width], 0xAB);
    }
  }
}

}  // namespace
