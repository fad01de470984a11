// The project list: "PJLN" with the count of a list, then one "PRJL" per
// entry; a folder's own list follows its entry.
#include <cstring>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/memory.h"

using namespace luma::persist;

namespace {

constexpr int32_t kEntryBytes = sizeof(ProjListEntry);
constexpr int32_t kMaxSavedEntries = 32767;  // the count is a short
// The shortest text of an entry: its header and a line per field.
constexpr int64_t kMinEntryText = 8 + 25 * 2;

bool isFolder(const ProjListEntry &entry) {
  return entry.type == kProjEntryFolder || entry.type == kProjEntryLibrary;
}

int32_t entryCount(Handle list) { return list ? GetHandleSize(list) / kEntryBytes : 0; }

Handle handleAt(const ProjListEntry &entry, size_t offset) { return loadField32<Handle>(&entry, offset); }

// Disposes what an entry owns: its texts and, for a folder, its list.
void disposeEntry(const ProjListEntry &entry, int32_t depth);

void disposeList(Handle list, int32_t depth) {
  if (!list) return;
  if (depth < kProjMaxListDepth) {
    for (int32_t i = 0; i < entryCount(list); ++i) {
      ZeroedRecord<ProjListEntry> entry;
      std::memcpy(entry.get(), *list + i * kEntryBytes, kEntryBytes);
      disposeEntry(*entry, depth);
    }
  }
  DisposeHandle(list);
}

void disposeEntry(const ProjListEntry &entry, int32_t depth) {
  DisposeHandle(handleAt(entry, offsetof(ProjListEntry, desc)));
  DisposeHandle(handleAt(entry, offsetof(ProjListEntry, foldName)));
  if (isFolder(entry)) disposeList(handleAt(entry, offsetof(ProjListEntry, foldItems)), depth + 1);
}

OSErr saveList(Handle stream, Handle list, Handle clipList, Handle fileList, int32_t depth) {
  const int32_t count = entryCount(list);
  if (depth >= kProjMaxListDepth || count > kMaxSavedEntries) return paramErr;
  if (const OSErr error = writeValueSection(stream, kProjListCountTag, "count", 'S', count)) return error;
  for (int32_t i = 0; i < count; ++i) {
    ZeroedRecord<ProjListEntry> entry;
    std::memcpy(entry.get(), *list + i * kEntryBytes, kEntryBytes);
    if (entry->type == kProjEntryClip) {
      AddToClipList(clipList, entry->ID);
      entry->ID = savedClipID(stream, entry->ID);
    } else if (entry->type == kProjEntryFile) {
      AddToFileList(fileList, static_cast<int16_t>(entry->fileID));
      entry->fileID = savedFileID(stream, static_cast<int16_t>(entry->fileID));
    }
    if (const OSErr error = writeRecord(stream, kProjListRecord, entry.get())) return error;
    if (isFolder(*entry)) {
      const Handle nested = handleAt(*entry, offsetof(ProjListEntry, foldItems));
      if (const OSErr error = saveList(stream, nested, clipList, fileList, depth + 1)) return error;
    }
  }
  return noErr;
}

struct ListMaps {
  Handle clipMap;
  Handle fileMap;
  int32_t version;
};

// The entry's IDs through the maps; false when its clip or file was not
// loaded.
bool translate(ProjListEntry &entry, const ListMaps &maps) {
  if (entry.type == kProjEntryClip) {
    entry.ID = LookupClip(entry.ID, maps.clipMap);
    return entry.ID != 0;
  }
  if (entry.type == kProjEntryFile) {
    entry.fileID = LookupClip(entry.fileID, maps.fileMap);
    return entry.fileID != 0;
  }
  return true;
}

OSErr loadList(Handle stream, const ListMaps &maps, int32_t depth, Handle *out) {
  *out = nullptr;
  if (depth >= kProjMaxListDepth) return sectionFailed(kProjListCountTag, kPackShortSection);
  // The count is written as a short; it is read whole, so that a number
  // beyond a short is refused rather than cut to its low bits.
  int32_t count = 0;
  if (const OSErr error = readValueSection(stream, kProjListCountTag, 'L', &count)) return error;
  if (count > kMaxSavedEntries || !countFits(stream, count, kMinEntryText, kProjMaxListEntries)) {
    return sectionFailed(kProjListCountTag, kPackShortSection);
  }
  Handle list = NewHandle(0);
  if (!list) return sectionFailed(kProjListCountTag, memFullErr);
  const RecordDescriptor &d = maps.version >= kProjFirstNewVersion ? kProjListRecord : kProjListRecordOld;
  for (int32_t i = 0; i < count; ++i) {
    ZeroedRecord<ProjListEntry> entry;
    OSErr error = readNextRecord(stream, d, entry.get(), kEntryBytes);
    // foldItems was read as a size and made a block of it; the folder's
    // entries follow instead.
    DisposeHandle(handleAt(*entry, offsetof(ProjListEntry, foldItems)));
    storeField32<Handle>(entry.get(), offsetof(ProjListEntry, foldItems), nullptr);
    Handle nested = nullptr;
    if (error == noErr && isFolder(*entry)) error = loadList(stream, maps, depth + 1, &nested);
    storeField32(entry.get(), offsetof(ProjListEntry, foldItems), nested);
    if (error == noErr && !translate(*entry, maps)) {
      disposeEntry(*entry, depth);
      continue;
    }
    if (error == noErr && PtrAndHand(entry.get(), list, kEntryBytes) != noErr) error = memFullErr;
    if (error != noErr) {
      disposeEntry(*entry, depth);
      disposeList(list, depth);
      return sectionFailed(d.tag, error);
    }
  }
  *out = list;
  return noErr;
}

}  // namespace

extern "C" {

OSErr SaveProjList(Handle stream, Handle projList, Handle clipList, Handle fileList) {
  return saveList(stream, projList, clipList, fileList, 0);
}

OSErr LoadProjList(Handle stream, Handle *projList, Handle clipMap, Handle fileMap, int32_t version) {
  if (!projList) return paramErr;
  *projList = nullptr;
  if (!SearchType(stream, kProjListCountTag)) return noErr;
  return loadList(stream, ListMaps{clipMap, fileMap, version}, 0, projList);
}

void DisposeProjList(Handle projList) { disposeList(projList, 0); }

}  // extern "C"
