// Registration and lookup: the table of global slot 206, fileID allocation
// and growth, and the lookups by ID, path and open reference.
#include "engine/media/file_table.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/media/file_sequence.hpp"
#include "engine/media/media_seams.hpp"
#include "engine/runtime/file_seams.hpp"
#include "lumacore/globals.h"

namespace luma::media {
namespace {

// The pointer is valid only until table.slots is resized, so it is fetched again after
// SetHandleSize.
Handle32 *entries(FileTable &table) { return reinterpret_cast<Handle32 *>(*table.slots); }

// The terminator must lie inside the name buffer before any string function is used on it.
bool terminated(const FSSpec &spec) { return std::memchr(spec.name, 0, sizeof spec.name) != nullptr; }

// The file layer asks the table for a file's path by number.
bool pathOfFile(int16_t fileID, FSSpec *out) {
  const FileRecord *record = fileRecord(fileID);
  if (record == nullptr) return false;
  *out = record->spec;
  return true;
}

// A second registration of a path already registered is made for an
// importer that asks for settings on every import, and for a numbered name
// of a still sequence registered as a still or framestore.
bool wantsSecondRegistration(const FileRecord &existing, const FSSpec &spec, FourCC fileType) {
  const auto hasSetup = mediaSeams().importerHasSetupDialog;
  // An importer with a settings dialog, chosen by draw type, gets a fresh record on every
  // registration.
  if (hasSetup != nullptr && hasSetup(GetDrawType(fileType))) return true;
  return (existing.isStill || existing.info.isFramestore) && isIncremental(spec.name);
}

// The next free fileID, growing the table when every slot is taken; 0 when
// the table cannot hold another file.
int16_t allocateID(FileTable &table) {
  // IDs are handed out sequentially while they last: with capacity 1000 and nextID 5, this returns
  // 5, sets highestID to 5 and nextID to 6.
  if (table.nextID < table.capacity) {
    table.highestID = table.nextID;
    return static_cast<int16_t>(table.nextID++);
  }
  // Once sequential IDs reach capacity, the lowest freed slot is reused; it lies below highestID,
  // so that stays unchanged.
  for (int32_t id = 1; id < table.capacity; ++id) {
    if (entries(table)[id].get() == nullptr) return static_cast<int16_t>(id);
  }
  // A full table grows, and the new ID is the old capacity: a full table of 1000 becomes 2000,
  // returns 1000 and sets nextID to 1001.
  const int32_t id = table.capacity;
  if (id > kMaxFileID) {
    debugLine("AddFSSpec: FileID limit");
    return 0;
  }
  const int32_t grown = std::min(table.capacity + kCapacityStep, kCapacityLimit);
  // On failure the table keeps its old size and contents, and 0 is returned.
  if (SetHandleSize(table.slots, grown * static_cast<int32_t>(sizeof(Handle32))) != 0) {
    debugLine("AddFSSpec: cannot expand File Cache");
    return 0;
  }
  // The new slots are nulled so they read as free.
  std::fill(entries(table) + table.capacity, entries(table) + grown, Handle32{});
  table.capacity = grown;
  table.highestID = id;
  table.nextID = id + 1;
  return static_cast<int16_t>(id);
}

}  // namespace

FileTable *fileTable() { return reinterpret_cast<FileTable *>(GetAGlobal(kSlotFileTable)); }

FileRecord *fileRecord(int16_t fileID) { return recordOf(FindFile(fileID)); }

}  // namespace luma::media

using namespace luma::media;

extern "C" {

void InitFileQueue(void) {
  // A second call does nothing while a table exists.
  if (fileTable() != nullptr) return;
  auto *table = reinterpret_cast<FileTable *>(NewPtrClear(sizeof(FileTable)));
  if (table == nullptr) return;
  table->slots = NewHandleClear(kInitialCapacity * static_cast<int32_t>(sizeof(Handle32)));
  if (table->slots == nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(table));
    return;
  }
  table->capacity = kInitialCapacity;
  // IDs start at 1; slot 0 is never used, so 0 can mean "no file".
  table->nextID = 1;
  table->oldestRelease = kNoRelease;
  // The global is set only after every allocation has succeeded, so a failure leaves no partial
  // table.
  SetAGlobal(kSlotFileTable, reinterpret_cast<intptr_t>(table));
  luma::files::setFilePathLookup(pathOfFile);
}

void KillFileQueue(void) {
  FileTable *table = fileTable();
  if (table == nullptr) return;
  Handle32 *slots = entries(*table);
  // Each record's own handles are disposed before the record itself.
  for (int32_t id = 1; id < table->capacity; ++id) {
    FileRecord *record = recordOf(slots[id]);
    if (record == nullptr) continue;
    DisposeHandle(record->privateData);
    DisposeHandle(record->offlineInfo);
    DisposeHandle(record->prefsHandle);
    DisposeHandle(slots[id]);
    slots[id] = nullptr;
  }
  DisposeHandle(table->slots);
  DisposePtr(reinterpret_cast<Ptr>(table));
  // Clearing the global and the path lookup makes fileTable return null, and InitFileQueue may run
  // again.
  SetAGlobal(kSlotFileTable, 0);
  luma::files::setFilePathLookup(nullptr);
}

int16_t AddFSSpec(const FSSpec *spec, FourCC fileType) {
  FileTable *table = fileTable();
  if (table == nullptr || spec == nullptr || !terminated(*spec)) return 0;
  // FindName skips offline records, so an offline record never blocks registering its path again;
  // otherwise the existing ID is returned unless a second registration is wanted.
  if (const FileRecord *existing = recordOf(FindName(spec->name, spec->parID, spec->vRefNum));
      existing != nullptr && !wantsSecondRegistration(*existing, *spec, fileType)) {
    return existing->fileID;
  }
  const int16_t id = allocateID(*table);
  if (id == 0) return 0;
  Handle h = NewHandleClear(sizeof(FileRecord));
  if (h == nullptr) return 0;
  FileRecord &record = *recordOf(h);
  record.fileID = id;
  record.spec = *spec;
  // A zero fileType is derived from the spec.
  record.fileType = fileType != 0 ? fileType : FSSpecToFileType(spec);
  record.drawType = GetDrawType(record.fileType);
  record.dataRef = -1;
  record.resRef = -1;
  entries(*table)[id] = h;
  return id;
}

int16_t AddFile(const char *path, int16_t vRefNum, int32_t parID, FourCC fileType) {
  if (path == nullptr) return 0;
  FSSpec spec{};
  const size_t length = strnlen(path, sizeof spec.name);
  if (length == sizeof spec.name) return 0;  // does not fit: refused, never cut
  spec.vRefNum = vRefNum;
  spec.parID = parID;
  std::memcpy(spec.name, path, length);
  return AddFSSpec(&spec, fileType);
}

Handle FindFile(int16_t fileID) {
  FileTable *table = fileTable();
  // IDs that are zero or negative, above highestID, or at or past capacity give null rather than
  // reading outside the slots.
  if (table == nullptr || fileID <= 0 || fileID > table->highestID || fileID >= table->capacity) {
    return nullptr;
  }
  return entries(*table)[fileID];
}

Handle FindName(const char *path, int32_t parID, int16_t vRefNum) {
  if (path == nullptr) return nullptr;
  Handle found = nullptr;
  // The walk is linear in ID order, and the first live, non-offline record with the same folder,
  // volume and name wins.
  forEachRecord([&](FileRecord &record) {
    // Linux paths are case-sensitive: "A.avi" and "a.avi" are two files.
    if (record.spec.parID == parID && record.spec.vRefNum == vRefNum && !record.offline &&
        std::strncmp(record.spec.name, path, sizeof record.spec.name) == 0) {
      found = FindFile(record.fileID);
      return false;
    }
    return true;
  });
  return found;
}

int16_t TranslateSCXFileToFileID(int32_t refNum) {
  int16_t found = 0;
  forEachRecord([&](FileRecord &record) {
    // Only a record whose data fork is open can match an open reference number; 0 means none
    // matched.
    if (record.dataState == ForkState::open && record.dataRef == refNum) {
      found = record.fileID;
      return false;
    }
    return true;
  });
  return found;
}

void GetFSSpec(int16_t fileID, FSSpec *out) {
  if (out == nullptr) return;
  const FileRecord *record = fileRecord(fileID);
  if (record != nullptr) {
    *out = record->spec;
  } else {
    *out = FSSpec{};
  }
}

void GetFSSpecPath(int16_t fileID, char *out) {
  if (out == nullptr) return;
  const FileRecord *record = fileRecord(fileID);
  if (record == nullptr) {
    out[0] = '\0';
    return;
  }
  // The whole name buffer is copied, so out must hold sizeof spec.name bytes.
  std::memcpy(out, record->spec.name, sizeof record->spec.name);
}

void SetFileText(int16_t fileID, const char *text) {
  FileRecord *record = fileRecord(fileID);
  if (record == nullptr) return;
  // Clearing first means a shorter new text leaves no tail of the old one; a null text just clears
  // it.
  std::memset(record->text, 0, sizeof record->text);
  if (text != nullptr) std::memcpy(record->text, text, strnlen(text, kFileTextChars));
}

void GetFileText(int16_t fileID, char *out) {
  if (out == nullptr) return;
  const FileRecord *record = fileRecord(fileID);
  if (record == nullptr) {
    out[0] = '\0';
  } else if (record->text[0] != '\0') {
    std::memcpy(out, record->text, sizeof record->text);
  } else {
    TitleString(FileNameFromPath(record->spec.name), out);
  }
}

}  // extern "C"
