// What the benchmarks of pixel work share: the engine set up once with the
// worker pool for the processors asked, and frames of noise.
#pragma once

#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "lumacore/worker_threads.h"

namespace bench {

// The engine set up once, and the worker pool for the processors asked
// (through the configuration file's NumCPUs).
inline void usePool(int processors) {
  static const bool ready = [] {
    InitMemoryMgr();
    SetupGlobals();
    return true;
  }();
  (void)ready;
  static const std::string config = "/tmp/scendra-bench-" + std::to_string(getpid()) + ".ini";
  std::ofstream(config) << "[override]\nNumCPUs=" << processors << "\n";
  SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config.c_str()));
  InitMP();
}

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
