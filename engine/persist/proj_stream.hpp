// The buffered stream under the packing descriptors and the tagged settings
// stream: its state record (kept in the stream's Handle), and a view that
// reads and writes bytes and lines through the buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "lumacore/packing.h"

namespace luma::persist {

inline constexpr FourCC kStreamMagic = LUMA_FOURCC('P', 'B', 'U', 'F');
inline constexpr int32_t kMinBufferSize = 64;
inline constexpr int32_t kMaxBufferSize = 16 << 20;

// The stream's state, the data of its Handle. Private to the engine, so
// its pointers are full-width.
struct StreamState {
  FourCC magic;
  int32_t refNum;       // the file, or kProjBufMemory
  int32_t mode;         // kProjBufWrite or kProjBufRead
  int32_t bufferSize;
  Handle buffer;        // bufferSize bytes; never resized, so *buffer stays put
  int32_t position;     // the next byte of the buffer
  int32_t filled;       // bytes held by the buffer (read streams)
  int64_t bufferStart;  // where buffer[0] lies in the file or memory block
  int64_t dataEnd;      // read streams: the size of the data
  Handle memory;        // memory streams: the data, owned by the caller
  Handle index;         // the section index (SectionEntry), or null
  int32_t indexCount;
  FourCC owner;
  OSErr error;          // the first failure; it sticks
  Handle saveClips;     // write streams: the lists that number saved IDs
  Handle saveFiles;     // (SetProjBufSaveLists), the caller's; or null
  struct SaveNumbering *numbering;  // their index (save_numbering.hpp), or null
};

struct SectionEntry {
  FourCC tag;
  int32_t count;
  int64_t offset;  // of the first header with the tag
};

// The state of a stream Handle, or null when the Handle is no stream.
StreamState *streamState(Handle stream);
// A stream of the engine's own: create, use, close.
Handle openStream(int32_t refNum, Handle memory, int32_t bufferSize, int32_t mode, bool truncate);
OSErr closeStream(Handle stream);

// Reads and writes through the buffer of one stream. Reading never goes
// past the data; once a transfer fails the error sticks and the stream
// reads as ended and writes nothing more.
class ProjStream {
 public:
  explicit ProjStream(StreamState &state) : s_(state), buf_(*state.buffer) {}

  bool reading() const { return s_.mode == kProjBufRead; }
  OSErr error() const { return s_.error; }
  // The stream's own failure when there is one, else the given status.
  OSErr errorOr(OSErr status) const { return s_.error != noErr ? s_.error : status; }
  void fail(OSErr error) {
    if (s_.error == noErr) s_.error = error;
  }
  StreamState &state() { return s_; }

  // ---- Reading ----
  int64_t tell() const { return s_.bufferStart + s_.position; }
  int64_t dataSize() const { return s_.dataEnd; }
  int64_t remaining() const {
    const int64_t left = s_.dataEnd - tell();
    return left > 0 ? left : 0;
  }
  // Moves the read position anywhere in the data.
  void seek(int64_t offset);
  // At least n (<= the buffer size) bytes after the position are in the
  // buffer; false when the data ends first.
  bool ensure(int32_t n) { return s_.filled - s_.position >= n || refill(n); }
  // The byte k after the position, or -1 past the end.
  int peek(int32_t k = 0) { return ensure(k + 1) ? static_cast<uint8_t>(buf_[s_.position + k]) : -1; }
  int get() {
    const int c = peek();
    if (c >= 0) ++s_.position;
    return c;
  }
  void skip(int32_t n) { s_.position += n; }
  // The bytes of the buffer from the position on (after ensure).
  const char *cursor() const { return buf_ + s_.position; }
  int32_t buffered() const { return s_.filled - s_.position; }
  // Copies n bytes from the position; false when the data ends first.
  bool readBytes(char *out, int64_t n);

  // ---- Lines ----
  bool atEnd() { return peek() < 0; }
  // At "\r\n", "\n" or the end of the data.
  bool atLineEnd() {
    const int c = peek();
    return c < 0 || c == '\n' || (c == '\r' && peek(1) == '\n');
  }
  // Past the next line feed (or to the end of the data).
  void skipLine();
  // The line at the position is a section header "[TAG]"; its tag.
  bool atHeader(FourCC *tag = nullptr);
  // Moves past "name=" when the line has a '=', else stays at its start.
  void skipName();
  // Characters up to ',', CR, LF or the end; the first `capacity` are kept
  // in out. A ',' after them is consumed. Gives the number kept.
  size_t readToken(char *out, size_t capacity);
  // Consumes one ',' when it is next.
  void skipComma() {
    if (peek() == ',') ++s_.position;
  }

  // ---- Writing ----
  void put(char c) {
    if (s_.position == s_.bufferSize && !flush()) return;
    buf_[s_.position++] = c;
  }
  void put(const char *text, size_t length);
  void put(const char *text) { put(text, std::strlen(text)); }
  void putEOL() { put("\r\n", 2); }
  // Writes the buffered bytes; false after a failure.
  bool flush();

 private:
  bool refill(int32_t n);
  int64_t readSource(int64_t offset, char *out, int32_t capacity);

  StreamState &s_;
  char *buf_;
};

// The view of a stream Handle for a reading or a writing call; none when
// the Handle is no stream of that mode (the call then gives paramErr).
std::optional<ProjStream> streamFor(Handle stream, int32_t mode);

}  // namespace luma::persist
