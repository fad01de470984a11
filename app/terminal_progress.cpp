/*
 * Draws one progress line that overwrites itself on a terminal stream. update formats the text
 * through line and rewrites it, at a limited rate, and finish ends it with a newline; drawn_ links
 * the two, so finish prints nothing when no line was drawn.
 */
#include "app/terminal_progress.hpp"

#include <unistd.h>

#include <cmath>

namespace scendra {

TerminalProgress::TerminalProgress(std::FILE *out)
    : out_(out), terminal_(out != nullptr && isatty(fileno(out)) != 0), start_(std::chrono::steady_clock::now()) {}

std::string TerminalProgress::line(int64_t done, int64_t total, std::chrono::duration<double> elapsed) {
  const double seconds = elapsed.count();
  const int64_t percent = total > 0 ? done * 100 / total : 0;
  std::string text = std::to_string(percent) + "% " + std::to_string(done) + "/" + std::to_string(total) + " frames";
  if (seconds > 0 && done > 0) {
    const double fps = static_cast<double>(done) / seconds;
    char rate[32];
    std::snprintf(rate, sizeof rate, " %.1f fps", fps);
    text += rate;
    // With 120 of 285 frames after 4 s the line shows 42%, 30.0 fps and ceil(165 / 30) = 6 s left.
    const auto left = static_cast<int64_t>(std::ceil(static_cast<double>(total - done) / fps));
    text += " " + std::to_string(std::max<int64_t>(left, 0)) + " s left";
  }
  return text;
}

void TerminalProgress::update(int64_t done, int64_t total) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // The final call, with done equal to total, always draws.
  if (drawn_ && done < total && now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  drawn_ = true;
  std::fprintf(out_, "\r\033[K%s", line(done, total, now - start_).c_str());
  std::fflush(out_);
}

void TerminalProgress::finish() {
  if (!drawn_) return;
  std::fputc('\n', out_);
  drawn_ = false;
}

}  // namespace scendra
