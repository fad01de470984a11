// The buffered stream: filling and flushing the buffer over a file or a
// memory Handle, and the line-level reading that every reader shares.
#include "engine/persist/proj_stream.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/persist/save_numbering.hpp"
#include "lumacore/files.h"
#include "lumacore/memory.h"

namespace luma::persist {

namespace {

int32_t clampBufferSize(int32_t requested) {
  // 0 selects kProjBufSize. Any other request is clamped to between 64 bytes and 16 MiB.
  if (requested == 0) return kProjBufSize;
  return std::clamp(requested, kMinBufferSize, kMaxBufferSize);
}

int64_t filePosition(int32_t refNum) {
  int64_t position = 0;
  const int64_t zero = 0;
  // Gives -1 when SetFilePointer64 fails. placeStream turns that into ioErr.
  return SetFilePointer64(refNum, &zero, &position, 1) == 0 ? position : -1;
}

// Where a new stream starts and how much data it reads; a failure sticks
// in the stream, so that its first call reports it.
void placeStream(StreamState &s, bool truncate) {
  if (s.refNum == kProjBufMemory) {
    // Memory write streams append at the end of the Handle, which is at 0 after truncation. Memory
    // read streams read the whole Handle from 0.
    if (s.mode == kProjBufWrite && truncate) SetHandleSize(s.memory, 0);
    s.bufferStart = s.mode == kProjBufWrite ? GetHandleSize(s.memory) : 0;
    s.dataEnd = s.mode == kProjBufRead ? GetHandleSize(s.memory) : 0;
    return;
  }
  const int64_t position = filePosition(s.refNum);
  int64_t size = 0;
  if (position < 0 || GetFileSize64(s.refNum, &size) != 0) {
    s.error = ioErr;
    return;
  }
  // File streams start at the file's current position, and read streams end at the file size. For
  // write streams dataEnd stays 0.
  s.bufferStart = position;
  if (s.mode == kProjBufRead) {
    s.dataEnd = size;
  } else if (truncate && ::ftruncate(s.refNum, position) != 0) {
    s.error = ScTranslateError(errno, ioErr);
  }
}

}  // namespace

StreamState *streamState(Handle stream) {
  // The size must equal sizeof(StreamState) and the magic must match. Other Handles give null,
  // which streamFor and closeStream report.
  if (!stream || !*stream || GetHandleSize(stream) != static_cast<int32_t>(sizeof(StreamState))) return nullptr;
  auto *state = reinterpret_cast<StreamState *>(*stream);
  return state->magic == kStreamMagic ? state : nullptr;
}

std::optional<ProjStream> streamFor(Handle stream, int32_t mode) {
  StreamState *state = streamState(stream);
  // A stream opened for the other mode counts as no stream.
  if (!state || state->mode != mode) return std::nullopt;
  return ProjStream(*state);
}

Handle openStream(int32_t refNum, Handle memory, int32_t bufferSize, int32_t mode, bool truncate) {
  // Only the two modes are accepted, memory streams need a Handle, and refNum must be at least -1.
  if ((mode != kProjBufWrite && mode != kProjBufRead) || (refNum == kProjBufMemory && !memory) || refNum < -1) {
    return nullptr;
  }
  Handle stream = NewHandleClear(sizeof(StreamState));
  if (!stream) return nullptr;
  StreamState state{};
  state.magic = kStreamMagic;
  state.refNum = refNum;
  state.mode = mode;
  state.bufferSize = clampBufferSize(bufferSize);
  state.memory = refNum == kProjBufMemory ? memory : nullptr;
  state.buffer = NewHandle(state.bufferSize);
  // If the buffer cannot be allocated, the stream Handle is freed and null is returned.
  if (!state.buffer) {
    DisposeHandle(stream);
    return nullptr;
  }
  placeStream(state, truncate);
  // The state is filled in locally, then copied into the Handle in one step.
  std::memcpy(*stream, &state, sizeof state);
  // Loading the first buffer now means a read failure is already stored in error when the first
  // call arrives.
  if (mode == kProjBufRead) ProjStream(*streamState(stream)).ensure(1);
  return stream;
}

OSErr closeStream(Handle stream) {
  StreamState *state = streamState(stream);
  if (!state) return paramErr;
  // Pending bytes are written before the buffer is freed. The error returned is the first failure
  // over the whole life of the stream, including this flush.
  if (state->mode == kProjBufWrite) ProjStream(*state).flush();
  const OSErr error = state->error;
  DisposeHandle(state->buffer);
  DisposeHandle(state->index);
  disposeNumbering(*state);
  // The magic is cleared so that these bytes no longer pass streamState's check.
  state->magic = 0;
  DisposeHandle(stream);
  return error;
}

// ---- Reading ----

int64_t ProjStream::readSource(int64_t offset, char *out, int32_t capacity) {
  // Never asks for bytes past dataEnd; a request at or beyond the end gives 0.
  const int64_t wanted = std::min<int64_t>(capacity, s_.dataEnd - offset);
  if (wanted <= 0) return 0;
  if (s_.refNum == kProjBufMemory) {
    // The owner may have shortened the block since the stream was made.
    const int64_t held = std::min<int64_t>(wanted, GetHandleSize(s_.memory) - offset);
    if (held <= 0) return 0;
    std::memcpy(out, *s_.memory + offset, static_cast<size_t>(held));
    return held;
  }
  // Each file read first moves the file pointer to the offset, so reads do not depend on earlier
  // file calls.
  if (SetFilePointer64(s_.refNum, &offset, nullptr, 0) != 0) {
    fail(posErr);
    return -1;
  }
  auto count = static_cast<int32_t>(wanted);
  const OSErr result = FSRead(s_.refNum, &count, out);
  // eofErr reads as no bytes, not as a failure.
  if (result == eofErr) return 0;
  if (result != noErr) {
    fail(result);
    return -1;
  }
  return count;
}

bool ProjStream::refill(int32_t n) {
  // A request larger than the buffer can never be met, so it fails at once.
  if (s_.mode != kProjBufRead || s_.error != noErr || n > s_.bufferSize) return false;
  // The unread bytes move to the front, so that n of them fit.
  const int32_t kept = s_.filled - s_.position;
  if (s_.position > 0) {
    // For example, with 64 bytes filled and the position at 60, the 4 unread bytes move to the
    // front, bufferStart advances by 60, and up to 60 new bytes are read after them.
    std::memmove(buf_, buf_ + s_.position, static_cast<size_t>(kept));
    s_.bufferStart += s_.position;
    s_.position = 0;
    s_.filled = kept;
  }
  const int64_t got = readSource(s_.bufferStart + s_.filled, buf_ + s_.filled, s_.bufferSize - s_.filled);
  // A failed read (-1) adds nothing; the failure is already stored in the stream.
  if (got > 0) s_.filled += static_cast<int32_t>(got);
  return s_.filled - s_.position >= n;
}

void ProjStream::seek(int64_t offset) {
  // A target inside the bytes already in the buffer just moves the position. Any other target
  // empties the buffer, and the next ensure reads from the new offset.
  offset = std::clamp<int64_t>(offset, 0, s_.dataEnd);
  if (offset >= s_.bufferStart && offset <= s_.bufferStart + s_.filled) {
    s_.position = static_cast<int32_t>(offset - s_.bufferStart);
    return;
  }
  s_.bufferStart = offset;
  s_.position = 0;
  s_.filled = 0;
}

bool ProjStream::readBytes(char *out, int64_t n) {
  while (n > 0) {
    if (!ensure(1)) return false;
    // Copies at most what the buffer holds, then refills on the next loop.
    const int32_t chunk = static_cast<int32_t>(std::min<int64_t>(n, buffered()));
    std::memcpy(out, cursor(), static_cast<size_t>(chunk));
    skip(chunk);
    out += chunk;
    n -= chunk;
  }
  return true;
}

void ProjStream::skipLine() {
  while (ensure(1)) {
    const char *from = cursor();
    // Searches the buffered bytes for a line feed. If none is there, it skips them all and
    // refills.
    const auto *lf = static_cast<const char *>(std::memchr(from, '\n', static_cast<size_t>(buffered())));
    if (lf) {
      skip(static_cast<int32_t>(lf - from) + 1);
      return;
    }
    skip(buffered());
  }
}

bool ProjStream::atHeader(FourCC *tag) {
  // A header line is exactly "[" + four characters + "]" followed by LF, CRLF or the end of data,
  // for example "[MOT5]\r\n".
  if (peek() != '[' || peek(5) != ']') return false;
  const int after = peek(6);
  if (!(after < 0 || after == '\n' || (after == '\r' && peek(7) == '\n'))) return false;
  if (tag) {
    *tag = static_cast<FourCC>(peek(1)) << 24 | static_cast<FourCC>(peek(2)) << 16 |
           static_cast<FourCC>(peek(3)) << 8 | static_cast<FourCC>(peek(4));
  }
  return true;
}

void ProjStream::skipName() {
  const int64_t start = tell();
  for (int c = peek(); c >= 0 && c != '\n'; c = peek()) {
    ++s_.position;
    // The '=' itself is consumed. Reaching a line feed or the end without one restores the start
    // of the line.
    if (c == '=') return;
  }
  seek(start);
}

size_t ProjStream::readToken(char *out, size_t capacity) {
  size_t kept = 0;
  for (int c = peek(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = peek()) {
    // Characters past capacity are consumed but dropped. out is not zero-terminated.
    if (kept < capacity) out[kept++] = static_cast<char>(c);
    ++s_.position;
  }
  skipComma();
  return kept;
}

// ---- Writing ----

void ProjStream::put(const char *text, size_t length) {
  while (length > 0) {
    // A full buffer is flushed first. If the flush fails, the rest of the text is dropped.
    if (s_.position == s_.bufferSize && !flush()) return;
    const size_t chunk = std::min(length, static_cast<size_t>(s_.bufferSize - s_.position));
    std::memcpy(buf_ + s_.position, text, chunk);
    s_.position += static_cast<int32_t>(chunk);
    text += chunk;
    length -= chunk;
  }
}

bool ProjStream::flush() {
  if (s_.error != noErr) {
    // After a failure, buffered bytes are thrown away so that later puts have room.
    s_.position = 0;
    return false;
  }
  if (s_.position == 0) return true;
  if (s_.refNum == kProjBufMemory) {
    // Appends the buffered bytes to the end of the caller's memory Handle.
    fail(PtrAndHand(buf_, s_.memory, s_.position));
  } else {
    int32_t count = s_.position;
    OSErr result = posErr;
    if (SetFilePointer64(s_.refNum, &s_.bufferStart, nullptr, 0) == 0) result = FSWrite(s_.refNum, &count, buf_);
    // fail keeps only the first error, so an earlier failure is never overwritten.
    fail(result == 1 ? OSErr{writErr} : result);
  }
  // Advances past the bytes just written, which is where the next file write begins.
  s_.bufferStart += s_.position;
  s_.position = 0;
  return s_.error == noErr;
}

}  // namespace luma::persist
