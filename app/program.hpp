// The program's entry: one start at a time, start-up, the message loop with
// the idle tick, and the end of the process.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace scendra {

// Show states of the main frame that ask for it minimised.
inline constexpr int32_t kShowMinimized = 2;
inline constexpr int32_t kShowMinimize = 6;
inline constexpr int32_t kShowMinNoActive = 7;

struct ProgramOptions {
  std::string commandLine;
  int32_t showState = 1;
  bool quitAfterStartup = false;  // close the main frame as soon as start-up is done
  bool report = false;            // print what start-up found
  bool verbose = false;           // the report names the slots too
  std::chrono::milliseconds startupLockWait{10000};
};

// The quit message's exit code, or 0 when the program ends early.
int32_t runProgram(const ProgramOptions &options);

}  // namespace scendra
