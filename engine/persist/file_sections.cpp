// The single-record sections of media files: "FILE", "FTRM", "FNAM",
// "MNAM", "IFTG", "SCID" and "FDAT".
#include <cstring>
#include <string>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/memory.h"

using namespace luma::persist;

namespace {

// The room for a match name, terminator included. WriteMatchName and ReadMatchName both use it.
constexpr int32_t kMatchNameBytes = 32;

// A text as one C[n] field, n = its length + 1 (a count of 1 for an empty
// text, which writes the byte 0 as the number 0).
OSErr writeTextSection(Handle stream, FourCC tag, const char *name, const char *text, size_t room) {
  // room is the size of the caller's buffer. A text with no terminator inside it gives paramErr.
  // Example: "clip.mov" has length 8, so the type is "C[9]" and the sizes are {9, 0}.
  const size_t length = strnlen(text, room);
  if (length == room) return paramErr;
  const std::string type = "C[" + std::to_string(length + 1) + "]";
  // The size list ends with 0.
  const int32_t sizes[] = {static_cast<int32_t>(length + 1), 0};
  return WriteStruct(stream, tag, type.c_str(), name, sizes, text);
}

// Reads a text section into `bytes` bytes with a C[bytes] descriptor.
OSErr readTextSection(Handle stream, FourCC tag, char *text, int32_t bytes) {
  const std::string type = "C[" + std::to_string(bytes) + "]";
  const int32_t sizes[] = {bytes, 0};
  // The buffer is zeroed first, so a text shorter than bytes ends with a terminator.
  std::memset(text, 0, static_cast<size_t>(bytes));
  return readNextSection(stream, tag, type.c_str(), sizes, text, bytes);
}

}  // namespace

extern "C" {

OSErr WriteSaveFileRec(Handle stream, const SaveFileRec *record) {
  return writeSection(stream, kSaveFileRecord, record);
}

// The record is read into a zeroed temporary, so the caller's record is changed only on success.
// Older projects use the old descriptor.
OSErr ReadSaveFileRec(Handle stream, SaveFileRec *record, int32_t version) {
  if (!record) return paramErr;
  ZeroedRecord<SaveFileRec> read;
  const RecordDescriptor &d = version >= kProjFirstNewVersion ? kSaveFileRecord : kSaveFileRecordOld;
  const OSErr error = sectionFailed(d.tag, readRecord(stream, d, read.get(), sizeof(SaveFileRec)));
  if (error != noErr) {
    // On failure, any prefHandle the read already created is disposed here.
    DisposeHandle(loadField32<Handle>(read.get(), offsetof(SaveFileRec, prefHandle)));
    return error;
  }
  // On success, prefHandle passes to the caller with the record, and the caller must dispose it.
  std::memcpy(record, read.get(), sizeof(SaveFileRec));
  return noErr;
}

OSErr WriteSaveTrimFileRec(Handle stream, const TrimFileRec *record) {
  return writeSection(stream, kTrimRecord, record);
}

OSErr ReadSaveTrimFileRec(Handle stream, TrimFileRec *record) {
  return readSection(stream, kTrimRecord, record, Follows::anywhere);
}

OSErr WriteFileName(Handle stream, const char *path) {
  if (!path) return paramErr;
  return writeTextSection(stream, kFileNameTag, "fname", path, kFSSpecPathBytes);
}

OSErr ReadFileName(Handle stream, char *path) {
  if (!path) return paramErr;
  // One byte more than a path may take, so that a longer path shows.
  char read[kFSSpecPathBytes + 1];
  path[0] = 0;
  if (const OSErr error = readTextSection(stream, kFileNameTag, read, sizeof read)) return error;
  // A path that fills the extra byte is longer than kFSSpecPathBytes allows, so the read fails
  // with kProjBadPath rather than cutting the path.
  if (std::strlen(read) >= kFSSpecPathBytes) return sectionFailed(kFileNameTag, kProjBadPath);
  std::memcpy(path, read, kFSSpecPathBytes);
  return noErr;
}

OSErr WriteMatchName(Handle stream, const char *name) {
  if (!name) return paramErr;
  return writeTextSection(stream, kMatchNameTag, "matchName", name, kMatchNameBytes);
}

OSErr ReadMatchName(Handle stream, char *name) {
  if (!name) return paramErr;
  if (const OSErr error = readTextSection(stream, kMatchNameTag, name, kMatchNameBytes)) return error;
  // An empty name was written as the number 0.
  if (std::strcmp(name, "0") == 0) {
    name[0] = 0;
    // The status 1 tells the caller that the name was empty, and the name is returned as empty.
    return 1;
  }
  return noErr;
}

OSErr WriteFileInterp(Handle stream, const FileInterpRec *record) {
  return writeSection(stream, kInterpRecord, record);
}

OSErr ReadFileInterp(Handle stream, FileInterpRec *record) {
  return readSection(stream, kInterpRecord, record, Follows::next);
}

OSErr WriteOfflineID(Handle stream, int16_t fileID) {
  return writeValueSection(stream, kOfflineIDTag, "fileID", 'S', fileID);
}

OSErr ReadOfflineID(Handle stream, int16_t *fileID) {
  if (!fileID) return paramErr;
  int32_t read = 0;
  const OSErr error = readValueSection(stream, kOfflineIDTag, 'S', &read);
  // The value is read as 32 bits and narrowed to the 16-bit fileID.
  if (error == noErr) *fileID = static_cast<int16_t>(read);
  return error;
}

OSErr WriteOfflineInfo(Handle stream, const OfflineInfoRec *record) {
  return writeSection(stream, kOfflineRecord, record);
}

OSErr ReadOfflineInfo(Handle stream, OfflineInfoRec *record) {
  return readSection(stream, kOfflineRecord, record, Follows::next);
}

}  // extern "C"
