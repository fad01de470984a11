#include "app/pref_store.hpp"

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "app/pref_directory.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "platform/folders.hpp"

namespace scendra {
namespace {

namespace fs = std::filesystem;
using prefs::DirectoryEntry;

constexpr OSErr kDirectoryFull = -33;

// Set when the directory read from the file did not fit it: the store starts
// empty, and the first item stored rewrites the file from its first byte, so
// that nothing is ever appended after bytes that cannot be read. It belongs
// to the directory in slot 235 and is set whenever that is loaded.
bool gRewriteFile = false;

Handle directory() { return reinterpret_cast<Handle>(GetAGlobal(kSlotPrefDirectory)); }

std::span<DirectoryEntry> entriesOf(Handle dir) {
  const int32_t bytes = dir != nullptr ? GetHandleSize(dir) : 0;
  if (bytes <= 0) return {};
  return {reinterpret_cast<DirectoryEntry *>(*dir), static_cast<size_t>(bytes) / sizeof(DirectoryEntry)};
}

std::optional<FSSpec> preferencesSpec() {
  std::error_code error;
  const std::string path = preferencesFile(error).string();
  FSSpec spec{};
  if (error || path.size() >= sizeof spec.name) return std::nullopt;
  std::memcpy(spec.name, path.data(), path.size());
  return spec;
}

std::optional<uint64_t> fileSize(int32_t file) {
  int64_t size = 0;
  if (GetFileSize64(file, &size) != 0 || size < 0) return std::nullopt;
  return static_cast<uint64_t>(size);
}

bool readAt(int32_t file, uint64_t position, void *data, uint32_t bytes) {
  const auto at = static_cast<int64_t>(position);
  return ScPRead(file, data, bytes, &at) == 0;
}

OSErr writeAt(int32_t file, uint64_t position, const void *data, size_t bytes) {
  if (bytes == 0) return noErr;
  const auto at = static_cast<int64_t>(position);
  return ScPWrite(file, data, static_cast<uint32_t>(bytes), &at) == 0 ? OSErr{noErr} : OSErr{writErr};
}

// The directory and count as they end the file.
std::vector<uint8_t> fileTail(std::span<const DirectoryEntry> entries) {
  std::vector<uint8_t> tail(prefs::directoryBytes(entries.size()));
  if (!entries.empty()) std::memcpy(tail.data(), entries.data(), entries.size_bytes());
  const auto count = static_cast<int16_t>(entries.size());
  std::memcpy(tail.data() + entries.size_bytes(), &count, sizeof count);
  return tail;
}

// Where the data part ends: the file less the directory held in memory.
// nullopt when the file is too short to hold it (changed by someone else).
std::optional<uint64_t> dataEnd(int32_t file, size_t entries) {
  const auto size = fileSize(file);
  const uint64_t tail = prefs::directoryBytes(entries);
  if (!size || *size < tail) return std::nullopt;
  return *size - tail;
}

// The directory of the file; an empty one, with `damaged` set, when the count
// or the entries do not fit the file. Null only when memory runs out.
Handle loadDirectory(int32_t file, bool &damaged) {
  damaged = true;
  int16_t count = 0;
  std::optional<uint64_t> start;
  if (const auto size = fileSize(file); size && *size >= prefs::kCountBytes && readAt(file, *size - 2, &count, 2))
    start = prefs::directoryStart(*size, count);
  if (!start) return ScNewHandle(0);
  // The file holds these bytes, so the count bounds the allocation.
  const int32_t bytes = count * static_cast<int32_t>(sizeof(DirectoryEntry));
  const Handle dir = ScNewHandle(bytes);
  if (dir == nullptr) return nullptr;
  if (bytes > 0 && !readAt(file, *start, *dir, static_cast<uint32_t>(bytes))) {
    ScSetHandleSize(dir, 0);
    return dir;
  }
  prefs::killEntriesPast(entriesOf(dir), *start);
  damaged = false;
  return dir;
}

// Empties the file to a new store (the count 0) before the first item stored
// after a damaged directory.
OSErr startAfresh(int32_t file, Handle dir) {
  const auto spec = preferencesSpec();
  if (!spec) return fnfErr;
  if (const int32_t error = FSpCreate(&*spec); error != 0) return ScTranslateError(error, writErr);
  const int16_t none = 0;
  if (const OSErr error = writeAt(file, 0, &none, sizeof none); error != noErr) return error;
  ScSetHandleSize(dir, 0);
  gRewriteFile = false;
  return noErr;
}

// After a failed write: the directory in memory goes back to what it was, and
// so does the file's tail, placed after whatever part of the data reached the
// file (which stays there unreferenced).
void restoreDirectory(int32_t file, Handle dir, const std::vector<uint8_t> &before) {
  const size_t entryBytes = before.size() - prefs::kCountBytes;
  ScSetHandleSize(dir, static_cast<int32_t>(entryBytes));
  if (entryBytes > 0) std::memcpy(*dir, before.data(), entryBytes);
  if (const auto size = fileSize(file); size && *size >= before.size())
    writeAt(file, *size - before.size(), before.data(), before.size());
}

OSErr appendItem(int32_t file, Handle dir, uint64_t end, const void *data, int32_t length, FourCC type,
                 int16_t number) {
  const size_t count = entriesOf(dir).size();
  if (count >= static_cast<size_t>(prefs::kMaxEntries)) return kDirectoryFull;
  // Offsets and lengths are 32-bit: the item must end within 4 GB.
  if (end + static_cast<uint64_t>(length) > UINT32_MAX) return fileTooLargeErr;
  const std::vector<uint8_t> before = fileTail(entriesOf(dir));
  // The directory grows before anything is written, so that a refusal leaves
  // both as they were.
  if (ScSetHandleSize(dir, static_cast<int32_t>((count + 1) * sizeof(DirectoryEntry))) != 0) return memFullErr;
  const std::span<DirectoryEntry> entries = entriesOf(dir);
  prefs::killEntries(entries.first(count), type, number);
  entries[count] = {type, number, static_cast<uint32_t>(end), static_cast<uint32_t>(length)};

  OSErr result = writeAt(file, end, data, static_cast<size_t>(length));
  if (result == noErr) {
    const std::vector<uint8_t> tail = fileTail(entries);
    result = writeAt(file, end + static_cast<uint64_t>(length), tail.data(), tail.size());
  }
  if (result != noErr) restoreDirectory(file, dir, before);
  return result;
}

// The entry (type, number) whose data lies inside the file.
const DirectoryEntry *findItem(int32_t file, FourCC type, int16_t number) {
  const std::span<DirectoryEntry> entries = entriesOf(directory());
  const auto end = dataEnd(file, entries.size());
  if (!end) return nullptr;
  const auto found = prefs::findEntry(entries, type, number, *end);
  return found ? &entries[*found] : nullptr;
}

bool readItem(int32_t file, void *buffer, int32_t length, FourCC type, int16_t number) {
  const DirectoryEntry *entry = findItem(file, type, number);
  if (entry == nullptr || entry->length != static_cast<uint32_t>(length)) return false;
  if (length == 0) return true;
  // Read aside first: a short read must not leave the caller's buffer half filled.
  std::vector<uint8_t> data(static_cast<size_t>(length));
  if (!readAt(file, entry->offset, data.data(), static_cast<uint32_t>(length))) return false;
  std::memcpy(buffer, data.data(), data.size());
  return true;
}

}  // namespace

fs::path preferencesFile(std::error_code &error) {
  const fs::path appData = platform::appDataFolder(error);
  if (error) return {};
  return appData / "Korrim" / "Scendra" / kPrefsFileName;
}

OSErr OpenPrefs(int32_t *file) {
  if (file == nullptr) return paramErr;
  *file = kNoFileRef;
  const auto spec = preferencesSpec();
  if (!spec) return fnfErr;
  platform::createFolders(fs::path(spec->name).parent_path());
  OSErr result = FSpOpenDF(&*spec, fsRdWrPerm, file);
  // A missing file is made only before a directory was read: one that goes
  // away later would not match the directory kept in memory.
  if (result != noErr && directory() == nullptr) {
    if (FSpCreate(&*spec) != 0) return result;
    if (result = FSpOpenDF(&*spec, fsRdWrPerm, file); result != noErr) return result;
    const int16_t none = 0;
    result = writeAt(*file, 0, &none, sizeof none);
  }
  if (result == noErr && directory() == nullptr) {
    bool damaged = false;
    const Handle dir = loadDirectory(*file, damaged);
    if (dir == nullptr) result = memFullErr;
    SetAGlobal(kSlotPrefDirectory, reinterpret_cast<intptr_t>(dir));
    gRewriteFile = damaged;
  }
  if (result != noErr && *file != kNoFileRef) {
    FSClose(*file);
    *file = kNoFileRef;
  }
  return result;
}

int16_t GetPrefItem(int32_t file, void *buffer, int32_t length, FourCC type, int16_t number,
                    const void *defaultData) {
  if (length < 0 || (buffer == nullptr && length > 0)) return 1;
  if (readItem(file, buffer, length, type, number)) return 0;
  if (defaultData == nullptr) return 1;
  if (length > 0) std::memmove(buffer, defaultData, static_cast<size_t>(length));
  // The caller has its value whether or not the file takes it.
  SetPrefItem(file, buffer, length, type, number);
  return 0;
}

OSErr SetPrefItem(int32_t file, const void *data, int32_t length, FourCC type, int16_t number) {
  // Type and number 0 would read back as a dead entry.
  if (length < 0 || (data == nullptr && length > 0) || (type == 0 && number == 0)) return paramErr;
  const Handle dir = directory();
  if (dir == nullptr) return paramErr;
  if (gRewriteFile) {
    if (const OSErr error = startAfresh(file, dir); error != noErr) return error;
  }
  const std::span<DirectoryEntry> entries = entriesOf(dir);
  const auto end = dataEnd(file, entries.size());
  if (!end) return ioErr;
  const auto found = prefs::findEntry(entries, type, number, *end);
  if (found && entries[*found].length == static_cast<uint32_t>(length))
    return writeAt(file, entries[*found].offset, data, static_cast<size_t>(length));
  return appendItem(file, dir, *end, data, length, type, number);
}

std::optional<int32_t> prefItemLength(int32_t file, FourCC type, int16_t number) {
  const DirectoryEntry *entry = findItem(file, type, number);
  if (entry == nullptr || entry->length > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(entry->length);
}

PrefsFile::~PrefsFile() {
  if (error_ == noErr) FSClose(file_);
}

}  // namespace scendra
