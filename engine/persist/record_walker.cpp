// The walker of packing descriptors: one walk over a record by its type
// string and size table, writing each field as a line or reading each line
// into its field. The walk never leaves the block it walks: the record (of
// the size the caller gives), or the data of the Handle a "{" follows.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/persist/field_codec.hpp"
#include "engine/persist/sections.hpp"
#include "engine/persist/type_string.hpp"
#include "lumacore/files.h"
#include "lumacore/memory.h"

namespace luma::persist {

namespace {

constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max();

template <typename Byte>
struct Block {
  Byte *base;
  int64_t size;
  int64_t at;
};

// Calls visit(code, count, data, size) for each field in order. Stops at
// the end of the type string or at a 0 size entry (0), at a field that
// reaches past its block (10), at a negative size entry (-50) and at the
// first failure of visit.
template <typename Byte, typename Visit>
OSErr walkFields(const char *type, const int32_t *sizes, Byte *record, int64_t bytes, Visit visit) {
  Block<Byte> block{record, bytes, 0};
  Block<Byte> outer{nullptr, 0, 0};  // where "}" returns to
  bool inside = false;
  TypeReader reader(type);
  for (TypeItem item = reader.next(); item.kind != TypeItem::kEnd; item = reader.next()) {
    if (item.kind == TypeItem::kOpen) {
      constexpr int64_t kHandleField = 4;
      if (block.at + kHandleField > block.size) return kPackShortSection;
      const Handle h = loadField32<Handle>(block.base + block.at, 0);
      outer = {block.base, block.size, block.at + kHandleField};
      inside = true;
      block = {h ? *h : nullptr, h ? GetHandleSize(h) : 0, 0};
      continue;
    }
    if (item.kind == TypeItem::kClose) {
      if (inside) block = outer;
      inside = false;
      continue;
    }
    if (item.kind != TypeItem::kField) return paramErr;
    const int32_t fields = item.array ? 1 : item.count;
    const int32_t elements = item.array ? item.count : 1;
    for (int32_t f = 0; f < fields; ++f, ++sizes) {
      const int32_t size = *sizes;
      if (size == 0) return noErr;
      if (size < 0) return paramErr;
      if (block.at + size > block.size) return kPackShortSection;
      if (!fieldFits(item.code, elements, size)) return paramErr;
      if (const OSErr error = visit(item.code, elements, block.base + block.at, size)) return error;
      block.at += size;
    }
  }
  return noErr;
}

bool argumentsValid(const char *type, const int32_t *sizes, const void *record, int64_t bytes) {
  return type && sizes && record && bytes >= 0 && typeIsWellFormed(type);
}

OSErr writeStruct(Handle stream, FourCC tag, const char *type, const char *names, const int32_t *sizes,
                  const void *record, int64_t bytes) {
  auto out = streamFor(stream, kProjBufWrite);
  if (!out || !argumentsValid(type, sizes, record, bytes)) return paramErr;
  writeHeader(*out, tag);
  NameReader nameList(names);
  const OSErr error = walkFields(type, sizes, static_cast<const char *>(record), bytes,
                                 [&](char code, int32_t count, const char *data, int32_t size) -> OSErr {
                                   const std::string_view name = nameList.next();
                                   if (!name.empty()) {
                                     out->put(name.data(), name.size());
                                     out->put('=');
                                   }
                                   if (const OSErr failed = writeField(*out, code, count, data, size)) return failed;
                                   out->putEOL();
                                   return out->error();
                                 });
  return error != noErr ? error : out->error();
}

OSErr readStruct(Handle stream, FourCC tag, const char *type, const int32_t *sizes, void *record, int64_t bytes) {
  auto in = streamFor(stream, kProjBufRead);
  if (!in || !argumentsValid(type, sizes, record, bytes)) return paramErr;
  if (!findHeader(*in, tag)) return in->errorOr(kPackNoSection);
  in->skipLine();
  // An empty section reads as nothing at all.
  if (!atValueLine(*in)) return in->error();
  return walkFields(type, sizes, static_cast<char *>(record), bytes,
                    [&](char code, int32_t count, char *data, int32_t size) -> OSErr {
                      // The section, or the data, ends before the descriptor.
                      if (!atValueLine(*in)) return in->errorOr(kPackShortSection);
                      in->skipName();
                      const OSErr error = readField(*in, code, count, data, size);
                      in->skipLine();
                      return error != noErr ? error : in->error();
                    });
}

}  // namespace

}  // namespace luma::persist

extern "C" {

OSErr WriteStruct(Handle stream, FourCC tag, const char *type, const char *names, const int32_t *sizes,
                  const void *record) {
  return luma::persist::writeStruct(stream, tag, type, names, sizes, record, luma::persist::kUnbounded);
}

OSErr WriteStructBounded(Handle stream, FourCC tag, const char *type, const char *names, const int32_t *sizes,
                         const void *record, int32_t recordBytes) {
  return luma::persist::writeStruct(stream, tag, type, names, sizes, record, recordBytes);
}

OSErr ReadStruct(Handle stream, FourCC tag, const char *type, const int32_t *sizes, void *record) {
  return luma::persist::readStruct(stream, tag, type, sizes, record, luma::persist::kUnbounded);
}

OSErr ReadStructBounded(Handle stream, FourCC tag, const char *type, const int32_t *sizes, void *record,
                        int32_t recordBytes) {
  return luma::persist::readStruct(stream, tag, type, sizes, record, recordBytes);
}

int32_t CheckPackingSize(const int32_t *sizes) {
  int64_t total = 0;
  for (const int32_t *size = sizes; size && *size != 0; ++size) total += *size;
  return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // extern "C"
