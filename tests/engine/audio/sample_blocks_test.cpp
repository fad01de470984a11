// Halving and reversing blocks: the vectorised loops against plain
// references, over whole blocks and the tails after them.
#include <algorithm>
#include <numeric>

#include "lumacore/audio_samples.h"
#include "sample_test_support.hpp"

namespace {

using namespace samples_test;

// Lengths around the kernels' block of 32 elements.
constexpr size_t kLengths[] = {1, 2, 31, 32, 33, 64, 100, 257};

TEST(BlockMute, HalvesAbout128TowardZero) {
  struct Row {
    uint8_t in, out;
  } rows[] = {{0, 64}, {255, 191}, {128, 128}, {1, 65}, {127, 128}, {129, 128}, {130, 129}, {126, 127}};
  for (const Row &row : rows) {
    uint8_t b = row.in;
    BlockMute(&b, 1);
    EXPECT_EQ(b, row.out) << int(row.in);
  }
  // Every byte, at every place of a block and of its tail.
  std::vector<uint8_t> all(3 * 256 + 7);
  // 7 is odd, so each run of 256 holds every byte value; 775 bytes are 24 blocks of 32 and a tail
  // of 7.
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> muted = all;
  BlockMute(muted.data(), static_cast<int32_t>(muted.size()));
  // all[i] - 128 is an int, so a negative difference also halves toward zero.
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(muted[i], (all[i] - 128) / 2 + 128) << i;
}

TEST(BlockMute, CountsOfZeroOrLessDoNothing) {
  std::vector<uint8_t> bytes{0, 255, 3};
  std::vector<int16_t> words{-100, 100};
  // Zero, negative and the most negative count must all write nothing.
  for (int32_t count : {0, -1, INT32_MIN}) {
    BlockMute(bytes.data(), count);
    BlockMute16(words.data(), count);
  }
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 255, 3}));
  EXPECT_EQ(words, (std::vector<int16_t>{-100, 100}));
  // Only the count is touched.
  BlockMute(bytes.data(), 2);
  // Only the first two bytes change: 0 becomes 64 and 255 becomes 191.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{64, 191, 3}));
}

TEST(BlockMute16, HalvesTowardZero) {
  std::vector<int16_t> edge{-1, -32768, 32767, 3, -3, 0, 1};
  BlockMute16(edge.data(), static_cast<int32_t>(edge.size()));
  // Halving truncates toward zero: -1 becomes 0, -3 becomes -1, and 32767 becomes 16383.
  EXPECT_EQ(edge, (std::vector<int16_t>{0, -16384, 16383, 1, -1, 0, 0}));
  // A fixed seed repeats the same values on each run.
  std::mt19937 rng(16);
  for (size_t n : kLengths) {
    // One more value than is muted, so the last can show no write past the count.
    const auto original = randomValues<int16_t>(rng, n + 1);
    auto halved = original;
    BlockMute16(halved.data(), static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(halved[i], original[i] / 2) << n << " " << i;
    // The value past the count must be untouched.
    EXPECT_EQ(halved[n], original[n]) << n;
  }
}

template <typename Unit>
std::vector<Unit> ramp(size_t n) {
  std::vector<Unit> v(n);
  // Counts up from 1; uint8_t wraps to 0 after 255 when n is 257.
  std::iota(v.begin(), v.end(), Unit{1});
  return v;
}

TEST(BlockBackwards, CopiesInReverseOrder) {
  for (size_t n : kLengths) {
    const auto bytes = ramp<uint8_t>(n);
    // The extra 0xEE element shows the copy wrote nothing past n.
    std::vector<uint8_t> out(n + 1, 0xEE);
    BlockBackwards(bytes.data(), out.data(), static_cast<int32_t>(n));
    EXPECT_TRUE(std::equal(bytes.rbegin(), bytes.rend(), out.begin())) << n;
    EXPECT_EQ(out[n], 0xEE) << n;

    const auto words = ramp<uint16_t>(n);
    std::vector<uint16_t> wordsOut(n + 1, 0xEEEE);
    BlockBackwardsWord(words.data(), wordsOut.data(), static_cast<int32_t>(n));
    EXPECT_TRUE(std::equal(words.rbegin(), words.rend(), wordsOut.begin())) << n;
    EXPECT_EQ(wordsOut[n], 0xEEEE) << n;
  }
}

TEST(BlockBackwards, OverlappingBlocksReverseTheOriginal) {
  // Destinations before, on and after the source within one buffer.
  for (ptrdiff_t shift : {-5, 0, 3, 40}) {
    for (size_t n : {7u, 64u, 100u}) {
      std::vector<uint8_t> buffer(200);
      std::iota(buffer.begin(), buffer.end(), uint8_t{0});
      const size_t from = 60;
      const std::vector<uint8_t> original(buffer.begin() + from, buffer.begin() + from + n);
      BlockBackwards(buffer.data() + from, buffer.data() + from + shift, static_cast<int32_t>(n));
      // The destination must hold the reversed copy of the source as it was before the call, even
      // where the two overlap.
      EXPECT_TRUE(std::equal(original.rbegin(), original.rend(), buffer.begin() + from + shift)) << shift << " " << n;

      std::vector<uint16_t> words(200);
      std::iota(words.begin(), words.end(), uint16_t{0});
      const std::vector<uint16_t> originalWords(words.begin() + from, words.begin() + from + n);
      BlockBackwardsWord(words.data() + from, words.data() + from + shift, static_cast<int32_t>(n));
      EXPECT_TRUE(std::equal(originalWords.rbegin(), originalWords.rend(), words.begin() + from + shift))
          << shift << " " << n;
    }
  }
}

template <typename Unit>
void expectReversedInPlace(void (*reverse)(void *, int32_t)) {
  for (size_t n : kLengths) {
    const auto original = ramp<Unit>(n + 1);
    auto v = original;
    reverse(v.data(), static_cast<int32_t>(n));
    // v.rend() - n reads v[n - 1] down to v[0], so original[0] must now be at v[n - 1].
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + n, v.rend() - n)) << sizeof(Unit) << " " << n;
    // The element after the count must keep its value.
    EXPECT_EQ(v[n], original[n]) << sizeof(Unit) << " " << n;
  }
  auto v = ramp<Unit>(3);
  // Reversing one element changes nothing, and counts of 0 or less do nothing.
  for (int32_t count : {1, 0, -4}) reverse(v.data(), count);
  EXPECT_EQ(v, ramp<Unit>(3));
}

TEST(BlockBackwards, InPlaceInBytesWordsAndLongs) {
  expectReversedInPlace<uint8_t>(BlockBackwards_inplace);
  expectReversedInPlace<uint16_t>(BlockBackwardsWord_inplace);
  expectReversedInPlace<uint32_t>(BlockBackwardsLong_inplace);
}

TEST(BlockBackwards, FramesReverseWholeInTheirUnit) {
  // 16-bit stereo frames (L, R) reversed as longs keep each frame's order.
  std::vector<int16_t> frames{1, -1, 2, -2, 3, -3};
  // Each 32-bit unit is one (L, R) frame, so frames swap places while each keeps L before R.
  BlockBackwardsLong_inplace(frames.data(), 3);
  EXPECT_EQ(frames, (std::vector<int16_t>{3, -3, 2, -2, 1, -1}));
  // 8-bit stereo frames as words.
  std::vector<uint8_t> bytes{10, 20, 11, 21};
  BlockBackwardsWord_inplace(bytes.data(), 2);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{11, 21, 10, 20}));
}

}  // namespace
