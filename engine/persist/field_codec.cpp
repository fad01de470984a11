// Fields by type code. Numbers are read and written in the field's own
// bytes only: little-endian, so an element cut short by its field keeps its
// low bytes (sign-extended when written for the signed codes).
#include "engine/persist/field_codec.hpp"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/persist/type_string.hpp"
#include "engine/persist/value_io.hpp"
#include "lumacore/files.h"
#include "lumacore/memory.h"

namespace luma::persist {

// The loaders and storers below copy the first bytes of a value into or out of a uint64_t or a
// real, which keeps the low bytes only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "fields are read and written as little-endian bytes");

namespace {

// The bytes of an element that lie inside its field: the room left, held between 0 and the
// element's width; a negative room gives 0.
size_t usable(int32_t room, int32_t width) { return static_cast<size_t>(std::clamp(room, 0, width)); }

uint64_t loadUnsigned(const char *data, int32_t room, int32_t width) {
  uint64_t value = 0;
  std::memcpy(&value, data, usable(room, width));
  return value;
}

// Sign-extends by flipping and subtracting the top bit of the bytes read: one byte 0xFF gives 0xFF
// xor 0x80 = 0x7F, minus 0x80 = -1, while 0x7F stays 127. With no bytes or all eight the value is
// returned as it is.
int64_t loadSigned(const char *data, int32_t room, int32_t width) {
  const size_t bytes = usable(room, width);
  const uint64_t value = loadUnsigned(data, room, width);
  if (bytes == 0 || bytes == 8) return static_cast<int64_t>(value);
  const uint64_t sign = uint64_t{1} << (8 * bytes - 1);
  return static_cast<int64_t>((value ^ sign) - sign);
}

// Only the low bytes that fit are stored, so a value too big for its field is cut: 300 stored in
// one byte becomes 44.
void storeLow(char *data, int32_t room, int32_t width, uint64_t value) {
  std::memcpy(data, &value, usable(room, width));
}

template <typename Real>
Real loadReal(const char *data, int32_t room) {
  Real value = 0;
  std::memcpy(&value, data, usable(room, sizeof(Real)));
  return value;
}

template <typename Real>
void storeReal(char *data, int32_t room, Real value) {
  std::memcpy(data, &value, usable(room, sizeof(Real)));
}

// A double read for a float field: out of the float's range it becomes an
// infinity, as the conversion of the hardware does, instead of the
// undefined conversion of C++.
float toFloat(double value) {
  // Infinities and NaN pass straight to the cast; only finite values beyond FLT_MAX are replaced.
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return value > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(value);
}

// The marker record: two longs and four string lists.
constexpr int32_t kMarkerLongs = 2;
constexpr int32_t kMarkerLists = 4;

// Writes one element; true when its text ends with a ',' of its own (a
// string list), so that no separator follows it.
bool writeElement(ProjStream &out, char code, const char *data, int32_t room) {
  switch (code) {
    case 'B': writeInteger(out, static_cast<int64_t>(loadUnsigned(data, room, 1))); return false;
    case 'C': writeInteger(out, loadSigned(data, room, 1)); return false;
    case 'S': writeInteger(out, loadSigned(data, room, 2)); return false;
    case 'I':
    case 'L': writeInteger(out, loadSigned(data, room, 4)); return false;
    case 'F': writeReal(out, loadReal<float>(data, room)); return false;
    case 'D': writeReal(out, loadReal<double>(data, room)); return false;
    case 'T': writeCode(out, static_cast<uint32_t>(loadUnsigned(data, room, 4))); return false;
    case 'X': writeHex32(out, static_cast<uint32_t>(loadUnsigned(data, room, 4))); return false;
    case 'P':
    case 'R':
      // Each four-byte long is written with the room left after the longs before it, the longs
      // separated by commas.
      for (int32_t i = 0; i < elementWidth(code) / 4; ++i) {
        if (i > 0) out.put(',');
        writeInteger(out, loadSigned(data + 4 * i, room - 4 * i, 4));
      }
      return false;
    // These codes take the block's address from the field's first four bytes, whatever the room.
    case 'H': writeHandleText(out, loadField32<Handle>(data, 0)); return false;
    case 'M': return writeStringList(out, loadField32<Handle>(data, 0));
    // A comma goes before each part unless the part before was a string list that ended with its
    // own comma; the last part's flag is returned, so the caller adds no separator after it
    // either.
    case 'N': {
      bool ownComma = false;
      for (int32_t i = 0; i < kMarkerLongs + kMarkerLists; ++i) {
        if (i > 0 && !ownComma) out.put(',');
        ownComma = writeElement(out, i < kMarkerLongs ? 'L' : 'M', data + 4 * i, 4);
      }
      return ownComma;
    }
    case 'W': writeHandleSize(out, loadField32<Handle>(data, 0)); return false;
    case 'Y': {
      const Ptr p = loadField32<Ptr>(data, 0);
      // A null pointer is written with the null flag set and a length of 0.
      writeBlockHex(out, p, p ? GetPtrSize(p) : 0, !p);
      return false;
    }
    case 'Z': {
      const Handle h = loadField32<Handle>(data, 0);
      writeBlockHex(out, h ? *h : nullptr, h ? GetHandleSize(h) : 0, !h);
      return false;
    }
    default: return false;  // O: nothing
  }
}

// Reads into a copy of the field's current address and stores the result only on success, so a
// failed read leaves the field's address as it was.
template <typename Block, typename Read>
OSErr readBlockField(ProjStream &in, char *data, Read read) {
  Block block = loadField32<Block>(data, 0);
  const OSErr error = read(in, &block);
  if (error == noErr) storeField32(data, 0, block);
  return error;
}

OSErr readElement(ProjStream &in, char code, char *data, int32_t room) {
  switch (code) {
    case 'B':
    // 'B' and 'C' share one store: the value read is cut to its low byte, whether it was written
    // signed or unsigned.
    case 'C': storeLow(data, room, 1, readInteger(in)); return noErr;
    case 'S': storeLow(data, room, 2, readInteger(in)); return noErr;
    case 'I':
    case 'L': storeLow(data, room, 4, readInteger(in)); return noErr;
    case 'F': storeReal(data, room, toFloat(readReal(in))); return noErr;
    case 'D': storeReal(data, room, readReal(in)); return noErr;
    case 'T': storeLow(data, room, 4, readCode(in)); return noErr;
    case 'X': storeLow(data, room, 4, readHex32(in)); return noErr;
    case 'P':
    case 'R':
      for (int32_t i = 0; i < elementWidth(code) / 4; ++i) storeLow(data + 4 * i, room - 4 * i, 4, readInteger(in));
      return noErr;
    case 'H': return readBlockField<Handle>(in, data, readHandleText);
    case 'M': return readBlockField<Handle>(in, data, readStringList);
    case 'N':
      // Stops at the first part that fails; the parts before it keep what they read.
      for (int32_t i = 0; i < kMarkerLongs + kMarkerLists; ++i) {
        if (const OSErr error = readElement(in, i < kMarkerLongs ? 'L' : 'M', data + 4 * i, 4)) return error;
      }
      return noErr;
    case 'W': return readBlockField<Handle>(in, data, readHandleSize);
    case 'Y': return readBlockField<Ptr>(in, data, readPointerHex);
    case 'Z': return readBlockField<Handle>(in, data, readHandleHex);
    default: return noErr;  // O and E: not read
  }
}

// Text is an 'E' field, or a 'C' field of more than one character; a single 'C' is a number.
bool isText(char code, int32_t count) { return code == 'E' || (code == 'C' && count > 1); }

}  // namespace

// Only codes that holdsBlocks names must fit all their elements in the size; example: 3 elements
// of width 4 need 12 bytes, so a size of 8 is refused. Other codes are cut or filled element by
// element below.
bool fieldFits(char code, int32_t count, int32_t size) {
  return !holdsBlocks(code) || static_cast<int64_t>(count) * elementWidth(code) <= size;
}

OSErr writeField(ProjStream &out, char code, int32_t count, const char *data, int32_t size) {
  if (!fieldFits(code, count, size)) return paramErr;
  if (isText(code, count)) {
    // Writes count minus one characters, leaving one place for a terminator, but never more than
    // size.
    writeText(out, data, std::min<int64_t>(count - int64_t{1}, size));
    return noErr;
  }
  const int32_t width = elementWidth(code);
  // Starts true so that no comma goes before the first element.
  bool ownComma = true;
  for (int32_t k = 0; k < count; ++k) {
    if (!ownComma) out.put(',');
    const int64_t at = static_cast<int64_t>(k) * width;
    // The field's bytes left for element k, from 0 to the width; with size 10 and width 4 the
    // rooms are 4, 4, 2, then 0.
    const int32_t room = static_cast<int32_t>(std::clamp<int64_t>(size - at, 0, width));
    // An element past the end of its field has no bytes: it is written as 0.
    static const char kZero[24] = {};
    ownComma = writeElement(out, code, room > 0 ? data + at : kZero, room);
  }
  return noErr;
}

OSErr readField(ProjStream &in, char code, int32_t count, char *data, int32_t size) {
  if (!fieldFits(code, count, size)) return paramErr;
  // Fields of 'E' and 'O' take nothing from the stream.
  if (code == 'E' || code == 'O') return noErr;
  if (isText(code, count)) {
    readText(in, data, count, size);
    return noErr;
  }
  const int32_t width = elementWidth(code);
  // Stops at the first element that fails; the elements before it stay stored.
  for (int32_t k = 0; k < count; ++k) {
    const int64_t at = static_cast<int64_t>(k) * width;
    const int32_t room = static_cast<int32_t>(std::clamp<int64_t>(size - at, 0, width));
    // An element past its field is read and dropped.
    char spare[24];
    // The element is still taken from the stream, so the next field starts at the right place.
    if (const OSErr error = readElement(in, code, room > 0 ? data + at : spare, room)) return error;
  }
  return noErr;
}

}  // namespace luma::persist
