#include "engine/plugins/audio_peaks.hpp"

#include <algorithm>

namespace luma::fetch {
namespace {

constexpr uint32_t kOne = 65536;  // 1.0 in 16.16
constexpr uint8_t kCentre = 128;

template <class SampleByte>
void build(size_t samples, SampleByte sampleByte, const int8_t *table, std::span<uint8_t> pairs) {
  const size_t count = pairs.size() / 2;
  const auto pair = [&](size_t p, uint8_t lowest, uint8_t highest) {
    pairs[2 * p] = static_cast<uint8_t>(table[std::min(lowest, kCentre)]);
    pairs[2 * p + 1] = static_cast<uint8_t>(table[std::max(highest, kCentre)]);
  };
  if (samples == 0) {
    for (size_t p = 0; p < count; ++p) pair(p, kCentre, kCentre);
    return;
  }
  // The share of one pair in source samples, as the step of a 16.16
  // accumulator: the samples of a pair are taken while it stays below 1.
  const auto step = static_cast<uint32_t>(static_cast<uint64_t>(count) * kOne / samples);
  uint64_t accumulator = 0;
  size_t next = 0;
  uint8_t lowest = kCentre, highest = kCentre;
  for (size_t p = 0; p < count; ++p) {
    if (accumulator >= kOne) {
      // More pairs than samples: this pair repeats the one before.
      accumulator -= kOne;
    } else if (next >= samples) {
      lowest = highest = kCentre;
    } else {
      lowest = highest = sampleByte(next);
      do {
        const uint8_t value = sampleByte(next++);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        accumulator += step;
      } while (accumulator < kOne && next < samples);
      accumulator = accumulator >= kOne ? accumulator - kOne : 0;
    }
    pair(p, lowest, highest);
  }
}

}  // namespace

void buildPeakPairs(std::span<const uint8_t> source, bool sixteenBit, PeakBytes bytes, const int8_t *table,
                    std::span<uint8_t> pairs) {
  if (!sixteenBit) {
    build(source.size(), [&](size_t i) { return source[i]; }, table, pairs);
  } else if (bytes == PeakBytes::asDelivered) {
    build(source.size() / 2, [&](size_t i) { return source[2 * i]; }, table, pairs);
  } else {
    // The high byte of a little-endian sample with its sign bit flipped.
    build(source.size() / 2, [&](size_t i) { return static_cast<uint8_t>(source[2 * i + 1] ^ 0x80); }, table, pairs);
  }
}

}  // namespace luma::fetch
