// Messages about media the libraries could not read: one line naming the
// file and the time in it, written to standard error (where the program's
// headless alerts go too) and kept as the last message, which tests read.
#pragma once

#include <string>
#include <string_view>

namespace av {

// "<path> at 0:00:01.500: <what>"; a negative time leaves the time out.
void reportProblem(std::string_view path, double seconds, std::string_view what);
std::string lastProblem();
void clearLastProblem();

// The libraries' text for one of their error codes.
std::string errorText(int code);

}  // namespace av
