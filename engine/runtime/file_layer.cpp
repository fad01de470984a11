// Creating, deleting, opening and closing files, the open-file budget, and
// what the layer reports about a file without opening it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "engine/runtime/file_seams.hpp"
#include "engine/runtime/path_split.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"

using luma::files::specPath;

namespace {

// Every open file takes one from the budget in slot 239 and gives it back
// when closed; code that opens many files reads it to close idle ones first.
// The layer itself never refuses an open because of it.
void changeOpenFileBudget(intptr_t change) {
  SetAGlobal(kSlotOpenFileBudget, GetAGlobal(kSlotOpenFileBudget) + change);
}

int32_t createOrTruncate(const char *path) {
  const int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// An open of an existing file that is no directory: the descriptor, or -1
// with errno set. Reading opens a directory on Linux; such a reference
// could only fail every read, so it is refused as writing would be.
int openExisting(const char *path, int flags) {
  const int fd = ::open(path, flags | O_CLOEXEC);
  struct stat status {};
  if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

// A null path is refused with `noPathError`.
OSErr openFile(const char *path, OSErr noPathError, bool readWrite, int32_t *refNum) {
  if (!refNum) return paramErr;
  *refNum = kNoFileRef;
  if (!path) return noPathError;
  const int flags = readWrite ? O_RDWR : O_RDONLY;
  int fd = openExisting(path, flags);
  if (fd < 0) {
    const int firstError = errno;
    // A failed open is tried once more. Elsewhere the second attempt relaxes
    // the sharing asked of other openers; Linux has no sharing modes, so it
    // is the same plain open and helps only against a passing failure.
    fd = openExisting(path, flags);
    if (fd < 0) return ScTranslateError(firstError, openErr);
  }
  *refNum = fd;
  changeOpenFileBudget(-1);
  return noErr;
}

}  // namespace

extern "C" {

int32_t HCreate(int16_t, int32_t, const char *path) { return path ? createOrTruncate(path) : EINVAL; }

int32_t FSpCreate(const FSSpec *spec) {
  if (!spec) return EINVAL;
  const std::optional<std::string_view> path = specPath(*spec);
  return path ? createOrTruncate(path->data()) : ENAMETOOLONG;
}

int32_t scCreate(const FSSpec *spec, FourCC, FourCC) { return FSpCreate(spec); }

int16_t HDelete(int16_t, int32_t, const char *path) { return path && ::unlink(path) == 0 ? 1 : -1; }

int16_t FSpDelete(const FSSpec *spec) {
  const std::optional<std::string_view> path = spec ? specPath(*spec) : std::nullopt;
  return path ? HDelete(0, 0, path->data()) : -1;
}

OSErr HOpen(int16_t, int32_t, const char *path, uint8_t permission, int32_t *refNum) {
  return openFile(path, fnfErr, permission != 0 && permission != 0xFF, refNum);
}

OSErr FSpOpenDF(const FSSpec *spec, uint8_t permission, int32_t *refNum) {
  // No FSSpec names no file; a path not terminated in its field names none we can open.
  const std::optional<std::string_view> path = spec ? specPath(*spec) : std::nullopt;
  const OSErr noPathError = spec ? OSErr{openErr} : OSErr{fnfErr};
  return openFile(path ? path->data() : nullptr, noPathError, permission == fsRdWrPerm, refNum);
}

OSErr FSClose(int32_t refNum) {
  if (::close(refNum) == 0) {
    changeOpenFileBudget(1);
    return noErr;
  }
  // Linux releases the descriptor even when close reports an error (EIO,
  // EINTR), so the budget gets it back; EBADF means nothing was open.
  if (errno != EBADF) changeOpenFileBudget(1);
  return ioErr;
}

FourCC FSSpecToFileType(const FSSpec *spec) {
  const std::optional<std::string_view> path = spec ? specPath(*spec) : std::nullopt;
  return path ? luma::files::extensionType(path->data()) : 0;
}

int16_t exists(const char *path) {
  struct stat status {};
  return path && ::stat(path, &status) == 0 ? 1 : 0;
}

int64_t FileModificationDate(int16_t fileID) {
  FSSpec spec{};
  if (!luma::files::filePath(fileID, &spec)) return 0;
  const std::optional<std::string_view> path = specPath(spec);
  struct stat status {};
  return path && ::stat(path->data(), &status) == 0 ? status.st_mtime : 0;
}

int32_t isMMX(void) { return static_cast<int32_t>(GetAGlobal(kSlotUseMultimediaSet)); }

}  // extern "C"
