// Descriptors of the engine's own records: tag, type string, field names
// and a size table made from the record's field offsets, so that alignment
// gaps and the real widths of our structures are in the table. Owners of
// records declare theirs next to the record and save and load through
// writeRecord / readRecord; the walker needs nothing new for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lumacore/packing.h"

namespace luma::persist {

// The size table of a record whose fields start at these offsets (in
// order): each field reaches to the next one, the last to the record's end;
// the table ends with its 0.
template <size_t N>
constexpr std::array<int32_t, N + 1> sizesFromOffsets(const std::array<size_t, N> &offsets, size_t recordSize) {
  std::array<int32_t, N + 1> sizes{};
  for (size_t i = 0; i < N; ++i) {
    const size_t end = i + 1 < N ? offsets[i + 1] : recordSize;
    sizes[i] = static_cast<int32_t>(end - offsets[i]);
  }
  return sizes;
}

// The first M of a record's field offsets: the fields of an older, shorter
// form of the record.
template <size_t M, size_t N>
constexpr std::array<size_t, M> firstOffsets(const std::array<size_t, N> &offsets) {
  static_assert(M <= N);
  std::array<size_t, M> first{};
  for (size_t i = 0; i < M; ++i) first[i] = offsets[i];
  return first;
}

struct RecordDescriptor {
  FourCC tag;
  const char *type;
  const char *names;
  const int32_t *sizes;  // ended by 0
};

inline OSErr writeRecord(Handle stream, const RecordDescriptor &d, const void *record) {
  return WriteStruct(stream, d.tag, d.type, d.names, d.sizes, record);
}
// Reads into a record of `bytes` bytes: the walk stays inside it.
inline OSErr readRecord(Handle stream, const RecordDescriptor &d, void *record, int32_t bytes) {
  return ReadStructBounded(stream, d.tag, d.type, d.sizes, record, bytes);
}

}  // namespace luma::persist
