// The short account the headless program prints of what start-up set up and
// how the message loop ended.
#pragma once

#include <cstdint>
#include <cstdio>

namespace scendra {

void printStartupReport(std::FILE *out);
void printShutdownReport(std::FILE *out, int32_t exitCode);

}  // namespace scendra
