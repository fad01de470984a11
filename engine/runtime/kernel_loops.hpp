// The loop shape of the per-pixel and per-sample kernels. g++ -O2
// vectorises only loops whose vector form needs no scalar epilogue, so a
// kernel's body runs over blocks of a fixed count (a trip count the
// compiler knows) and the few elements left over run the same body one by
// one. The buffers are restrict-qualified parameters, the one place where
// the compiler keeps the promise that they do not overlap through inlining.
#pragma once

#include <cstddef>

namespace luma {

inline constexpr size_t kKernelBlock = 32;

// dst[i] = op(dst[i], src[i]...) for every element.
template <typename Op, typename D, typename... S>
inline void updateEach(D *__restrict dst, size_t count, Op op, const S *__restrict... src) {
  size_t i = 0;
  for (; i + kKernelBlock <= count; i += kKernelBlock) {
    for (size_t j = i; j < i + kKernelBlock; ++j) dst[j] = op(dst[j], src[j]...);
  }
  for (; i < count; ++i) dst[i] = op(dst[i], src[i]...);
}

// dst[i] = op(src[i]) for every element.
template <typename S, typename D, typename Op>
inline void mapEach(const S *src, D *dst, size_t count, Op op) {
  updateEach(dst, count, [op](D, S value) { return op(value); }, src);
}

// body(i) for every index, in the same shape, for kernels whose elements
// are not one per index (frames of two samples, mirrored order) or whose
// destination may be one of their sources. The iterations must be
// independent: what one iteration writes, no other reads or writes. The
// loop tells the compiler so, since the body's buffers are not
// restrict-qualified.
#if defined(__clang__)
#define LUMA_INDEPENDENT_ITERATIONS _Pragma("clang loop vectorize(assume_safety)")
#else
#define LUMA_INDEPENDENT_ITERATIONS _Pragma("GCC ivdep")
#endif
template <typename Body>
[[gnu::always_inline]] inline void forEachIndex(size_t count, Body body) {
  size_t i = 0;
  for (; i + kKernelBlock <= count; i += kKernelBlock) {
    LUMA_INDEPENDENT_ITERATIONS
    for (size_t j = i; j < i + kKernelBlock; ++j) body(j);
  }
  for (; i < count; ++i) body(i);
}

}  // namespace luma
