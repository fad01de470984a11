// A registration's lifetime: subscriptions, removal at the last user,
// re-reading the media information, and moving a registration to another
// file.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/media/file_table.hpp"
#include "engine/media/media_seams.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/resources.h"

using namespace luma::media;

namespace {

constexpr int32_t kRedrawClipMessage = 72;
constexpr intptr_t kRedrawEverything = 7;

// Deletes a file marked for deletion: through its importer when it can,
// else from the disk.
void deleteFile(FileRecord &record) {
  // The importer gets the first chance; only when it does not report the file deleted is it
  // removed from the disk.
  const auto importerDelete = mediaSeams().importerDelete;
  if (importerDelete != nullptr && importerDelete(record.fileID)) return;
  FSpDelete(&record.spec);
}

// The extension of path appears in a ';'-separated list, without case.
bool extensionListed(const char *path, const char *list) {
  const char *dot = FindExtension(path);
  // A path without an extension or a missing list never matches.
  if (dot == nullptr || list == nullptr) return false;
  const std::string extension(dot + 1);
  std::string_view rest(list);
  while (!rest.empty()) {
    // Without a further ';' the find yields npos, so the item runs to the end of what is left.
    const size_t end = std::min(rest.find(';'), rest.size());
    if (scCompareString(std::string(rest.substr(0, end)).c_str(), extension.c_str()) == 0) return true;
    // Skips the item and its ';'; the clamp empties rest after the last item so the loop ends.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

// Every clip of the file is redrawn by its windows.
void redrawClipsOf(int16_t fileID) {
  int32_t iterator = -1;
  Handle clip = nullptr;
  while (GetNextUsedClipID(&iterator, &clip)) {
    // Each used clip whose file is fileID gets a redraw message sent to the main frame.
    if (ClipFile(iterator) == fileID) SDSendMessage(kMainFrameKind, kRedrawClipMessage, iterator, kRedrawEverything, 0, 0);
  }
}

}  // namespace

extern "C" {

void FileSubscribe(int16_t fileID) {
  if (FileRecord *record = fileRecord(fileID)) ++record->subscribers;
}

void FileCancel(int16_t fileID) {
  FileRecord *record = fileRecord(fileID);
  if (record == nullptr) return;
  // The count never goes below 0, and a cancel on a record with no subscribers still removes it.
  if (record->subscribers > 0) --record->subscribers;
  if (record->subscribers > 0) return;

  // Removal order: cached frames, importer and forks first, then the record's owned handles, the
  // optional deletion, and the table slot last.
  purgeFramesOf(fileID);
  const Handle h = FindFile(fileID);
  if (!recordOf(h)->importerOpens) closeInImporter(fileID);
  CloseDataFork(h);  // through the importer when it owns the fork
  CloseResourceFork(h);
  // The record is read again from its handle after the closes, which run importer and resource
  // code.
  record = recordOf(h);
  disposeField(record->privateData);
  disposeField(record->offlineInfo);
  disposeField(record->prefsHandle);
  if (record->deleteOnClose) deleteFile(*record);
  // The slot is cleared before the handle is disposed, so fileRecord answers null for this ID from
  // here on.
  reinterpret_cast<Handle32 *>(*fileTable()->slots)[fileID] = nullptr;
  DisposeHandle(h);
}

OSErr RefreshFile(int16_t fileID, Boolean refreshWindows) {
  FileRecord *record = fileRecord(fileID);
  // An unknown or bad file is left alone and answers no error.
  if (record == nullptr || FileIsBad(fileID)) return 0;
  purgeFramesOf(fileID);
  // Without importer involvement the importer's scratch bytes are zeroed instead.
  if (record->importerOpens || mediaSeams().importerClose != nullptr) {
    closeInImporter(fileID);
  } else {
    std::memset(record->importerScratch, 0, sizeof record->importerScratch);
  }
  record = fileRecord(fileID);
  disposeField(record->privateData);
  OSErr error = 0;
  // A file with saved offline information keeps its offline state; otherwise it is taken as online
  // again and its offline information is dropped before the re-read.
  if (record->hasOfflineInfo) {
    error = readMediaInfo(fileID, false);
  } else {
    record->offline = 0;
    disposeField(record->offlineInfo);
    error = readMediaInfo(fileID, true);
  }
  // Windows are redrawn even when the re-read failed.
  if (refreshWindows) redrawClipsOf(fileID);
  return error;
}

OSErr ChangeFSSpec(int16_t fileID, const FSSpec *spec, FourCC fileType) {
  FileRecord *record = fileRecord(fileID);
  // A name without a terminating zero within its array is refused with fnfErr before anything is
  // changed.
  if (record == nullptr || spec == nullptr || std::memchr(spec->name, 0, sizeof spec->name) == nullptr) {
    return fnfErr;
  }
  closeInImporter(fileID);
  const Handle h = FindFile(fileID);
  record = recordOf(h);
  // Which forks were open is noted so that they can be reopened on the new file.
  const bool dataWasOpen = record->dataState == ForkState::open;
  const bool resourceWasOpen = record->resRef != -1;
  if (dataWasOpen) CloseDataFork(h);
  if (resourceWasOpen) CloseResourceFork(h);
  record = recordOf(h);
  record->spec = *spec;
  purgeFramesOf(fileID);
  const auto extensionsOf = mediaSeams().typeExtensions;
  // The new type is taken only when the new name's extension is listed for it; otherwise the old
  // type stays, and the draw type is recomputed either way.
  if (fileType != 0 && extensionsOf != nullptr && extensionListed(spec->name, extensionsOf(fileType))) {
    record->fileType = fileType;
  }
  record->drawType = GetDrawType(record->fileType);
  record->info.flags = 0;
  record->info.depth = 0;
  record->hasOfflineInfo = 0;
  record->offline = 0;
  disposeField(record->privateData);
  disposeField(record->offlineInfo);

  OSErr first = 0;
  // Only the first error is kept and returned; the later steps still run.
  const auto keep = [&](OSErr error) {
    if (first == 0) first = error;
  };
  // A data fork that the importer owns is not reopened here.
  if (dataWasOpen && !record->importerOpens) {
    int32_t ref = -1;
    keep(FSpOpenDF(&record->spec, fsRdWrPerm, &ref));
    if (ref != -1) {
      record->dataRef = ref;
      record->dataState = ForkState::open;
    }
  }
  if (resourceWasOpen) {
    const int32_t module = HOpenResFile(record->spec.vRefNum, record->spec.parID, record->spec.name, fsRdWrPerm);
    if (module > 0) {
      recordOf(h)->resRef = module;
    } else {
      keep(ResError() != 0 ? ResError() : OSErr{fnfErr});
    }
  }
  keep(readMediaInfo(fileID, true));
  // The file-open hook runs last, after the media information is read again.
  if (mediaSeams().fileOpen != nullptr) keep(mediaSeams().fileOpen(fileID));
  return first;
}

}  // extern "C"
