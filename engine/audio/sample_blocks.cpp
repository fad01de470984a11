// Halving and reversing blocks of samples.
#include <cstring>

#include "engine/audio/sample_format.hpp"
#include "engine/runtime/kernel_loops.hpp"
#include "lumacore/audio_samples.h"

namespace {

using luma::forEachIndex;
using luma::audio::countOf;

// (b - 128) / 2 + 128 with the division toward zero.
constexpr uint8_t halvedAbout128(uint8_t b) { return static_cast<uint8_t>((int16_t{b} - 128) / 2 + 128); }
static_assert(halvedAbout128(0) == 64 && halvedAbout128(255) == 191 && halvedAbout128(128) == 128 &&
              halvedAbout128(1) == 65);

template <typename Unit>
void reverseInto(const Unit *source, Unit *destination, size_t count) {
  forEachIndex(count, [&](size_t i) { destination[i] = source[count - 1 - i]; });
}

// Exchanges front[i] with back[half - 1 - i]: the two halves of a block
// around its middle unit, which stays.
template <typename Unit>
void reverseInPlace(Unit *buffer, size_t count) {
  const size_t half = count / 2;
  Unit *front = buffer, *back = buffer + (count - half);
  forEachIndex(half, [&](size_t i) {
    const Unit unit = front[i];
    front[i] = back[half - 1 - i];
    back[half - 1 - i] = unit;
  });
}

// Blocks that overlap are moved first and then reversed where they landed,
// so that no unit is read after it was overwritten.
template <typename Unit>
void reverseUnits(const void *source, void *destination, int32_t count) {
  const size_t n = countOf(count);
  if (n == 0) return;
  const auto *from = static_cast<const Unit *>(source);
  auto *to = static_cast<Unit *>(destination);
  const auto first = reinterpret_cast<uintptr_t>(from), last = reinterpret_cast<uintptr_t>(to);
  const uintptr_t bytes = n * sizeof(Unit);
  if (first < last + bytes && last < first + bytes) {
    std::memmove(to, from, n * sizeof(Unit));
    reverseInPlace(to, n);
  } else {
    reverseInto(from, to, n);
  }
}

}  // namespace

extern "C" {

void BlockMute(void *samples, int32_t bytes) {
  auto *b = static_cast<uint8_t *>(samples);
  forEachIndex(countOf(bytes), [&](size_t i) { b[i] = halvedAbout128(b[i]); });
}

void BlockMute16(void *samples, int32_t count) {
  auto *s = static_cast<int16_t *>(samples);
  forEachIndex(countOf(count), [&](size_t i) { s[i] = static_cast<int16_t>(s[i] / 2); });
}

void BlockBackwards(const void *source, void *destination, int32_t bytes) {
  reverseUnits<uint8_t>(source, destination, bytes);
}

void BlockBackwardsWord(const void *source, void *destination, int32_t count) {
  reverseUnits<uint16_t>(source, destination, count);
}

void BlockBackwards_inplace(void *buffer, int32_t bytes) {
  reverseInPlace(static_cast<uint8_t *>(buffer), countOf(bytes));
}

void BlockBackwardsWord_inplace(void *buffer, int32_t count) {
  reverseInPlace(static_cast<uint16_t *>(buffer), countOf(count));
}

void BlockBackwardsLong_inplace(void *buffer, int32_t count) {
  reverseInPlace(static_cast<uint32_t *>(buffer), countOf(count));
}

}  // extern "C"
