// What the importer calls share about a media file: the records built from
// it, the host's open reference for one call, its preferences locked for
// one call, and the bounds the host puts on what an importer hands back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/media/file_record.hpp"
#include "lumacore/importers.h"

namespace luma::importers {

// The file's record and its importer's capabilities; record is null for an
// unknown file. Re-read the record after every plug-in call: the call may
// move or drop it.
struct ImporterFile {
  media::FileRecord *record = nullptr;
  FourCC key = 0;
  ImporterCaps caps{};
  bool isImporter = false;  // the importer interface, else media access
};
ImporterFile importerFile(int16_t fileID);

ImporterAccessRec accessRecord(const media::FileRecord &record, int32_t fileRef);

// The data fork opened by the host for one call (OpenScxFile) and released
// when the scope ends; empty when it could not be opened.
class HostReference {
 public:
  HostReference(int16_t fileID, bool write);
  ~HostReference();
  HostReference(const HostReference &) = delete;
  HostReference &operator=(const HostReference &) = delete;
  explicit operator bool() const { return ref_ != -1; }
  int32_t ref() const { return ref_; }

 private:
  int16_t fileID_;
  int32_t ref_;
};

// The file's preferences locked for one call (null data when it has none).
class LockedPrefs {
 public:
  explicit LockedPrefs(int16_t fileID);
  ~LockedPrefs();
  LockedPrefs(const LockedPrefs &) = delete;
  LockedPrefs &operator=(const LockedPrefs &) = delete;
  void *data() const { return data_; }
  int32_t size() const { return size_; }

 private:
  int16_t fileID_;
  void *data_ = nullptr;
  int32_t size_ = 0;
};

// Copies a text an importer wrote into a field of its own: at most
// destination.size() - 1 bytes and a zero, never reading past the source
// field.
void copyBoundedText(std::span<char> destination, const char *source, size_t sourceBytes);

// The private data an importer handed back: kept when it is a handle of the
// engine's memory calls, null otherwise (the file record's 32-bit field
// takes nothing else).
Handle acceptedPrivateData(Handle privateData);

// A buffer size an importer asked for: refused when negative, capped at
// kImporterBufferLimit.
std::optional<int32_t> acceptedBufferSize(int32_t requested);

}  // namespace luma::importers
