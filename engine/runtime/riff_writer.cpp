// The buffered RIFF chunk writer of lumacore/riff_writer.h. Chunk headers
// are written with a size of 0 and patched when the chunk ends; data goes
// through a buffer, large blocks straight to the file with pwrite (so that
// positions are exact 64-bit offsets whatever the descriptor's own
// position), and zero blocks past the file's data become holes.
#include "lumacore/riff_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

static_assert(std::endian::native == std::endian::little, "chunk sizes are stored as little-endian memory");

namespace {

constexpr size_t kBufferBytes = size_t{1} << 20;
constexpr int64_t kMaxChunkBytes = 0xFFFFFFFF;

OSErr systemWriteError(int error) { return error == ENOSPC ? OSErr{dskFulErr} : ScTranslateError(error, writErr); }

// Whether every byte is 0: compared block by block with zeros (the C
// library's comparison is vectorised); the first block holding another
// byte ends the scan, so pictures and sound are told apart from silence at
// once.
bool allZero(const uint8_t *data, size_t bytes) {
  static constexpr uint8_t kZeros[64 * 1024] = {};
  for (size_t at = 0; at < bytes; at += sizeof kZeros) {
    if (std::memcmp(data + at, kZeros, std::min(sizeof kZeros, bytes - at)) != 0) return false;
  }
  return true;
}

}  // namespace

struct RiffWriter {
  int fd = -1;
  int64_t start = 0;        // where the writer began
  int64_t bufferStart = 0;  // the file offset of buffer[0]
  size_t fill = 0;
  std::unique_ptr<uint8_t[]> buffer;
  int64_t diskEnd = 0;      // the end of what the file holds: its size at the start, then the writes
  std::array<int64_t, kRiffMaxOpenChunks> open{};  // header offsets of the open chunks
  int32_t depth = 0;
  OSErr error = noErr;

  int64_t position() const { return bufferStart + static_cast<int64_t>(fill); }

  OSErr fail(OSErr code) {
    if (error == noErr) error = code;
    return error;
  }

  // pwrite until every byte is in the file.
  OSErr writeAt(int64_t at, const uint8_t *data, size_t bytes) {
    for (size_t done = 0; done < bytes;) {
      const ssize_t moved = ::pwrite(fd, data + done, bytes - done, static_cast<off_t>(at + done));
      if (moved > 0) {
        done += static_cast<size_t>(moved);
      } else if (moved < 0 && errno == EINTR) {
        continue;
      } else {
        return fail(moved < 0 ? systemWriteError(errno) : OSErr{writErr});
      }
    }
    diskEnd = std::max(diskEnd, at + static_cast<int64_t>(bytes));
    return noErr;
  }

  OSErr flush() {
    if (error != noErr || fill == 0) return error;
    if (writeAt(bufferStart, buffer.get(), fill) != noErr) return error;
    bufferStart += static_cast<int64_t>(fill);
    fill = 0;
    return noErr;
  }

  OSErr write(const uint8_t *data, size_t bytes) {
    if (error != noErr) return error;
    if (bytes <= kBufferBytes - fill) {
      if (bytes != 0) std::memcpy(buffer.get() + fill, data, bytes);
      fill += bytes;
      return noErr;
    }
    if (flush() != noErr) return error;
    if (bytes < kBufferBytes) return write(data, bytes);
    // Past the end of the file's data a zero block is left a hole.
    if (!(bufferStart >= diskEnd && allZero(data, bytes)) && writeAt(bufferStart, data, bytes) != noErr)
      return error;
    bufferStart += static_cast<int64_t>(bytes);
    return noErr;
  }

  OSErr patch(int64_t at, const uint8_t *data, size_t bytes) {
    if (error != noErr) return error;
    if (at < start || at > position() || static_cast<int64_t>(bytes) > position() - at) return fail(paramErr);
    // The part still in the buffer is changed there, the rest in the file.
    const size_t onDisk = at < bufferStart ? static_cast<size_t>(std::min<int64_t>(bufferStart - at, bytes)) : 0;
    if (onDisk != 0 && writeAt(at, data, onDisk) != noErr) return error;
    if (onDisk < bytes) std::memcpy(buffer.get() + (at + onDisk - bufferStart), data + onDisk, bytes - onDisk);
    return noErr;
  }

  OSErr begin(const char *id, const char *form) {
    if (error != noErr) return error;
    if (id == nullptr || depth == kRiffMaxOpenChunks) return fail(paramErr);
    open[static_cast<size_t>(depth++)] = position();
    uint8_t header[kRiffListHeaderBytes] = {};
    std::memcpy(header, id, 4);
    if (form != nullptr) std::memcpy(header + kRiffChunkHeaderBytes, form, 4);
    return write(header, form != nullptr ? kRiffListHeaderBytes : kRiffChunkHeaderBytes);
  }

  OSErr end() {
    if (error != noErr) return error;
    if (depth == 0) return fail(paramErr);
    const int64_t header = open[static_cast<size_t>(--depth)];
    const int64_t size = position() - header - kRiffChunkHeaderBytes;
    if (size > kMaxChunkBytes) return fail(fileTooLargeErr);
    const auto stored = static_cast<uint32_t>(size);
    if (patch(header + 4, reinterpret_cast<const uint8_t *>(&stored), sizeof stored) != noErr) return error;
    const uint8_t pad = 0;
    return (size & 1) != 0 ? write(&pad, 1) : OSErr{noErr};
  }

  // Ends what is open and writes the rest; a file whose last bytes were
  // left a hole is given its length. After a failure nothing more is
  // written, the buffer included.
  OSErr finish() {
    while (depth > 0 && end() == noErr) {
    }
    if (flush() != noErr) return error;
    if (position() > diskEnd && ::ftruncate(fd, static_cast<off_t>(position())) != 0)
      return fail(systemWriteError(errno));
    return error;
  }
};

extern "C" {

LUMA_API OSErr RiffOpenWriter(int32_t fileRef, RiffWriter **writer) {
  if (writer == nullptr) return paramErr;
  *writer = nullptr;
  struct stat status {};
  const off_t here = ::lseek(fileRef, 0, SEEK_CUR);
  if (here < 0 || ::fstat(fileRef, &status) != 0) return ScTranslateError(errno, writErr);
  auto *made = new (std::nothrow) RiffWriter;
  if (made == nullptr) return memFullErr;
  made->buffer.reset(new (std::nothrow) uint8_t[kBufferBytes]);
  if (made->buffer == nullptr) {
    delete made;
    return memFullErr;
  }
  made->fd = fileRef;
  made->start = made->bufferStart = here;
  made->diskEnd = status.st_size;
  *writer = made;
  return noErr;
}

LUMA_API OSErr RiffCloseWriter(RiffWriter *writer) {
  if (writer == nullptr) return paramErr;
  const OSErr result = writer->finish();
  delete writer;
  return result;
}

LUMA_API OSErr RiffBeginChunk(RiffWriter *writer, const char id[4]) {
  return writer != nullptr ? writer->begin(id, nullptr) : OSErr{paramErr};
}

LUMA_API OSErr RiffBeginList(RiffWriter *writer, const char id[4], const char form[4]) {
  if (writer == nullptr) return paramErr;
  return form != nullptr ? writer->begin(id, form) : writer->fail(paramErr);
}

LUMA_API OSErr RiffWrite(RiffWriter *writer, const void *data, uint32_t bytes) {
  if (writer == nullptr) return paramErr;
  if (data == nullptr && bytes != 0) return writer->fail(paramErr);
  return writer->write(static_cast<const uint8_t *>(data), bytes);
}

LUMA_API OSErr RiffEndChunk(RiffWriter *writer) { return writer != nullptr ? writer->end() : OSErr{paramErr}; }

LUMA_API OSErr RiffWriteChunk(RiffWriter *writer, const char id[4], const void *data, uint32_t bytes) {
  if (const OSErr begun = RiffBeginChunk(writer, id); begun != noErr) return begun;
  if (const OSErr written = RiffWrite(writer, data, bytes); written != noErr) return written;
  return RiffEndChunk(writer);
}

LUMA_API int64_t RiffPosition(const RiffWriter *writer) { return writer != nullptr ? writer->position() : -1; }

LUMA_API OSErr RiffPatch(RiffWriter *writer, int64_t position, const void *data, uint32_t bytes) {
  if (writer == nullptr) return paramErr;
  if (data == nullptr && bytes != 0) return writer->fail(paramErr);
  return writer->patch(position, static_cast<const uint8_t *>(data), bytes);
}

LUMA_API int32_t RiffOpenChunks(const RiffWriter *writer) { return writer != nullptr ? writer->depth : 0; }

}  // extern "C"
