// The tool commands: "scendra render", "scendra formats" and "scendra
// info". Each starts the engine without a window, does its one job, shuts
// the engine down and returns the exit status: 0 only on success. A
// failure is one line on standard error, "scendra: " and what failed and
// where.
#pragma once

#include <cstdint>
#include <span>

namespace scendra {

// arguments start with the command's name.
int32_t runToolCommand(std::span<const char *const> arguments);

// Exit statuses beside 0.
inline constexpr int32_t kExitFailure = 1;
inline constexpr int32_t kExitUsage = 2;
inline constexpr int32_t kExitInterrupted = 130;

}  // namespace scendra
