// One value in the text form: written at the stream's position, or read
// from it. Each reader consumes the ',' that follows its value, so the
// values of an array line are read one after the other.
#pragma once

#include <cstdint>

#include "engine/persist/proj_stream.hpp"

namespace luma::persist {

// ---- Writing ----
void writeInteger(ProjStream &out, int64_t value);
void writeReal(ProjStream &out, double value);
// The four characters, most significant byte first.
void writeCode(ProjStream &out, uint32_t code);
// Eight lower-case hexadecimal digits.
void writeHex32(ProjStream &out, uint32_t value);
// At most `limit` characters, up to the first zero byte, escaped: '\' as
// "\\", CR as "\r" and LF as "\n", so the text stays on its line.
void writeText(ProjStream &out, const char *text, int64_t limit);
// H: "-1" null, "0" empty, else the size, ',' and the bytes as they are.
void writeHandleText(ProjStream &out, Handle h);
// M: "-1" null, else the total size, ',' and each zero-ended string as its
// length, ',', its bytes and ','. True when the text ends with that ','.
bool writeStringList(ProjStream &out, Handle h);
// W: the size; nothing for null.
void writeHandleSize(ProjStream &out, Handle h);
// Y and Z: nothing for null, "0" for an empty block, else the size, ',' and
// two upper-case hexadecimal digits per byte.
void writeBlockHex(ProjStream &out, const char *data, int32_t size, bool null);

// ---- Reading ----
uint32_t readInteger(ProjStream &in);  // wraps to 32 bits (parseInteger)
double readReal(ProjStream &in);
uint32_t readCode(ProjStream &in);
uint32_t readHex32(ProjStream &in);
// The rest of the line, at most 3 x count characters of it, unescaped and
// cut to min(count, room) - 1 characters, ended by a zero byte. Nothing is
// written when room is 0.
void readText(ProjStream &in, char *out, int32_t count, int32_t room);
// Each gives a new block (or null), or an error with *out unchanged: 10
// when the size is negative or asks for more bytes than remain, or the
// text does not hold what it announces; -108 above kPackMaxBlockBytes or
// when memory runs out.
OSErr readHandleText(ProjStream &in, Handle *out);
OSErr readStringList(ProjStream &in, Handle *out);
// W: a cleared Handle of the size; null for an empty value or 0.
OSErr readHandleSize(ProjStream &in, Handle *out);
// Y: a new pointer block; 10 when the digits do not match the size.
OSErr readPointerHex(ProjStream &in, Ptr *out);
// Z: the Handle in *h is resized and filled (a new one when *h is null);
// 1 when the digits do not match the size, and *h is left as it was.
OSErr readHandleHex(ProjStream &in, Handle *h);

}  // namespace luma::persist
