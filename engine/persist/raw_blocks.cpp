// Raw blocks in plug-ins' own files: byte blocks, and Handles saved as a
// 32-bit little-endian length and their bytes. A length read from a file is
// checked against the bytes the file still holds before anything is made.
#include "lumacore/files.h"
#include "lumacore/memory.h"
#include "lumacore/packing.h"

namespace {

constexpr int32_t kNullLength = -1;

OSErr writeLength(int32_t refNum, int32_t length) {
  const auto bits = static_cast<uint32_t>(length);
  const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
  return SaveBlock(refNum, bytes, sizeof bytes);
}

OSErr readLength(int32_t refNum, int32_t *length) {
  uint8_t bytes[4];
  if (const OSErr error = LoadBlock(refNum, bytes, sizeof bytes)) return error;
  *length = static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                 uint32_t{bytes[3]} << 24);
  return noErr;
}

// The bytes from the file's position to its end; -1 when unknown.
int64_t bytesLeft(int32_t refNum) {
  int64_t position = 0;
  int64_t size = 0;
  const int64_t zero = 0;
  if (SetFilePointer64(refNum, &zero, &position, 1) != 0 || GetFileSize64(refNum, &size) != 0) return -1;
  return size - position;
}

// A saved length that the file can hold: 0, eofErr, or memFullErr above the cap.
OSErr checkLength(int32_t refNum, int32_t length) {
  if (length < 0) return eofErr;
  const int64_t left = bytesLeft(refNum);
  if (left < 0) return ioErr;
  if (length > left) return eofErr;
  return length > kPackMaxBlockBytes ? memFullErr : noErr;
}

}  // namespace

extern "C" {

OSErr SaveBlock(int32_t refNum, const void *buffer, int32_t count) {
  if (count < 0) return paramErr;
  int32_t written = count;
  const OSErr error = FSWrite(refNum, &written, buffer);
  return error == 1 ? OSErr{writErr} : error;
}

OSErr LoadBlock(int32_t refNum, void *buffer, int32_t count) {
  if (count < 0) return paramErr;
  int32_t read = count;
  const OSErr error = FSRead(refNum, &read, buffer);
  if (error != noErr) return error;
  return read == count ? OSErr{noErr} : OSErr{eofErr};
}

OSErr SaveHandle(int32_t refNum, Handle h) {
  if (!h) return writeLength(refNum, kNullLength);
  const int32_t size = GetHandleSize(h);
  if (const OSErr error = writeLength(refNum, size)) return error;
  return size > 0 ? SaveBlock(refNum, *h, size) : OSErr{noErr};
}

OSErr LoadHandle(int32_t refNum, Handle *h) {
  if (!h) return paramErr;
  *h = nullptr;
  int32_t length = 0;
  if (const OSErr error = readLength(refNum, &length)) return error;
  if (length == kNullLength) return noErr;
  if (const OSErr error = checkLength(refNum, length)) return error;
  Handle loaded = NewHandleClear(length);
  if (!loaded) return MemError();
  if (length > 0) {
    if (const OSErr error = LoadBlock(refNum, *loaded, length)) {
      DisposeHandle(loaded);
      return error;
    }
  }
  *h = loaded;
  return noErr;
}

OSErr SkipHandle(int32_t refNum) {
  int32_t length = 0;
  if (const OSErr error = readLength(refNum, &length)) return error;
  if (length == kNullLength) return noErr;
  if (length < 0 || length > bytesLeft(refNum)) return eofErr;
  const int64_t distance = length;
  return SetFilePointer64(refNum, &distance, nullptr, 1) == 0 ? OSErr{noErr} : OSErr{posErr};
}

}  // extern "C"
