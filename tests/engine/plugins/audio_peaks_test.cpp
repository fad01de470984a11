// Waveform peak pairs from blocks of samples.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "engine/plugins/audio_peaks.hpp"

namespace {

using luma::fetch::buildPeakPairs;
using luma::fetch::PeakBytes;

// The linear table: entry i is i - 128, as slot 113 holds it.
const std::array<int8_t, 256> &linear() {
  static const std::array<int8_t, 256> table = [] {
    std::array<int8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<int8_t>(i - 128);
    return t;
  }();
  return table;
}

std::vector<int> pairsOf(const std::vector<uint8_t> &source, size_t pairs, bool sixteenBit = false,
                         PeakBytes bytes = PeakBytes::highByteOfPCM) {
  std::vector<uint8_t> out(pairs * 2, 0xEE);
  buildPeakPairs(source, sixteenBit, bytes, linear().data(), out);
  return {out.begin(), out.end()};
}

int s8(int value) { return static_cast<uint8_t>(static_cast<int8_t>(value)); }

TEST(AudioPeaks, SilenceGivesCentrePairs) {
  EXPECT_EQ(pairsOf(std::vector<uint8_t>(3600, 128), 4), std::vector<int>(8, 0));
  EXPECT_EQ(pairsOf({}, 2), std::vector<int>(4, 0));
}

TEST(AudioPeaks, EachPairTakesItsShareAndSpansTheCentre) {
  // Eight samples into four pairs: two each. Every pair reaches the centre
  // line from the side its samples lie on.
  const std::vector<uint8_t> samples{0, 10, 200, 255, 130, 140, 100, 120};
  EXPECT_EQ(pairsOf(samples, 4), (std::vector<int>{s8(-128), 0, 0, 127, 0, 12, s8(-28), 0}));
}

TEST(AudioPeaks, MorePairsThanSamplesRepeatAndPairsPastTheEndAreCentre) {
  // Two samples over five pairs, 2.5 pairs a sample: each sample's pair
  // repeats.
  EXPECT_EQ(pairsOf({0, 255}, 5), (std::vector<int>{s8(-128), 0, s8(-128), 0, 0, 127, 0, 127, 0, 127}));
  // Three samples over four pairs: the truncated step leaves the last pair
  // without a sample, a centre pair.
  EXPECT_EQ(pairsOf({0, 255, 64}, 4), (std::vector<int>{s8(-128), 0, 0, 127, s8(-64), 0, 0, 0}));
}

TEST(AudioPeaks, SixteenBitSamplesGiveTheirHighByte) {
  // -32768, 32767, -256 and 256 as little-endian words.
  const std::vector<uint8_t> words{0x00, 0x80, 0xFF, 0x7F, 0x00, 0xFF, 0x00, 0x01};
  EXPECT_EQ(pairsOf(words, 4, true), (std::vector<int>{s8(-128), 0, 0, 127, s8(-1), 0, 0, 1}));
  // As delivered: the first byte of each word, whatever it means.
  EXPECT_EQ(pairsOf(words, 4, true, PeakBytes::asDelivered), (std::vector<int>{s8(-128), 0, 0, 127, s8(-128), 0,
                                                                               s8(-128), 0}));
}

}  // namespace
