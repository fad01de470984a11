// Opening, quieting and closing media files through their importers.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/media/file_type_table.hpp"
#include "engine/media/media_seams.hpp"
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "engine/plugins/importer_ops.hpp"
#include "lumacore/importer_host.h"

namespace luma::importers {
namespace {

constexpr uint8_t kReadOnly = 1;
constexpr size_t kOpenPrivateDataOffset = offsetof(ImporterOpenSlot, open) + offsetof(ImporterOpenRec, privateData);

// The importer of the file's type that does not defer (deferrable 0),
// searched from the first entry of the file-type table.
FourCC nonDeferringImporter(FourCC fileType) {
  const auto entry = media::findTypeEntry(media::fileTypeTable(), [&](const media::TypeEntry &e) {
    return e.fileType == fileType && ImporterExists(e.handler) && capsOf(e.handler).deferrable == 0;
  });
  return entry ? entry->handler : 0;
}

// The host opens the data fork for reading for an importer that does not
// open its own files.
int32_t openForImporter(int16_t fileID) {
  media::FileRecord *record = media::fileRecord(fileID);
  int32_t ref = -1;
  if (record == nullptr || FSpOpenDF(&record->spec, kReadOnly, &ref) != noErr || ref == -1) {
    return kImportOpenFailed;
  }
  record->dataRef = ref;
  record->dataState = media::ForkState::open;
  return noErr;
}

}  // namespace

int32_t openWithImporter(int16_t fileID) {
  // Each importer is asked once per open, so two importers that hand the
  // file to each other end the open instead of looping.
  std::vector<FourCC> asked;
  for (;;) {
    media::FileRecord *record = media::fileRecord(fileID);
    if (record == nullptr) return kImportOpenFailed;
    const FourCC key = record->drawType;
    if (std::find(asked.begin(), asked.end(), key) != asked.end()) return kImportOpenFailed;
    asked.push_back(key);

    ImporterOpenSlot slot{};
    slot.fileRef = kImporterNoFileRef;
    slot.open.access = accessRecord(*record, 0);
    storeField32<Handle>(&slot, kOpenPrivateDataOffset, record->privateData.get());
    const int32_t result =
        callImporter(key, imOpenFile, reinterpret_cast<intptr_t>(&slot), reinterpret_cast<intptr_t>(&slot.open));
    record = media::fileRecord(fileID);
    if (record == nullptr) return kImportOpenFailed;

    if (result == 0) {
      // Nothing is committed for an importer that answered 0 without a
      // reference: the file stays closed.
      if (slot.fileRef == kImporterNoFileRef) {
        record->dataRef = -1;
        record->dataState = media::ForkState::closed;
        return kImportOpenFailed;
      }
      record->dataRef = slot.fileRef;
      record->dataState = media::ForkState::open;
      record->privateData = acceptedPrivateData(loadField32<Handle>(&slot, kOpenPrivateDataOffset));
      return noErr;
    }
    FourCC next = 0;
    if (result == imHandOver) {
      next = slot.open.replacementKey;
    } else {
      if (capsOf(key).deferrable <= 0) return kImportOpenFailed;
      next = nonDeferringImporter(record->fileType);
      if (next == 0) return kImportOpenFailed;
    }
    record->drawType = next;
    const ImporterCaps nextCaps = capsOf(next);
    record->importerOpens = nextCaps.opensOwnFiles != 0;
    if (nextCaps.opensOwnFiles == 0) return openForImporter(fileID);
  }
}

}  // namespace luma::importers

using namespace luma::importers;
using luma::media::ForkState;

extern "C" {

int32_t FileOpen(int16_t fileID) {
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr) return kImportOpenFailed;
  if (!file.isImporter) return callMediaAccess(file.key, drawFileOpen, fileID);
  return openWithImporter(fileID);
}

int32_t FileQuiet(int16_t fileID) {
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr) return kImportNothingToDo;
  if (!file.isImporter) return callMediaAccess(file.key, drawFileQuiet, fileID);
  if (file.caps.opensOwnFiles == 0) return kImportNothingToDo;
  file.record->dataState = ForkState::quiet;
  ImporterFileSlot slot{file.record->dataRef, accessRecord(*file.record, file.record->dataRef)};
  const Handle privateData = file.record->privateData;
  const int32_t result =
      callImporter(file.key, imQuietFile, reinterpret_cast<intptr_t>(&slot), reinterpret_cast<intptr_t>(privateData));
  if (luma::media::FileRecord *record = luma::media::fileRecord(fileID)) record->dataRef = slot.fileRef;
  return result;
}

int32_t FileClose(int16_t fileID) {
  const ImporterFile file = importerFile(fileID);
  if (file.record != nullptr && !file.isImporter) return callMediaAccess(file.key, drawFileClose, fileID);
  return importCloseFile(fileID);
}

int32_t importCloseFile(int16_t fileID) {
  const ImporterFile file = importerFile(fileID);
  luma::media::FileRecord *record = file.record;
  if (record == nullptr) return kImportNothingToDo;
  const int32_t formerRef = record->dataRef;
  const bool hostOpened = file.caps.opensOwnFiles == 0;
  // An offline file's reference 1 is no open file.
  if (hostOpened && !record->offline && record->dataState == ForkState::open && record->dataRef != -1) {
    FSClose(record->dataRef);
  }
  record->dataRef = -1;
  record->dataState = ForkState::closed;
  const Handle privateData = record->privateData;
  if (privateData == nullptr) return kImportNothingToDo;
  // The importer takes its private data back and frees it.
  record->privateData = nullptr;
  char line[300];
  std::snprintf(line, sizeof line, "imCloseFile: filename=%s", record->spec.name);
  luma::media::debugLine(line);
  const int32_t ref = hostOpened ? kImporterNoFileRef : formerRef;
  ImporterFileSlot slot{ref, accessRecord(*record, ref)};
  return callImporter(file.key, imCloseFile, reinterpret_cast<intptr_t>(&slot),
                      reinterpret_cast<intptr_t>(privateData));
}

}  // extern "C"
