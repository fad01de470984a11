// Writing the tagged settings stream, one value per line.
#include <cstring>

#include "engine/persist/field_codec.hpp"
#include "engine/persist/settings_lines.hpp"
#include "engine/persist/type_string.hpp"
#include "engine/persist/value_io.hpp"
#include "lumacore/memory.h"
#include "lumacore/settings_stream.h"

namespace luma::persist {

OSErr writeKeyLine(Handle stream, const char *name, char code, int32_t count, const void *data) {
  // This is the same 64-bit overflow and width check that readKeyLine makes.
  const int64_t size = static_cast<int64_t>(count) * elementWidth(code);
  if (elementWidth(code) == 0 || count < 0 || size > INT32_MAX || (count > 0 && !data)) return paramErr;
  OSErr error = noErr;
  // The value callback returns nothing, so writeField's result is carried out through error.
  const OSErr written = writeValueLine(stream, name, [&](ProjStream &out) {
    error = writeField(out, code, count, static_cast<const char *>(data), static_cast<int32_t>(size));
  });
  // A field error wins over the stream error that writeValueLine returns.
  return error != noErr ? error : written;
}

}  // namespace luma::persist

using luma::persist::ProjStream;
using luma::persist::writeKeyLine;
using luma::persist::writeValueLine;

namespace {

// A string as text: count = its length + 1 holds all of it; an empty
// string is an empty value (no element at all).
OSErr writeText(Handle stream, const char *name, char code, const char *text) {
  // A null text is refused, which also covers a null passed from ScWriteCStr.
  if (!text) return paramErr;
  const size_t length = std::strlen(text);
  // The count is length + 1, which would overflow int32 at INT32_MAX. For example, "abc" has
  // length 3 and is written with count 4.
  if (length >= INT32_MAX) return paramErr;
  return writeKeyLine(stream, name, code, length == 0 ? 0 : static_cast<int32_t>(length) + 1, text);
}

}  // namespace

extern "C" {

// A section tag is written as a header line through WriteTag.
OSErr ScWriteSectionTag(Handle stream, FourCC tag) { return WriteTag(tag, stream); }

OSErr ScWriteLong(Handle stream, const char *name, int32_t value) { return writeKeyLine(stream, name, 'L', 1, &value); }

OSErr ScWriteShort(Handle stream, const char *name, int32_t value) {
  // Only the low 16 bits are kept, so 70000 is written as 4464.
  const auto low = static_cast<int16_t>(value);
  return writeKeyLine(stream, name, 'S', 1, &low);
}

OSErr ScWriteChar(Handle stream, const char *name, int32_t value) {
  // Only the low 8 bits are kept, as a signed value, so 200 is written as -56.
  const auto low = static_cast<int8_t>(value);
  return writeKeyLine(stream, name, 'C', 1, &low);
}

OSErr ScWriteBoolean(Handle stream, const char *name, int32_t value) {
  // Only the low 8 bits are kept, so 256 is written as 0.
  const auto low = static_cast<uint8_t>(value);
  return writeKeyLine(stream, name, 'B', 1, &low);
}

OSErr ScWriteDouble(Handle stream, const char *name, double value) { return writeKeyLine(stream, name, 'D', 1, &value); }

OSErr ScWriteFloat(Handle stream, const char *name, uint32_t floatBits) {
  // The float arrives as its 4-byte bit pattern and is written from those bytes as one F element.
  return writeKeyLine(stream, name, 'F', 1, &floatBits);
}

OSErr ScWriteFourCharCode(Handle stream, const char *name, FourCC code) {
  return writeKeyLine(stream, name, 'T', 1, &code);
}

OSErr ScWriteCStr(Handle stream, const char *name, const char *text) {
  // One character goes as a C field of count 1: its code in decimal.
  if (text && text[0] != 0 && text[1] == 0) return writeKeyLine(stream, name, 'C', 1, text);
  return writeText(stream, name, 'C', text);
}

OSErr ScWriteCStr_CharOnly(Handle stream, const char *name, const char *text) {
  // The E code is used for every length here, a single character included.
  return writeText(stream, name, 'E', text);
}

OSErr ScWriteScRect(Handle stream, const char *name, const LRect *rect) {
  return writeKeyLine(stream, name, 'R', 1, rect);
}

OSErr ScWriteScPoint(Handle stream, const char *name, const LPoint *point) {
  return writeKeyLine(stream, name, 'P', 1, point);
}

OSErr ScWriteHandleSize(Handle stream, const char *name, Handle h) {
  // These go to writeValueLine directly, with no width or count checks, and return only the
  // stream's error.
  return writeValueLine(stream, name, [&](ProjStream &out) { luma::persist::writeHandleSize(out, h); });
}

OSErr ScWriteHandle(Handle stream, const char *name, Handle text) {
  return writeValueLine(stream, name, [&](ProjStream &out) { luma::persist::writeHandleText(out, text); });
}

OSErr ScWriteHandleStrList(Handle stream, const char *name, Handle list) {
  return writeValueLine(stream, name, [&](ProjStream &out) { luma::persist::writeStringList(out, list); });
}

OSErr ScWriteFixed(Handle stream, const char *name, int32_t fixed) { return writeKeyLine(stream, name, 'X', 1, &fixed); }

OSErr ScWriteOpaquePtr(Handle stream, const char *name, Ptr block) {
  return writeValueLine(stream, name, [&](ProjStream &out) {
    // A null Ptr passes size 0 with the last flag true, so writeBlockHex can tell null apart from
    // a zero-size block.
    luma::persist::writeBlockHex(out, block, block ? GetPtrSize(block) : 0, !block);
  });
}

OSErr ScWriteOpaqueHandle(Handle stream, const char *name, Handle h) {
  return writeValueLine(stream, name, [&](ProjStream &out) {
    // The Handle form does the same, with true only when the Handle itself is null.
    luma::persist::writeBlockHex(out, h ? *h : nullptr, h ? GetHandleSize(h) : 0, !h);
  });
}

OSErr ScWriteKey(Handle stream, const char *name, char code, int32_t count, const void *data) {
  // This goes straight to writeKeyLine, so the same code, count and data checks apply.
  return writeKeyLine(stream, name, code, count, data);
}

}  // extern "C"
