/*
 * Builds one line from the path, an optional time and the text, prints it to standard error after
 * "media: ", and keeps it, under the mutex, as the last message that lastProblem copies and
 * clearLastProblem empties.
 */
#include "av_common/problems.hpp"

#include <cmath>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
}

namespace av {
namespace {

std::mutex guard;
std::string last;

}  // namespace

void reportProblem(std::string_view path, double seconds, std::string_view what) {
  std::string line(path);
  if (seconds >= 0 && std::isfinite(seconds)) {
    // For example, 3725.5 seconds rounds to 3725500 ms and gives " at 1:02:05.500".
    const auto millis = static_cast<long long>(std::llround(seconds * 1000));
    char time[48];
    std::snprintf(time, sizeof time, " at %lld:%02lld:%02lld.%03lld", millis / 3600000, millis / 60000 % 60,
                  millis / 1000 % 60, millis % 1000);
    line += time;
  }
  line += ": ";
  line += what;
  std::fprintf(stderr, "media: %s\n", line.c_str());
  const std::lock_guard lock(guard);
  last = std::move(line);
}

std::string lastProblem() {
  const std::lock_guard lock(guard);
  return last;
}

void clearLastProblem() {
  const std::lock_guard lock(guard);
  last.clear();
}

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace av
