// The engine's memory and slots set up once for a benchmark program, and a
// worker pool of the size a benchmark asks for.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/worker_threads.h"

namespace bench {

// Starts a pool of `processors` (through the configuration file's
// "NumCPUs", as the program does); TerminateMP ends it.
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

}  // namespace bench
