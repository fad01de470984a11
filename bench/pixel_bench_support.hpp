// What the benchmarks of pixel work share: the engine set up once with the
// worker pool for the processors asked, and frames of noise.
#pragma once

#include <random>

#include "bench/support/worker_pool.hpp"
#include "lumacore/ppix.h"

namespace bench {

// A new buffer of the size filled with the same noise every time.
inline PPix noiseFrame(int32_t width, int32_t height) {
  const LRect bounds{0, 0, width, height};
  PPix pix = ppixNew(&bounds);
  std::mt19937 rng(7);
  auto *p = static_cast<uint32_t *>(ppixGetPixels(pix));
  for (int64_t i = 0; i < int64_t{width} * height; ++i) p[i] = rng();
  return pix;
}

}  // namespace bench
