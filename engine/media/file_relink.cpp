#include "engine/media/file_relink.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/file_table.hpp"
#include "engine/media/file_type_table.hpp"
#include "engine/media/media_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/resources.h"
#include "platform/dialogs.hpp"
#include "platform/windows.hpp"

namespace luma::media {
namespace {

constexpr FourCC kSequenceType = LUMA_FOURCC('S', 'Q', 'N', 'C');
constexpr FourCC kNotLocatableAlert = LUMA_FOURCC('A', 'L', 'R', 'T');
constexpr int16_t kNotLocatableNumber = 1010;
constexpr int32_t kUpdateProjectMessage = 51;
constexpr int32_t kHideClipWindowsMessage = 26;
constexpr int16_t kLocateList = 1028;
constexpr int16_t kLocatePrompt = 8;

// The text of the alert that a file cannot be located, its "^0" replaced by
// the file's path.
std::string notLocatableText(const char *path) {
  // Starting from "^0" means a missing alert resource still yields the bare path.
  std::string text = "^0";
  if (Handle alert = GetResource(kNotLocatableAlert, kNotLocatableNumber); alert != nullptr) {
    const int32_t size = GetHandleSize(alert);
    // strnlen is bounded by the handle size, so a resource text without a terminator is not read
    // past its end.
    text.assign(*alert, strnlen(*alert, static_cast<size_t>(size)));
  }
  // Only the first "^0" is replaced; for example, "Cannot find ^0." with path "/a/b.avi" becomes
  // "Cannot find /a/b.avi.".
  if (const size_t at = text.find("^0"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

// The types the locate dialog offers: a sequence only for a sequence, else
// every relinkable type of the file-type table.
std::vector<uint32_t> locatableTypes(FourCC fileType) {
  if (fileType == kSequenceType) return {kSequenceType};
  std::vector<uint32_t> types;
  findTypeEntry(fileTypeTable(), [&](const TypeEntry &entry) {
    // The visitor always answers false, so the whole table is walked; entries with a zero file
    // type are skipped.
    if ((entry.flags & kTypeRelinkable) != 0 && entry.fileType != 0) types.push_back(entry.fileType);
    return false;
  });
  return types;
}

// Keeps info (or, without it, the media information) as offline
// information and makes the record stand in for the missing file.
bool makeOffline(int16_t fileID, const OfflineInfo *info) {
  FileRecord *record = fileRecord(fileID);
  if (record == nullptr) return false;
  // New info is stored when the caller gives one, or when the record has none yet; a null info
  // keeps any info already stored.
  if (info != nullptr || record->offlineInfo.get() == nullptr) {
    OfflineInfo stored{};
    if (info != nullptr) {
      stored = *info;
    } else {
      // Without caller info, the fallback is built from the record: its media info, its type and
      // the folder of its path.
      stored.info = record->info;
      stored.fileType = record->fileType;
      DirNameFromPath(record->spec.name, stored.folder);
    }
    Handle h = nullptr;
    // PtrToHand reports failure as nonzero; the record is then left untouched and false is
    // returned.
    if (PtrToHand(&stored, &h, sizeof stored) != 0) return false;
    // Looked up again because the allocation may have moved or changed the record.
    record = fileRecord(fileID);
    disposeField(record->offlineInfo);
    record->offlineInfo = h;
    record->hasOfflineInfo = 1;
    // Caller-supplied info also replaces the record's own media info.
    if (info != nullptr) record->info = info->info;
  }
  // The importer is closed even when the stored info was kept, and the record is looked up afresh
  // afterwards.
  closeInImporter(fileID);
  record = fileRecord(fileID);
  disposeField(record->privateData);
  record->offline = 1;
  record->importerOpens = 0;
  record->dataUsers = 1;
  record->dataRef = 1;
  record->fileType = kOfflineFileType;
  // The project is told to update, and the main frame to hide the clip windows of this fileID.
  SDSendMessage(kProjectKind, kUpdateProjectMessage, 0, 0, 0, 0);
  SDSendMessage(kMainFrameKind, kHideClipWindowsMessage, fileID, 0, 0, 0);
  return true;
}

// The locate dialog. True with spec and type of the chosen file.
bool locate(const FileRecord &record, FourCC fileType, FSSpec &spec, FourCC &type) {
  // Zero-filled, so the title still starts with an empty string if the prompt string is not found.
  char prompt[256] = {};
  GetIndString(prompt, kLocateList, kLocatePrompt);
  char title[600];
  std::snprintf(title, sizeof title, "%s %s", prompt, record.spec.name);
  const std::optional<std::string> chosen =
      platform::dialogs().chooseFile(platform::FileRequest{title, locatableTypes(fileType)});
  // A cancelled dialog, or a path that leaves no room for the terminator in spec.name, returns
  // false and leaves spec untouched.
  if (!chosen || chosen->size() >= sizeof spec.name) return false;
  // Zeroing spec first leaves the copied name terminated.
  spec = FSSpec{};
  std::memcpy(spec.name, chosen->data(), chosen->size());
  type = FSSpecToFileType(&spec);
  // When the chosen file's type cannot be determined, the type that was asked for is used.
  if (type == 0) type = fileType;
  return true;
}

bool mayLocate(FourCC fileType) {
  // A type must carry the relinkable flag or be a sequence, and there must also be an active
  // window.
  const bool relinkable = (GetTypeFlags(fileType) & kTypeRelinkable) != 0 || fileType == kSequenceType;
  return relinkable && platform::activeWindow() != 0;
}

// Asks for a new place of a file of type fileType; with allowOffline a
// cancelled dialog makes the file offline.
bool findNewLocation(int16_t fileID, FourCC fileType, bool allowOffline, FSSpec &spec, FourCC &type) {
  const FileRecord *record = fileRecord(fileID);
  // A bad file returns false with no dialog and is not made offline.
  if (record == nullptr || FileIsBad(fileID)) return false;
  // When the file cannot be located, the user only sees the alert; the file is not made offline,
  // even with allowOffline.
  if (!mayLocate(fileType)) {
    platform::dialogs().messageBox(platform::AlertRequest{
        "", notLocatableText(record->spec.name), platform::AlertIcon::Stop, platform::AlertButtons::Ok, 0});
    return false;
  }
  if (locate(*record, fileType, spec, type)) return true;
  // makeOffline's result is ignored; callers read record->offline to tell what happened.
  if (allowOffline) makeOffline(fileID, nullptr);
  return false;
}

}  // namespace

RelinkOutcome relinkMissingFile(int16_t fileID, bool resourceFork) {
  FSSpec spec{};
  FourCC type = 0;
  const FileRecord *current = fileRecord(fileID);
  // A missing record, a refusal or a cancel all end here; the record is looked up again so that a
  // cancel that made it offline reports offline.
  if (current == nullptr || !findNewLocation(fileID, current->fileType, true, spec, type)) {
    const FileRecord *record = fileRecord(fileID);
    return record != nullptr && record->offline ? RelinkOutcome::offline : RelinkOutcome::failed;
  }
  FileRecord *record = fileRecord(fileID);
  // The former type is kept to compare against the type of the chosen file.
  const FourCC formerType = record->fileType;
  const Handle h = FindFile(fileID);
  // The fork the caller names is closed before the spec changes, while the record still names the
  // old file.
  if (resourceFork) {
    CloseResourceFork(h);
  } else {
    CloseDataFork(h);
  }
  record = fileRecord(fileID);
  record->spec = spec;
  record->fileType = type;
  record->drawType = GetDrawType(type);
  // The importer scratch area is cleared only for the resource fork and only when no importer has
  // the file open.
  if (resourceFork && !record->importerOpens) std::memset(record->importerScratch, 0, sizeof record->importerScratch);
  RefreshFile(fileID, 1);
  // A file of another type still rewrites and refreshes the record but reports failed.
  return type == formerType ? RelinkOutcome::relinked : RelinkOutcome::failed;
}

}  // namespace luma::media

extern "C" Boolean NewFileLoc(FSSpec *spec, FourCC fileType, int16_t fileID, FourCC *outType) {
  FSSpec chosen{};
  FourCC type = 0;
  // A null spec returns 0 before any dialog; a cancel makes the file offline because allowOffline
  // is true.
  if (spec == nullptr || !luma::media::findNewLocation(fileID, fileType, true, chosen, type)) return 0;
  *spec = chosen;
  // outType is optional.
  if (outType != nullptr) *outType = type;
  return 1;
}

extern "C" Boolean MakeFileOffline(int16_t fileID, const OfflineInfoRec *info) {
  return luma::media::makeOffline(fileID, info) ? 1 : 0;
}

extern "C" Boolean GetFileOfflineInfo(int16_t fileID, OfflineInfoRec *out) {
  const luma::media::FileRecord *record = luma::media::fileRecord(fileID);
  // The size check ensures the handle holds a whole OfflineInfoRec before it is copied; a file
  // that never had info stored returns 0.
  if (record == nullptr || out == nullptr || !record->hasOfflineInfo || record->offlineInfo.get() == nullptr ||
      GetHandleSize(record->offlineInfo) < static_cast<int32_t>(sizeof(OfflineInfoRec))) {
    return 0;
  }
  std::memcpy(out, *record->offlineInfo.get(), sizeof(OfflineInfoRec));
  return 1;
}
