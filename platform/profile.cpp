/*
 * Reads and writes profile files through POSIX calls, leaving the text syntax to the profile_text
 * functions. A read loads the whole file and passes the text to findProfileValue. A write reads
 * the current text and builds the new text with withProfileValue. It then writes that text to a
 * uniquely named temporary file beside the target, syncs it, and renames it over the target.
 * FileDescriptor closes each descriptor on scope exit and lets the write path check its close
 * result.
 */
#include "platform/profile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <utility>

#include "platform/posix_error.hpp"
#include "platform/profile_text.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Move-only owner of a descriptor: a negative value means none, the destructor closes and ignores
// the result, and a move leaves the source at -1 so only one owner closes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  FileDescriptor &operator=(FileDescriptor &&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now, so that a failure of the close itself can be seen.
  std::error_code close() {
    // The exchange marks the descriptor gone before closing, so the destructor never closes it a
    // second time even when this close fails.
    const int rc = ::close(std::exchange(fd_, -1));
    return rc == 0 ? std::error_code{} : lastPosixError();
  }

 private:
  int fd_;
};

// The whole file; an error (no_such_file_or_directory for a missing one)
// when it cannot be read.
std::error_code readWholeFile(const fs::path &file, std::string &text) {
  // Cleared first; after a read error the text holds whatever was read before it.
  text.clear();
  FileDescriptor fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return lastPosixError();
  char buffer[65536];
  for (;;) {
    // A result of 0 is end of file; EINTR only means the call was interrupted, so it is retried.
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastPosixError();
    }
    text.append(buffer, static_cast<size_t>(n));
  }
}

// write may take fewer bytes than asked, so the loop drops the written prefix and repeats until
// nothing is left.
std::error_code writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastPosixError();
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// A fresh file beside `target`, named so that no other writer (thread or
// process) picks the same one.
FileDescriptor createTemporaryBeside(const fs::path &target, fs::path &temporary) {
  // Shared by every thread; with the pid it keeps names apart across processes, e.g. target
  // app.ini, pid 812, counter 3 gives app.ini.tmp-812-3.
  static std::atomic<unsigned> counter{0};
  for (;;) {
    temporary = target;
    temporary += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    FileDescriptor fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    // O_EXCL makes open fail with EEXIST on a taken name, which retries with the next number; any
    // other failure returns the empty descriptor with errno still set for the caller.
    if (fd || errno != EEXIST) return fd;
  }
}

std::error_code replaceFile(const fs::path &target, std::string_view text) {
  fs::path temporary;
  FileDescriptor fd = createTemporaryBeside(target, temporary);
  if (!fd) return lastPosixError();
  std::error_code error;
  // When stat fails, as for a missing target, the file keeps open's 0666 less the umask.
  struct stat old{};
  // The new file keeps the old one's permissions.
  if (stat(target.c_str(), &old) == 0 && fchmod(fd.get(), old.st_mode & 07777) != 0) error = lastPosixError();
  if (!error) error = writeAll(fd.get(), text);
  // The data must be on disk before the rename makes it the file's content.
  if (!error && fsync(fd.get()) != 0) error = lastPosixError();
  // The close is always checked, but its error is recorded only when nothing failed earlier.
  if (const std::error_code closed = fd.close(); !error) error = closed;
  if (!error && rename(temporary.c_str(), target.c_str()) != 0) error = lastPosixError();
  // On any failure the temporary is removed and the target is left as it was.
  if (error) unlink(temporary.c_str());
  return error;
}

// Any read failure, a missing file included, is reported as an absent value.
std::optional<std::string> readValue(const fs::path &file, std::string_view section, std::string_view key) {
  std::string text;
  if (readWholeFile(file, text)) return std::nullopt;
  const auto value = findProfileValue(text, section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

}  // namespace

std::string getProfileString(const fs::path &file, std::string_view section, std::string_view key,
                             std::string_view fallback, size_t maxLength) {
  // The limit applies to the fallback too: value "abcdef" with maxLength 3 gives "abc".
  std::string result = readValue(file, section, key).value_or(std::string(fallback));
  if (result.size() > maxLength) result.resize(maxLength);
  return result;
}

int32_t getProfileInt(const fs::path &file, std::string_view section, std::string_view key, int32_t fallback) {
  const auto value = readValue(file, section, key);
  return value ? parseProfileInt(*value, fallback) : fallback;
}

std::error_code writeProfileString(const fs::path &file, std::string_view section, std::string_view key,
                                   std::string_view value) {
  // Checked before the file is touched, so a rejected entry never creates a file, and
  // withProfileValue below always returns text.
  if (!isWritableProfileEntry(section, key, value)) return std::make_error_code(std::errc::invalid_argument);
  std::error_code error;
  // canonical follows links, so the rename replaces the link's target; it fails for a file that
  // does not exist yet.
  fs::path target = fs::canonical(file, error);
  if (error) target = file;  // a file yet to be made
  std::string text;
  error = readWholeFile(target, text);
  // A missing file counts as empty text, and the error stays set, so the equality shortcut below
  // is skipped and the new file is written.
  if (error && error != std::errc::no_such_file_or_directory) return error;
  const std::optional<std::string> updated = withProfileValue(text, section, key, value);
  if (!error && *updated == text) return {};  // already so: leave the file untouched
  return replaceFile(target, *updated);
}

}  // namespace platform
