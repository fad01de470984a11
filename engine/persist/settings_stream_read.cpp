// Reading the tagged settings stream, one value per line. Numbers are read
// into a copy and stored only when the read succeeds.
#include "engine/persist/field_codec.hpp"
#include "engine/persist/settings_lines.hpp"
#include "engine/persist/type_string.hpp"
#include "engine/persist/value_io.hpp"
#include "lumacore/settings_stream.h"

namespace luma::persist {

OSErr readKeyLine(Handle stream, char code, int32_t count, void *data) {
  // The size is computed in 64 bits so the product cannot overflow before the check. For example,
  // 600000000 elements of width 8 give 4800000000, which is refused.
  const int64_t size = static_cast<int64_t>(count) * elementWidth(code);
  // A width of 0 marks an unknown code. Count 0 with null data is allowed and reads an empty
  // value.
  if (elementWidth(code) == 0 || count < 0 || size > INT32_MAX || (count > 0 && !data)) return paramErr;
  return readValueLine(stream, [&](ProjStream &in) {
    const OSErr error = readField(in, code, count, static_cast<char *>(data), static_cast<int32_t>(size));
    // An error from the field is returned ahead of the stream's own error.
    return error != noErr ? error : in.error();
  });
}

}  // namespace luma::persist

using luma::persist::ProjStream;
using luma::persist::readKeyLine;
using luma::persist::readValueLine;

namespace {

template <typename T>
OSErr readNumber(Handle stream, char code, T *out) {
  if (!out) return paramErr;
  // The read goes into a copy that starts as the caller's value, so a failed read leaves *out
  // untouched.
  T value = *out;
  const OSErr error = readKeyLine(stream, code, 1, &value);
  if (error == noErr) *out = value;
  return error;
}

template <typename Block, typename Read>
OSErr readBlock(Handle stream, Block *out, Read read) {
  if (!out) return paramErr;
  // Blocks work like numbers: the caller's Handle or Ptr is replaced only when the whole read
  // succeeds.
  Block block = *out;
  const OSErr error = readValueLine(stream, [&](ProjStream &in) { return read(in, &block); });
  if (error == noErr) *out = block;
  return error;
}

}  // namespace

extern "C" {

OSErr ScFindAndReadSectionTag(Handle stream, FourCC tag) {
  auto in = luma::persist::streamFor(stream, kProjBufRead);
  if (!in) return paramErr;
  // When no header matches, a stream error is reported in place of fnfErr. findHeader has already
  // restored the position.
  if (!luma::persist::findHeader(*in, tag)) return in->errorOr(fnfErr);
  // Skipping the header line leaves the next read on the section's first value line.
  in->skipLine();
  return in->error();
}

// The name argument is unused. Lines are read in order, and readValueLine skips whatever name each
// line carries.
OSErr ScReadLong(Handle stream, const char *, int32_t *value) { return readNumber(stream, 'L', value); }
OSErr ScReadShort(Handle stream, const char *, int16_t *value) { return readNumber(stream, 'S', value); }
OSErr ScReadChar(Handle stream, const char *, char *value) { return readNumber(stream, 'C', value); }
OSErr ScReadBoolean(Handle stream, const char *, Boolean *value) { return readNumber(stream, 'B', value); }
OSErr ScReadDouble(Handle stream, const char *, double *value) { return readNumber(stream, 'D', value); }
OSErr ScReadFloat(Handle stream, const char *, float *value) { return readNumber(stream, 'F', value); }
OSErr ScReadFourCharCode(Handle stream, const char *, FourCC *code) { return readNumber(stream, 'T', code); }
OSErr ScReadFixed(Handle stream, const char *, int32_t *fixed) { return readNumber(stream, 'X', fixed); }
// R and P read a whole LRect or LPoint as one element of that code.
OSErr ScReadScRect(Handle stream, const char *, LRect *rect) { return readNumber(stream, 'R', rect); }
OSErr ScReadScPoint(Handle stream, const char *, LPoint *point) { return readNumber(stream, 'P', point); }

OSErr ScReadHandleSize(Handle stream, const char *, Handle *h) {
  return readBlock(stream, h, luma::persist::readHandleSize);
}

OSErr ScReadHandle(Handle stream, const char *, Handle *text) {
  return readBlock(stream, text, luma::persist::readHandleText);
}

OSErr ScReadHandleStrList(Handle stream, const char *, Handle *list) {
  return readBlock(stream, list, luma::persist::readStringList);
}

OSErr ScReadOpaquePtr(Handle stream, const char *, Ptr *block) {
  return readBlock(stream, block, luma::persist::readPointerHex);
}

OSErr ScReadOpaqueHandle(Handle stream, const char *, Handle *h) {
  return readBlock(stream, h, luma::persist::readHandleHex);
}

OSErr ScReadCStr(Handle stream, const char *, char *text, int32_t size) {
  // size is the buffer's length in C elements. Zero or negative is refused here, although
  // readKeyLine itself would accept a count of 0.
  if (size < 1) return paramErr;
  return readKeyLine(stream, 'C', size, text);
}

OSErr ScReadKey(Handle stream, const char *, char code, int32_t count, void *out) {
  return readKeyLine(stream, code, count, out);
}

}  // extern "C"
