// The short account the headless program prints of what start-up found and
// how the message loop ended.
#pragma once

#include <cstdint>
#include <cstdio>

namespace scendra {

// verbose adds the global slots that hold each value.
void printStartupReport(std::FILE *out, bool verbose);
void printShutdownReport(std::FILE *out, int32_t exitCode);

}  // namespace scendra
