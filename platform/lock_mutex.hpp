// A mutex named across processes: an exclusive flock on "<name>.lock" in the
// user's runtime folder. The program takes one at start so that two starts
// never initialise at the same time.
//
// The lock belongs to the open file, so every acquisition opens the file
// afresh: two NamedMutex objects of the same name exclude each other whether
// they live in two processes or in two threads of one. The lock file is left
// in place on release; removing it could let a waiter lock a file that no
// longer has a name while a newcomer creates and locks a fresh one.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "lumacore/types.h"

namespace platform {

enum class LockResult { Acquired, TimedOut, Error };

class LUMA_API NamedMutex {
 public:
  // The name becomes a file name: it must be non-empty, not "." or "..", and
  // hold no '/' (acquire reports invalid_argument otherwise).
  explicit NamedMutex(std::string name);
  ~NamedMutex();
  NamedMutex(NamedMutex &&other) noexcept;
  NamedMutex &operator=(NamedMutex &&other) noexcept;
  NamedMutex(const NamedMutex &) = delete;
  NamedMutex &operator=(const NamedMutex &) = delete;

  // Waits at most `timeout` for the lock (0 tries once). Acquiring a mutex
  // that this object already holds succeeds at once; it is not counted, so
  // one release frees it.
  LockResult acquire(std::chrono::milliseconds timeout);
  void release();

  bool held() const { return fd_ >= 0; }
  const std::string &name() const { return name_; }
  // Why the last acquire returned Error.
  std::error_code lastError() const { return lastError_; }

 private:
  std::string name_;
  int fd_ = -1;
  std::error_code lastError_;
};

}  // namespace platform
