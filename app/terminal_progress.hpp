// Progress of a render on the terminal: one line redrawn in place with the
// per cent done, frames a second and the time left. Nothing is written
// when standard error is not a terminal, so that scripts see errors only.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace scendra {

class TerminalProgress {
 public:
  explicit TerminalProgress(std::FILE *out);
  // The line for done of total frames after `elapsed`: "42% 120/285 frames
  // 31.0 fps 5 s left".
  static std::string line(int64_t done, int64_t total, std::chrono::duration<double> elapsed);
  // Redraws the line (at most ten times a second, and at the end).
  void update(int64_t done, int64_t total);
  // Ends the line.
  void finish();

 private:
  std::FILE *out_;
  bool terminal_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace scendra
