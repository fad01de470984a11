// The table header of global slot 206 and the walk over live records.
#pragma once

#include <cstdint>

#include "engine/media/file_record.hpp"

namespace luma::media {

struct FileTable {
  int32_t capacity;       // slots, slot 0 included
  int32_t highestID;      // FindFile treats IDs above it as absent
  int16_t nextID;         // next ID of sequential allocation
  int16_t allClosed;      // set by a full CloseUp, cleared by a release
  uint32_t oldestRelease; // earliest release tick of an idle open fork
  Handle slots;           // capacity entries of Handle32, null = free
};

inline constexpr int32_t kInitialCapacity = 1000;
inline constexpr int32_t kCapacityStep = 1000;
inline constexpr int32_t kCapacityLimit = 32768;
inline constexpr uint32_t kNoRelease = 0xFFFFFFFFu;

// The table, or null before InitFileQueue.
FileTable *fileTable();

// Calls visit(record) for each live record in ID order; visit returns false
// to stop. Records must not be added or removed during the walk.
template <class Visit>
void forEachRecord(Visit visit) {
  FileTable *table = fileTable();
  if (table == nullptr || table->slots == nullptr) return;
  const auto *entries = reinterpret_cast<const Handle32 *>(*table->slots);
  for (int32_t id = 1; id < table->capacity && id <= table->highestID; ++id) {
    FileRecord *record = recordOf(entries[id]);
    if (record != nullptr && !visit(*record)) return;
  }
}

}  // namespace luma::media
