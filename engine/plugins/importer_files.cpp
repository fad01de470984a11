/*
 * Builds what importer calls share for one file: its record, key and capabilities, an access
 * record, and scoped holders that open the data fork or lock preferences and release them on
 * destruction. It also bounds what importers hand back: texts, private data and buffer sizes.
 */
#include "engine/plugins/importer_files.hpp"

#include <algorithm>
#include <cstring>

#include "engine/plugins/importer_call.hpp"
#include "lumacore/importer_host.h"

namespace luma::importers {

ImporterFile importerFile(int16_t fileID) {
  ImporterFile file;
  file.record = media::fileRecord(fileID);
  if (file.record == nullptr) return file;
  file.key = file.record->drawType;
  file.isImporter = ImporterExists(file.key) != 0;
  // Capabilities are read only for importers; a media-access file keeps zeroed caps.
  if (file.isImporter) file.caps = capsOf(file.key);
  return file;
}

ImporterAccessRec accessRecord(const media::FileRecord &record, int32_t fileRef) {
  ImporterAccessRec access{};
  access.fileID = record.fileID;
  access.fileType = record.fileType;
  access.vRefNum = record.spec.vRefNum;
  access.parID = record.spec.parID;
  // A path that does not fit the record's 256 bytes is left out rather
  // than cut to the name of another file.
  if (strnlen(record.spec.name, sizeof record.spec.name) < sizeof access.name) {
    copyBoundedText(access.name, record.spec.name, sizeof record.spec.name);
  }
  access.fileRef = fileRef;
  return access;
}

HostReference::HostReference(int16_t fileID, bool write) : fileID_(fileID), ref_(OpenScxFile(fileID, write)) {}

HostReference::~HostReference() {
  // The release balances only a successful open.
  if (ref_ != -1) ReleaseFile(fileID_);
}

LockedPrefs::LockedPrefs(int16_t fileID) : fileID_(fileID) { data_ = LockImporterPrefs(FindFile(fileID), &size_); }

LockedPrefs::~LockedPrefs() {
  // Preferences are unlocked only when the lock returned data.
  if (data_ != nullptr) UnlockImporterPrefs(FindFile(fileID_));
}

void copyBoundedText(std::span<char> destination, const char *source, size_t sourceBytes) {
  if (destination.empty()) return;
  // With an 8-byte destination and a source field of 32 holding "abcdefghij", length is min(32, 7)
  // = 7; "abcdefg" is copied and the last byte zeroed. A null source leaves all zeros.
  const size_t length = source != nullptr ? strnlen(source, std::min(sourceBytes, destination.size() - 1)) : 0;
  if (length > 0) std::memcpy(destination.data(), source, length);
  std::fill(destination.begin() + static_cast<std::ptrdiff_t>(length), destination.end(), '\0');
}

Handle acceptedPrivateData(Handle privateData) {
  return privateData != nullptr && ScInLowRegion(privateData) && ScIsValidHandle(privateData) ? privateData : nullptr;
}

std::optional<int32_t> acceptedBufferSize(int32_t requested) {
  if (requested < 0) return std::nullopt;
  // A negative size is refused; zero passes through, and callers treat it as nothing to read.
  return std::min<int32_t>(requested, kImporterBufferLimit);
}

}  // namespace luma::importers
