// The loop shape of the per-pixel kernels. g++ -O2 vectorises only loops
// whose vector form needs no scalar epilogue, so a kernel's body runs over
// blocks of a fixed count (a trip count the compiler knows) and the few
// pixels left over run the same body one by one. The rows are
// restrict-qualified parameters, the one place where the compiler keeps the
// promise that they do not overlap through inlining.
#pragma once

#include <cstddef>

namespace luma::video {

inline constexpr size_t kKernelBlock = 32;

// dst[i] = op(dst[i], src[i]...) for every element.
template <typename Op, typename D, typename... S>
inline void updatePixels(D *__restrict dst, size_t count, Op op, const S *__restrict... src) {
  size_t i = 0;
  for (; i + kKernelBlock <= count; i += kKernelBlock) {
    for (size_t j = i; j < i + kKernelBlock; ++j) dst[j] = op(dst[j], src[j]...);
  }
  for (; i < count; ++i) dst[i] = op(dst[i], src[i]...);
}

// dst[i] = op(src[i]) for every element.
template <typename S, typename D, typename Op>
inline void mapPixels(const S *src, D *dst, size_t count, Op op) {
  updatePixels(dst, count, [op](D, S value) { return op(value); }, src);
}

}  // namespace luma::video
