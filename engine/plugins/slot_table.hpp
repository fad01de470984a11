// Records the plug-in hosts keep in global slots. A table of fixed-size
// records is kept as consecutive bytes in a Handle that a slot holds: the
// importers' capabilities, the compilers with their subtypes and audio
// compressors, the record modules with their capture formats and open
// instances. Records are copied in and out as bytes, so packed records and
// records with 32-bit handle fields at any offset are safe. Main thread
// only, like the slots.
#pragma once

#include <cstdint>
#include <type_traits>

#include "lumacore/globals.h"
#include "lumacore/types.h"

namespace luma {

class SlotTableBytes {
 public:
  constexpr SlotTableBytes(int32_t slot, int32_t recordSize) : slot_(slot), size_(recordSize) {}

  // Appends a record, making the Handle when the slot is empty; false
  // without memory (the table is unchanged).
  bool append(const void *record) const;
  int32_t count() const;
  // Copies record `index` out; zeros and false outside the table.
  bool copyOut(int32_t index, void *out) const;
  // Replaces record `index`; false outside the table.
  bool copyIn(int32_t index, const void *record) const;
  // Removes record `index`; the Handle is disposed and the slot emptied
  // when the last one goes.
  void remove(int32_t index) const;
  void dispose() const;

 private:
  int32_t slot_;
  int32_t size_;
};

template <class Record>
class SlotTable : private SlotTableBytes {
  static_assert(std::is_trivially_copyable_v<Record>, "records are copied as bytes");

 public:
  explicit constexpr SlotTable(int32_t slot) : SlotTableBytes(slot, static_cast<int32_t>(sizeof(Record))) {}

  using SlotTableBytes::count;
  using SlotTableBytes::dispose;
  using SlotTableBytes::remove;
  bool append(const Record &record) const { return SlotTableBytes::append(&record); }
  bool at(int32_t index, Record &out) const { return copyOut(index, &out); }
  bool replace(int32_t index, const Record &record) const { return copyIn(index, &record); }

  // Every record in order.
  template <class Visit>
  void forEach(Visit visit) const {
    Record record;
    for (int32_t index = 0; at(index, record); ++index) visit(record);
  }

  // The index of the first record that `match` accepts, copied into out;
  // -1 (out zeroed) when none does.
  template <class Match>
  int32_t find(Match match, Record &out) const {
    for (int32_t index = 0; at(index, out); ++index) {
      if (match(out)) return index;
    }
    copyOut(-1, &out);
    return -1;
  }
};

// The plug-in of a file type and class in a table of compilers or record
// modules: the first of exactly that pair, else the first of that file type
// whose class is anyClass ('????'), wherever it stands. Its index, or -1
// (out zeroed).
template <class Record>
int32_t findByClass(const SlotTable<Record> &table, FourCC fileType, FourCC classID, FourCC anyClass, Record &out) {
  const auto ofClass = [&](FourCC wanted) {
    return [=](const Record &r) { return r.fileType == fileType && r.classID == wanted; };
  };
  const int32_t exact = table.find(ofClass(classID), out);
  return exact >= 0 ? exact : table.find(ofClass(anyClass), out);
}

// A record of the engine's that plug-ins receive with every call, kept in
// one static place and published in its slot on first use, and again after
// the slots were cleared (a new start of the engine in the same process).
template <class Record, class Fill>
Record *publishedRecord(int32_t slot, Record &record, Fill fill) {
  if (GetAGlobal(slot) == 0) {
    fill(record);
    SetAGlobal(slot, reinterpret_cast<intptr_t>(&record));
  }
  return reinterpret_cast<Record *>(GetAGlobal(slot));
}

}  // namespace luma
