/*
 * Implements a cross-process named lock as an exclusive flock on a file called <name>.lock in the
 * runtime folder. acquire opens the file and polls a non-blocking flock until it succeeds, fails
 * or reaches the deadline, and keeps the descriptor only on success. release closes the
 * descriptor, which drops the lock. Moves hand the descriptor over and leave the source at -1, so
 * each descriptor is closed once.
 */
#include "platform/lock_mutex.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "platform/folders.hpp"
#include "platform/posix_error.hpp"

namespace platform {

namespace {

// How long a waiter sleeps between attempts: short enough that a released
// lock is taken within a few milliseconds, long enough not to spin.
constexpr std::chrono::milliseconds kPollInterval{2};

// Keeps the name a single path component, so the lock file always lands directly in the runtime
// folder.
bool isValidName(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Tries once; true when locked, false when another holder has it.
bool tryLock(int fd, std::error_code &error) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    // A call interrupted by a signal is retried rather than reported.
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) error = lastPosixError();
    return false;
  }
}

}  // namespace

NamedMutex::NamedMutex(std::string name) : name_(std::move(name)) {}

NamedMutex::~NamedMutex() { release(); }

NamedMutex::NamedMutex(NamedMutex &&other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      lastError_(other.lastError_) {}

NamedMutex &NamedMutex::operator=(NamedMutex &&other) noexcept {
  if (this != &other) {
    release();
    name_ = std::move(other.name_);
    fd_ = std::exchange(other.fd_, -1);
    lastError_ = other.lastError_;
  }
  return *this;
}

LockResult NamedMutex::acquire(std::chrono::milliseconds timeout) {
  lastError_.clear();
  // Acquiring a mutex that is already held succeeds without locking again.
  if (held()) return LockResult::Acquired;
  if (!isValidName(name_)) {
    lastError_ = std::make_error_code(std::errc::invalid_argument);
    return LockResult::Error;
  }
  const std::filesystem::path folder = runtimeFolder(lastError_);
  if (lastError_) return LockResult::Error;
  const std::filesystem::path file = folder / (name_ + ".lock");
  // O_NOFOLLOW makes the open fail when the lock file's path is a symbolic link.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    lastError_ = lastPosixError();
    return LockResult::Error;
  }

  // A negative timeout counts as zero: exactly one attempt, then TimedOut.
  const auto deadline = std::chrono::steady_clock::now() + std::max(timeout, std::chrono::milliseconds::zero());
  for (;;) {
    if (tryLock(fd, lastError_)) {
      fd_ = fd;
      return LockResult::Acquired;
    }
    const auto now = std::chrono::steady_clock::now();
    if (lastError_ || now >= deadline) break;
    // Sleeps at most kPollInterval and never past the deadline: with 5 ms left it sleeps 2 ms,
    // with 1 ms left it sleeps 1 ms.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
  }
  // The descriptor of a failed attempt is closed here, so only a successful acquire keeps one
  // open.
  close(fd);
  return lastError_ ? LockResult::Error : LockResult::TimedOut;
}

void NamedMutex::release() {
  if (!held()) return;
  // Closing the only descriptor of the open file drops its lock.
  close(std::exchange(fd_, -1));
}

}  // namespace platform
