/*
 * Builds the key rules' vector line procedures for two instruction sets from one rule source. The
 * included rules file is compiled once in each namespace against that namespace's lane count,
 * vector types and helpers (square root, table lookup, any-lane test, 16-bit high multiply, paired
 * sum of squares). Compile-time checks prove that the fixed-point multipliers defined here give
 * exactly the scalar rules' truncating divisions. The AVX2 copy carries that target only, so
 * vectorLineProc hands it out after checking the processor, and keyLineProc falls back to the
 * scalar rule.
 */
#include "engine/video/key_lanes.hpp"

#include <immintrin.h>

#include <cstdlib>
#include <cstring>

#include "engine/runtime/lookup_tables.hpp"

namespace luma::keys {
namespace {

// The luma weights 299, 587, 114 and the chroma weights 147, 289, 436 (U)
// and 615, 515, 100 (V) as multipliers of a byte whose product's high half
// is v * k / 1000 truncated: k * 65536 / 1000 rounded up.
constexpr int kLaneWeights[9] = {299, 587, 114, -kChromaWeights[0], -kChromaWeights[1], kChromaWeights[2],
                                 kChromaWeights[3], -kChromaWeights[4], -kChromaWeights[5]};
// Rounded up: e.g. k = 299 gives (19595264 + 999) / 1000 = 19596, and 255 * 19596 >> 16 = 76 = 255
// * 299 / 1000.
constexpr uint32_t multiplierOf(int k) { return static_cast<uint32_t>((k * 65536 + 999) / 1000); }
// Tries every byte value, so the static_assert below proves the high-half product equals the
// division for all inputs.
constexpr bool multiplierIsExact(int k) {
  for (uint32_t v = 0; v < 256; ++v)
    if ((v * multiplierOf(k)) >> 16 != v * static_cast<uint32_t>(k) / 1000) return false;
  return true;
}
static_assert(multiplierIsExact(kLaneWeights[0]) && multiplierIsExact(kLaneWeights[1]) &&
              multiplierIsExact(kLaneWeights[2]) && multiplierIsExact(kLaneWeights[3]) &&
              multiplierIsExact(kLaneWeights[4]) && multiplierIsExact(kLaneWeights[5]) &&
              multiplierIsExact(kLaneWeights[6]) && multiplierIsExact(kLaneWeights[7]) &&
              multiplierIsExact(kLaneWeights[8]));
// The chroma weights are held as positive magnitudes, so every multiplier is unsigned.
static_assert(kLaneWeights[3] > 0 && kLaneWeights[4] > 0 && kLaneWeights[5] > 0 && kLaneWeights[6] > 0 &&
                  kLaneWeights[7] > 0 && kLaneWeights[8] > 0,
              "U = -147 R - 289 G + 436 B and V = 615 R - 515 G - 100 B, signs applied in the rules");
constexpr uint32_t kWeightMultiplier[9] = {
    multiplierOf(kLaneWeights[0]), multiplierOf(kLaneWeights[1]), multiplierOf(kLaneWeights[2]),
    multiplierOf(kLaneWeights[3]), multiplierOf(kLaneWeights[4]), multiplierOf(kLaneWeights[5]),
    multiplierOf(kLaneWeights[6]), multiplierOf(kLaneWeights[7]), multiplierOf(kLaneWeights[8])};

// v * o / 255 truncated is the upper half of v * opacityMultiplier(o) for
// every byte v and 0 < o < 255 (o = 255 takes v itself, o = 0 nothing).
constexpr uint32_t opacityMultiplier(uint32_t o) { return (o * 65536 + 254) / 255; }
// Also keeps each multiplier within 16 bits, as mulHigh multiplies 16-bit halves; e.g. o = 128
// gives 32897, and 255 * 32897 >> 16 = 128.
constexpr bool opacityMultiplierIsExact() {
  for (uint32_t o = 1; o < 255; ++o) {
    if (opacityMultiplier(o) > 0xFFFF) return false;
    for (uint32_t v = 0; v < 256; ++v)
      if ((v * opacityMultiplier(o)) >> 16 != v * o / 255) return false;
  }
  return true;
}
static_assert(opacityMultiplierIsExact());

}  // namespace

// The SSE2 baseline: four lanes, table entries read one by one.
namespace baseline {
constexpr int kLanes = 4;
typedef uint32_t U __attribute__((vector_size(16)));
typedef int32_t I __attribute__((vector_size(16)));
typedef float F __attribute__((vector_size(16)));
typedef uint16_t H __attribute__((vector_size(16)));
inline F sqrtLanes(F x) { return (F)_mm_sqrt_ps((__m128)x); }
// No gather in SSE2: each lane's index is read in turn and must lie within the table.
inline I lookup(const int32_t *table, I index) {
  I out;
  for (int l = 0; l < kLanes; ++l) out[l] = table[index[l]];
  return out;
}
// True when any byte of the mask is set.
inline bool anyLane(I mask) { return _mm_movemask_epi8((__m128i)mask) != 0; }
// Each 16-bit half of a lane is multiplied separately and keeps the high 16 bits of its product.
inline U mulHigh(U a, U b) { return (U)_mm_mulhi_epu16((__m128i)a, (__m128i)b); }
// Each 32-bit lane gets a * a + b * b of its two signed 16-bit halves; e.g. halves 3 and -4 give
// 25.
inline I sumOfSquares(I pairs) { return (I)_mm_madd_epi16((__m128i)pairs, (__m128i)pairs); }
#include "engine/video/key_lanes_rules.inc"
}  // namespace baseline

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
// AVX2: eight lanes, table entries gathered.
namespace avx2 {
// These functions carry the AVX2 target, so none may run before processorHas confirms it.
constexpr int kLanes = 8;
typedef uint32_t U __attribute__((vector_size(32)));
typedef int32_t I __attribute__((vector_size(32)));
typedef float F __attribute__((vector_size(32)));
typedef uint16_t H __attribute__((vector_size(32)));
inline F sqrtLanes(F x) { return (F)_mm256_sqrt_ps((__m256)x); }
// Reads the 4-byte entries at table + index * 4 for all eight lanes at once.
inline I lookup(const int32_t *table, I index) { return (I)_mm256_i32gather_epi32(table, (__m256i)index, 4); }
// testz is true when the mask has no bit set, so its negation reports any set lane.
inline bool anyLane(I mask) { return !_mm256_testz_si256((__m256i)mask, (__m256i)mask); }
inline U mulHigh(U a, U b) { return (U)_mm256_mulhi_epu16((__m256i)a, (__m256i)b); }
inline I sumOfSquares(I pairs) { return (I)_mm256_madd_epi16((__m256i)pairs, (__m256i)pairs); }
#include "engine/video/key_lanes_rules.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

KeyLineProc vectorLineProc(int16_t type, video::KernelIsa isa) {
  // Checked at every call: without AVX2 the result is null rather than code the processor cannot
  // run.
  if (isa == video::KernelIsa::Avx2) return video::processorHas(isa) ? avx2::lineProc(type) : nullptr;
  // Any other isa gets the baseline rule, itself null for a type with no vector form.
  return baseline::lineProc(type);
}

KeyLineProc keyLineProc(int16_t type) {
  // Decided once, on first use, by the static's initialisation.
  static const video::KernelIsa widest =
      video::processorHas(video::KernelIsa::Avx2) ? video::KernelIsa::Avx2 : video::KernelIsa::Baseline;
  const KeyLineProc fast = vectorLineProc(type, widest);
  // A type with no vector form falls back to the scalar rule, which is null for unkeyed types.
  return fast ? fast : referenceLineProc(type);
}

}  // namespace luma::keys
