// Reading, writing, positions and sizes of open files. A file reference is
// the file descriptor.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "lumacore/files.h"

namespace {

struct Transfer {
  size_t bytes = 0;     // moved before the transfer stopped
  bool failed = false;  // the system refused a call
};

// One read or write call moves at most about 2 GB and a signal may cut it
// short, so the transfer repeats until every byte has moved, the file ends
// (a call moves nothing) or the system refuses.
template <typename Call>
Transfer transferAll(size_t total, Call call) {
  Transfer done;
  while (done.bytes < total) {
    const ssize_t moved = call(done.bytes, total - done.bytes);
    if (moved > 0) {
      done.bytes += static_cast<size_t>(moved);
    } else if (moved < 0 && errno == EINTR) {
      continue;
    } else {
      done.failed = moved < 0;
      break;
    }
  }
  return done;
}

Transfer readAll(int32_t refNum, void *buffer, size_t total) {
  auto *bytes = static_cast<std::byte *>(buffer);
  return transferAll(total, [&](size_t at, size_t left) { return ::read(refNum, bytes + at, left); });
}

Transfer writeAll(int32_t refNum, const void *buffer, size_t total) {
  const auto *bytes = static_cast<const std::byte *>(buffer);
  return transferAll(total, [&](size_t at, size_t left) { return ::write(refNum, bytes + at, left); });
}

// ScRead / ScWrite / ScPRead / ScPWrite: 0 when every byte moved, else 1.
int16_t wholeTransfer(const Transfer &done, uint32_t wanted) { return !done.failed && done.bytes == wanted ? 0 : 1; }

// ScRead / ScWrite: *count bytes at the current position; *count becomes
// the number moved.
template <typename Move>
int16_t countedTransfer(uint32_t *count, const void *buffer, Move move) {
  if (!count) return 1;
  const uint32_t wanted = *count;
  *count = 0;
  if (wanted > 0 && !buffer) return 1;
  const Transfer done = move(wanted);
  *count = static_cast<uint32_t>(done.bytes);
  return wholeTransfer(done, wanted);
}

// ScPRead / ScPWrite: count bytes from a position counted from the start.
template <typename Move>
int16_t positionedTransfer(int32_t refNum, const int64_t *position, uint32_t count, const void *buffer, Move move) {
  if (!position || (count > 0 && !buffer) || ::lseek(refNum, *position, SEEK_SET) < 0) return 1;
  return wholeTransfer(move(count), count);
}

// A size or position for a 32-bit field: from 2 GB up to 4 GB it reads as
// unsigned; from 4 GB on it does not fit and nothing is written.
OSErr store32(off_t value, int32_t *out) {
  if (value > std::numeric_limits<uint32_t>::max()) return fileTooLargeErr;
  *out = static_cast<int32_t>(static_cast<uint32_t>(value));
  return noErr;
}

std::optional<int> whenceOfPositionMode(int16_t posMode) {
  switch (posMode) {
    case 0:
    case fsFromStart:
      return SEEK_SET;
    case fsFromLEOF:
      return SEEK_END;
    case fsFromMark:
      return SEEK_CUR;
    default:
      return std::nullopt;
  }
}

std::optional<int> whenceOfMoveMethod(uint32_t moveMethod) {
  switch (moveMethod) {
    case 0:
      return SEEK_SET;
    case 1:
      return SEEK_CUR;
    case 2:
      return SEEK_END;
    default:
      return std::nullopt;
  }
}

}  // namespace

extern "C" {

OSErr FSRead(int32_t refNum, int32_t *count, void *buffer) {
  if (!count) return paramErr;
  if (*count == 0) return noErr;
  const int32_t wanted = *count;
  *count = 0;
  if (wanted < 0) return readErr;
  if (!buffer) return paramErr;
  const Transfer done = readAll(refNum, buffer, static_cast<size_t>(wanted));
  // Bytes read before a refused call are delivered; the next read reports it.
  if (done.bytes == 0) return done.failed ? readErr : eofErr;
  *count = static_cast<int32_t>(done.bytes);
  return noErr;
}

OSErr FSWrite(int32_t refNum, int32_t *count, const void *buffer) {
  if (!count) return paramErr;
  if (*count == 0) return noErr;
  const int32_t wanted = *count;
  *count = 0;
  if (wanted < 0) return writErr;
  if (!buffer) return paramErr;
  const Transfer done = writeAll(refNum, buffer, static_cast<size_t>(wanted));
  if (done.failed && done.bytes == 0) return writErr;
  *count = static_cast<int32_t>(done.bytes);
  return done.bytes < static_cast<size_t>(wanted) ? 1 : noErr;
}

OSErr SetFPos(int32_t refNum, int16_t posMode, int32_t posOff) {
  const std::optional<int> whence = whenceOfPositionMode(posMode);
  if (!whence) return posErr;
  off_t offset = posOff;
  // From the end an offset always counts back: 100 and -100 name the same place.
  if (posMode == fsFromLEOF && offset > 0) offset = -offset;
  if (::lseek(refNum, offset, *whence) < 0) return posErr;
  return noErr;
}

OSErr GetFPos(int32_t refNum, int32_t *filePos) {
  if (!filePos) return paramErr;
  const off_t position = ::lseek(refNum, 0, SEEK_CUR);
  if (position < 0) return ioErr;
  return store32(position, filePos);
}

OSErr GetEOF(int32_t refNum, int32_t *logEOF) {
  if (!logEOF) return paramErr;
  struct stat status {};
  if (::fstat(refNum, &status) != 0) return ioErr;
  return store32(status.st_size, logEOF);
}

int16_t GetFileSize64(int32_t refNum, int64_t *size) {
  struct stat status {};
  if (!size || ::fstat(refNum, &status) != 0) return -1;
  *size = status.st_size;
  return 0;
}

int16_t SetFilePointer64(int32_t refNum, const int64_t *distance, int64_t *newPosition, uint32_t moveMethod) {
  const std::optional<int> whence = whenceOfMoveMethod(moveMethod);
  if (!whence) return -1;
  const off_t position = ::lseek(refNum, distance ? *distance : 0, *whence);
  if (position < 0) return -1;
  if (newPosition) *newPosition = position;
  return 0;
}

int16_t ScWrite(int32_t refNum, const void *buffer, uint32_t *count) {
  return countedTransfer(count, buffer, [&](uint32_t bytes) { return writeAll(refNum, buffer, bytes); });
}

int16_t ScRead(int32_t refNum, void *buffer, uint32_t *count) {
  return countedTransfer(count, buffer, [&](uint32_t bytes) { return readAll(refNum, buffer, bytes); });
}

int16_t ScPWrite(int32_t refNum, const void *buffer, uint32_t count, const int64_t *position) {
  return positionedTransfer(refNum, position, count, buffer,
                            [&](uint32_t bytes) { return writeAll(refNum, buffer, bytes); });
}

int16_t ScPRead(int32_t refNum, void *buffer, uint32_t count, const int64_t *position) {
  return positionedTransfer(refNum, position, count, buffer,
                            [&](uint32_t bytes) { return readAll(refNum, buffer, bytes); });
}

}  // extern "C"
