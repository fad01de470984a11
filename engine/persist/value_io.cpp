// Values in the text form. Every size that the data announces is checked
// against the bytes that remain and against kPackMaxBlockBytes before a
// block is made for it.
#include "engine/persist/value_io.hpp"

#include <algorithm>
#include <cstring>

#include "engine/persist/number_text.hpp"
#include "lumacore/memory.h"

namespace luma::persist {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

struct SizeToken {
  bool present;  // the value had any character at all
  int32_t value;
};

SizeToken readSize(ProjStream &in) {
  char token[kIntegerTokenChars];
  const size_t length = in.readToken(token, sizeof token);
  return {length > 0, static_cast<int32_t>(parseInteger({token, length}))};
}

// A size read from the data whose text takes `text` bytes of the
// `available` ones: 0; 10 for a negative size or text beyond them; -108
// above the cap.
OSErr checkSize(int64_t size, int64_t text, int64_t available) {
  if (size < 0 || text > available) return kPackShortSection;
  if (size > kPackMaxBlockBytes) return memFullErr;
  return noErr;
}

// A block whose bytes (textPerByte characters each) must still follow.
OSErr checkFollowing(const ProjStream &in, int64_t size, int64_t textPerByte) {
  return checkSize(size, size * textPerByte, in.remaining());
}

// The error of a read that ran out of data: the stream's own failure, or 10.
OSErr shortRead(const ProjStream &in) { return in.errorOr(kPackShortSection); }

// Hexadecimal digits up to ',' or the line end into size bytes; true when
// they are exactly 2 x size valid digits.
bool readHexInto(ProjStream &in, char *out, int32_t size) {
  const int64_t wanted = 2 * static_cast<int64_t>(size);
  int64_t digits = 0;
  bool valid = true;
  while (in.ensure(1)) {
    const char *text = in.cursor();
    const int32_t available = in.buffered();
    int32_t i = 0;
    for (; i < available; ++i) {
      const char c = text[i];
      if (c == ',' || c == '\r' || c == '\n') break;
      const int digit = hexValue(static_cast<unsigned char>(c));
      if (digit < 0) {
        valid = false;
      } else if (digits < wanted) {
        char &byte = out[digits >> 1];
        byte = static_cast<char>((digits & 1) ? (byte | digit) : digit << 4);
      }
      ++digits;
    }
    in.skip(i);
    if (i < available) break;
  }
  in.skipComma();
  return valid && digits == wanted;
}

// The length of the zero-ended string at data, within size bytes.
int32_t stringLength(const char *data, int32_t size) {
  const void *zero = std::memchr(data, 0, static_cast<size_t>(size));
  return zero ? static_cast<int32_t>(static_cast<const char *>(zero) - data) : size;
}

}  // namespace

// ---- Writing ----

void writeInteger(ProjStream &out, int64_t value) {
  char text[24];
  out.put(text, formatInteger(text, value));
}

void writeReal(ProjStream &out, double value) {
  char text[kRealTextChars];
  out.put(text, formatReal(text, value));
}

void writeCode(ProjStream &out, uint32_t code) {
  const char text[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                        static_cast<char>(code)};
  out.put(text, sizeof text);
}

void writeHex32(ProjStream &out, uint32_t value) {
  char text[8];
  for (int i = 7; i >= 0; --i, value >>= 4) text[i] = kLowerHex[value & 15];
  out.put(text, sizeof text);
}

void writeText(ProjStream &out, const char *text, int64_t limit) {
  for (int64_t i = 0; i < limit && text[i] != 0; ++i) {
    switch (text[i]) {
      case '\\': out.put("\\\\", 2); break;
      case '\r': out.put("\\r", 2); break;
      case '\n': out.put("\\n", 2); break;
      default: out.put(text[i]);
    }
  }
}

void writeHandleText(ProjStream &out, Handle h) {
  if (!h) {
    out.put("-1", 2);
    return;
  }
  const int32_t size = GetHandleSize(h);
  writeInteger(out, size);
  if (size == 0) return;
  out.put(',');
  out.put(*h, static_cast<size_t>(size));
}

bool writeStringList(ProjStream &out, Handle h) {
  if (!h) {
    out.put("-1", 2);
    return false;
  }
  const int32_t size = GetHandleSize(h);
  // The total as a reader rebuilds it: every string with its zero, also a
  // last one that a damaged block leaves without.
  int64_t total = 0;
  for (int32_t at = 0; at < size;) {
    const int32_t length = stringLength(*h + at, size - at);
    total += length + 1;
    at += length + 1;
  }
  writeInteger(out, total);
  out.put(',');
  for (int32_t at = 0; at < size;) {
    const int32_t length = stringLength(*h + at, size - at);
    writeInteger(out, length);
    out.put(',');
    out.put(*h + at, static_cast<size_t>(length));
    out.put(',');
    at += length + 1;
  }
  return true;
}

void writeHandleSize(ProjStream &out, Handle h) {
  if (h) writeInteger(out, GetHandleSize(h));
}

void writeBlockHex(ProjStream &out, const char *data, int32_t size, bool null) {
  if (null) return;
  writeInteger(out, size);
  if (size <= 0) return;
  out.put(',');
  char text[512];
  for (int32_t at = 0; at < size;) {
    const int32_t chunk = std::min<int32_t>(size - at, sizeof text / 2);
    for (int32_t i = 0; i < chunk; ++i) {
      const auto byte = static_cast<uint8_t>(data[at + i]);
      text[2 * i] = kUpperHex[byte >> 4];
      text[2 * i + 1] = kUpperHex[byte & 15];
    }
    out.put(text, 2 * static_cast<size_t>(chunk));
    at += chunk;
  }
}

// ---- Reading ----

uint32_t readInteger(ProjStream &in) {
  char token[kIntegerTokenChars];
  return parseInteger({token, in.readToken(token, sizeof token)});
}

double readReal(ProjStream &in) {
  char token[kRealTextChars + 1];
  token[in.readToken(token, kRealTextChars)] = 0;
  return parseReal(token);
}

uint32_t readCode(ProjStream &in) {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = code << 8 | (in.atLineEnd() ? 0u : static_cast<uint32_t>(in.get()));
  in.skipComma();
  return code;
}

uint32_t readHex32(ProjStream &in) {
  char token[kIntegerTokenChars];
  return parseHex32({token, in.readToken(token, sizeof token)});
}

void readText(ProjStream &in, char *out, int32_t count, int32_t room) {
  const int64_t keep = std::min(count, room) - int64_t{1};
  const int64_t rawLimit = 3 * static_cast<int64_t>(count);
  int64_t kept = 0;
  for (int64_t raw = 0; raw < rawLimit && !in.atLineEnd(); ++raw) {
    int c = in.get();
    if (c == '\\' && raw + 1 < rawLimit && !in.atLineEnd()) {
      const int next = in.peek();
      if (next == '\\' || next == 'r' || next == 'n') {
        in.get();
        ++raw;
        c = next == '\\' ? '\\' : next == 'r' ? '\r' : '\n';
      }
    }
    if (kept < keep) out[kept++] = static_cast<char>(c);
  }
  if (room > 0) out[kept] = 0;
}

OSErr readHandleText(ProjStream &in, Handle *out) {
  const int32_t size = static_cast<int32_t>(readInteger(in));
  if (size == -1) {
    *out = nullptr;
    return noErr;
  }
  if (const OSErr error = checkFollowing(in, size, 1)) return error;
  Handle h = NewHandle(size);
  if (!h) return memFullErr;
  if (!in.readBytes(*h, size)) {
    DisposeHandle(h);
    return shortRead(in);
  }
  in.skipComma();
  *out = h;
  return noErr;
}

OSErr readStringList(ProjStream &in, Handle *out) {
  const int32_t total = static_cast<int32_t>(readInteger(in));
  if (total == -1) {
    *out = nullptr;
    return noErr;
  }
  if (const OSErr error = checkFollowing(in, total, 1)) return error;
  Handle h = NewHandle(total);
  if (!h) return memFullErr;
  OSErr error = noErr;
  for (int64_t used = 0; used < total && error == noErr;) {
    const int32_t length = in.atLineEnd() ? -1 : static_cast<int32_t>(readInteger(in));
    if (length < 0 || used + length + 1 > total) {
      error = kPackShortSection;
    } else if (!in.readBytes(*h + used, length)) {
      error = shortRead(in);
    } else {
      (*h)[used + length] = 0;
      used += length + 1;
      in.skipComma();
    }
  }
  if (error != noErr) {
    DisposeHandle(h);
    return error;
  }
  *out = h;
  return noErr;
}

OSErr readHandleSize(ProjStream &in, Handle *out) {
  const SizeToken size = readSize(in);
  if (!size.present || size.value == 0) {
    *out = nullptr;
    return noErr;
  }
  // The contents of a W block are kept elsewhere in the same data (by its
  // owner), not after the value, which may be the last of the data: the
  // whole data bounds it.
  if (const OSErr error = checkSize(size.value, size.value, in.dataSize())) return error;
  Handle h = NewHandleClear(size.value);
  if (!h) return memFullErr;
  *out = h;
  return noErr;
}

namespace {

// The "size,HEX" text of Y and Z as a new Handle; null when the value is
// empty (a null block); `mismatch` when the digits do not match the size.
OSErr readHexHandle(ProjStream &in, OSErr mismatch, Handle *out) {
  const SizeToken size = readSize(in);
  if (!size.present) {
    *out = nullptr;
    return noErr;
  }
  if (const OSErr error = checkFollowing(in, size.value, 2)) return error;
  Handle read = NewHandle(size.value);
  if (!read) return memFullErr;
  if (!readHexInto(in, *read, size.value)) {
    DisposeHandle(read);
    return in.errorOr(mismatch);
  }
  *out = read;
  return noErr;
}

// Copies a block read as a Handle into *to, sized to it, and frees it.
OSErr moveBytes(Handle read, char *to) {
  const int32_t size = GetHandleSize(read);
  if (size > 0) std::memcpy(to, *read, static_cast<size_t>(size));
  DisposeHandle(read);
  return noErr;
}

}  // namespace

OSErr readPointerHex(ProjStream &in, Ptr *out) {
  Handle read = nullptr;
  if (const OSErr error = readHexHandle(in, kPackShortSection, &read)) return error;
  if (!read) {
    *out = nullptr;
    return noErr;
  }
  Ptr p = NewPtr(GetHandleSize(read));
  if (!p) {
    DisposeHandle(read);
    return memFullErr;
  }
  *out = p;
  return moveBytes(read, p);
}

OSErr readHandleHex(ProjStream &in, Handle *h) {
  Handle read = nullptr;
  if (const OSErr error = readHexHandle(in, kPackZHexMismatch, &read)) return error;
  if (!read || !*h) {
    *h = read;
    return noErr;
  }
  // The Handle already in the field keeps its identity: resized, refilled.
  if (SetHandleSize(*h, GetHandleSize(read)) != 0) {
    DisposeHandle(read);
    return memFullErr;
  }
  return moveBytes(read, **h);
}

}  // namespace luma::persist
