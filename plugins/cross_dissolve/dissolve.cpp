#include "cross_dissolve/dissolve.hpp"

#include <algorithm>

namespace dissolve {
namespace {

// 16-bit lanes are enough: 255 x 256 + 128 fits. The body runs over blocks
// of a fixed count, which the compiler vectorises without a scalar tail.
constexpr size_t kBlock = 32;

[[gnu::always_inline]] inline void mixBytes(const uint8_t *__restrict first, const uint8_t *__restrict second,
                                            uint8_t *__restrict out, size_t bytes, uint16_t weight) {
  const auto keep = static_cast<uint16_t>(256 - weight);
  const auto mix = [=](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(static_cast<uint16_t>(a * keep + b * weight + 128) >> 8);
  };
  size_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock) {
    for (size_t j = i; j < i + kBlock; ++j) out[j] = mix(first[j], second[j]);
  }
  for (; i < bytes; ++i) out[i] = mix(first[i], second[i]);
}

}  // namespace

uint32_t weightOf(int32_t part, int32_t total) {
  if (total <= 0) return 0;
  const int64_t weight = (int64_t{part} * 256 * 2 + total) / (int64_t{total} * 2);
  return static_cast<uint32_t>(std::clamp<int64_t>(weight, 0, 256));
}

void mixRow(const uint8_t *first, const uint8_t *second, uint8_t *out, size_t bytes, uint32_t weight) {
  mixBytes(first, second, out, bytes, static_cast<uint16_t>(weight));
}

}  // namespace dissolve
