// The error of the last failed POSIX call, as a std::error_code.
#pragma once

#include <cerrno>
#include <system_error>

namespace platform {

inline std::error_code lastPosixError() { return {errno, std::generic_category()}; }

}  // namespace platform
