// The lookups over the compiler tables.
#include <cstring>

#include "engine/plugins/compiler_tables.hpp"
#include "lumacore/compiler_host.h"

namespace luma::compilers {
namespace {

// Copies the record into out whenever out is given, found or not, and turns the flag into the 0 or
// 1 Boolean that the C callers expect.
template <class Record>
Boolean deliver(bool found, const Record &record, Record *out) {
  if (out != nullptr) std::memcpy(out, &record, sizeof record);
  return found ? 1 : 0;
}

// The first subtype or compressor of the compiler (file number, file type,
// class) with that code.
template <class Record, class Code>
Boolean findOwned(const SlotTable<Record> &table, int16_t fileNumber, FourCC fileType, FourCC classID, FourCC code,
                  Code codeOf, Record *out) {
  Record record;
  // find returns a negative index on a miss. All four fields must match, so two compilers with the
  // same class but from different modules keep their subtypes and compressors apart.
  const bool found = table.find(
                         [&](const Record &r) {
                           return r.fileNumber == fileNumber && codeOf(r) == code && r.classID == classID &&
                                  r.fileType == fileType;
                         },
                         record) >= 0;
  return deliver(found, record, out);
}

// Walks the custom compilers: the index-th is copied into out (zeroed when
// there is none), and their number is returned.
int32_t customCompilers(int32_t index, CompilerRec &out) {
  // Zeroed first, so out stays all zeros when the index is negative or past the last custom
  // compiler.
  std::memset(&out, 0, sizeof out);
  int32_t count = 0;
  kCompilerTable.forEach([&](const CompilerRec &record) {
    // Only custom records advance count. With custom compilers at table positions 1 and 4, index 1
    // copies the one at position 4, and 2 is returned.
    if (record.custom != 0 && count++ == index) out = record;
  });
  return count;
}

}  // namespace
}  // namespace luma::compilers

using namespace luma::compilers;

extern "C" {

Boolean GetIndexedCompilerEntry(int32_t index, CompilerRec *out) {
  CompilerRec record;
  return deliver(kCompilerTable.at(index, record), record, out);
}

Boolean GetIndexedCompilerSubTypeEntry(int32_t index, CompilerSubtypeRec *out) {
  CompilerSubtypeRec record;
  return deliver(kSubtypeTable.at(index, record), record, out);
}

Boolean GetIndexedCompilerAudioEntry(int32_t index, CompilerAudioRec *out) {
  CompilerAudioRec record;
  return deliver(kAudioTable.at(index, record), record, out);
}

int32_t GetCompilerCount(void) { return kCompilerTable.count(); }

Boolean GetIndexedCustomCompilerEntry(int32_t index, CompilerRec *out) {
  CompilerRec record;
  // The count must exceed the index: with 2 custom compilers, index 2 is not found and a zeroed
  // record is delivered.
  const bool found = index >= 0 && customCompilers(index, record) > index;
  return deliver(found, record, out);
}

int32_t GetCustomCompilerCount(void) {
  CompilerRec record;
  // An index of -1 never matches, so only the count is wanted.
  return customCompilers(-1, record);
}

Boolean FindCompiler(FourCC fileType, FourCC classID, CompilerRec *out) {
  CompilerRec record;
  const bool found = findByClass(kCompilerTable, fileType, classID, kAnyClassID, record) >= 0;
  return deliver(found, record, out);
}

Boolean FindCompilerSubtype(int16_t fileNumber, FourCC fileType, FourCC classID, FourCC subtype,
                            CompilerSubtypeRec *out) {
  // Picks which field of the record is compared against the requested subtype.
  const auto code = [](const CompilerSubtypeRec &r) { return r.subtype; };
  return findOwned(kSubtypeTable, fileNumber, fileType, classID, subtype, code, out);
}

Boolean FindCompilerAudioCompressor(int16_t fileNumber, FourCC fileType, FourCC classID, FourCC code,
                                    CompilerAudioRec *out) {
  const auto codeOf = [](const CompilerAudioRec &r) { return r.code; };
  return findOwned(kAudioTable, fileNumber, fileType, classID, code, codeOf, out);
}

}  // extern "C"
