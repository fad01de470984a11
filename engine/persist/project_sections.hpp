// What the project file's writers and readers share: walking runs of
// sections, the record of the section that failed, bounded counts and the
// ID maps as spans.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/persist/record_descriptor.hpp"
#include "engine/persist/save_numbering.hpp"
#include "lumacore/packing.h"
#include "lumacore/project_file.h"

namespace luma::persist {

using luma::loadField32;
using luma::storeField32;

// A zero-filled record of a packed type, made without running the
// constructors of its 32-bit handle fields, which may sit at unaligned
// offsets.
template <typename Record>
class ZeroedRecord {
 public:
  Record &operator*() { return *get(); }
  const Record &operator*() const { return *get(); }
  Record *operator->() { return get(); }
  const Record *operator->() const { return get(); }
  Record *get() { return reinterpret_cast<Record *>(bytes_); }
  const Record *get() const { return reinterpret_cast<const Record *>(bytes_); }

 private:
  alignas(8) unsigned char bytes_[sizeof(Record)] = {};
};

// Notes the first refused section since ProjClearSectionError (the tag and
// status ProjGetSectionError gives) and returns the status. 0 notes nothing.
OSErr sectionFailed(FourCC tag, OSErr status);

// The next header of the stream has the tag. The stream moves to the next
// header (past the value lines left of the current section).
bool nextTagIs(Handle stream, FourCC tag);

// Reads the run of sections that starts at the first section with the tag
// (found through the section index): read() reads one such section and what
// belongs to it, as long as the next header has the tag again. 0 when the
// tag is absent; the first failure otherwise.
template <typename Read>
OSErr readRun(Handle stream, FourCC tag, Read read) {
  if (!SearchType(stream, tag)) return noErr;
  do {
    if (const OSErr error = read()) return error;
  } while (nextTagIs(stream, tag));
  return noErr;
}

// Reads a section with the tag that must come next, into a record of
// `bytes` bytes: 10 when the next header has another tag (or there is none)
// or the section has no value line. Failures are noted.
OSErr readNextSection(Handle stream, FourCC tag, const char *type, const int32_t *sizes, void *record,
                      int32_t bytes);
OSErr readNextRecord(Handle stream, const RecordDescriptor &d, void *record, int32_t bytes);

// A record written by its descriptor (paramErr for null), and read into
// *out only when it is read whole: from the next section with the tag, or
// (Follows::next) from a section that must come next. Failures are noted.
// Only for records without Handle fields: a failed read drops its copy.
enum class Follows { anywhere, next };
template <typename Record>
OSErr writeSection(Handle stream, const RecordDescriptor &d, const Record *record) {
  if (!record) return paramErr;
  return writeRecord(stream, d, record);
}
template <typename Record>
OSErr readSection(Handle stream, const RecordDescriptor &d, Record *out, Follows follows) {
  if (!out) return paramErr;
  ZeroedRecord<Record> read;
  const OSErr error = follows == Follows::next
                          ? readNextRecord(stream, d, read.get(), sizeof(Record))
                          : sectionFailed(d.tag, readRecord(stream, d, read.get(), sizeof(Record)));
  if (error == noErr) std::memcpy(static_cast<void *>(out), read.get(), sizeof(Record));
  return error;
}

// The IDs of a save list whose clips or files exist, copied first: writing
// never changes the tables, but the list Handle may move as the stream grows.
template <typename ID, typename Exists>
std::vector<ID> existingIDs(std::span<ID> listed, Exists exists) {
  std::vector<ID> ids;
  for (const ID id : listed) {
    if (exists(id)) ids.push_back(id);
  }
  return ids;
}

// Moves past the section whose header is next: its header line and its
// value lines (to the end of the data when it is the last section).
void skipSection(Handle stream);

// A count read from the data is usable when it is 0 ... cap and the bytes
// that remain in the stream hold at least minBytesEach for each.
bool countFits(Handle stream, int64_t count, int64_t minBytesEach, int64_t cap);

// The entries of Handles of longs, shorts and ID pairs (empty for null).
std::span<int32_t> longsOf(Handle list);
std::span<int16_t> shortsOf(Handle list);
std::span<IDMapPair> pairsOf(Handle map);

}  // namespace luma::persist
