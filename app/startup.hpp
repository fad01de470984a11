// Start-up: checks the machine, initialises the engine subsystem by
// subsystem in a fixed order, creates the main frame and opens what the
// command line names.
#pragma once

#include <cstdint>
#include <string>

namespace scendra {

// What start-up found and set, for the program's report and for tests.
struct StartupFacts {
  uint64_t frameMemoryBytes = 0;
  int32_t openFileLimit = 0;
  bool openFileLimitProbed = false;
  size_t debugLibraries = 0;
  bool quickTimeAvailable = false;
  bool preferencesLoaded = false;
  // The start-up action run (slot 98 at that moment); -1 when the command
  // line opened a document instead.
  intptr_t startupAction = -1;
  // Why the document the command line named was not opened; empty when it
  // was, or when none was named.
  std::string documentFailure;
};

// 0 on success, 1 on failure (the process then ends without a message loop).
int32_t StartUp(const std::string &commandLine);
const StartupFacts &startupFacts();

}  // namespace scendra
