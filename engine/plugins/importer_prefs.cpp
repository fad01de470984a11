// Importer preferences kept with a media file, the setup dialog that makes
// them, and the setup of a clip's file on the user's request.
#include <strings.h>

#include <cstring>

#include "engine/media/media_seams.hpp"
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "engine/plugins/importer_ops.hpp"
#include "lumacore/clips.h"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"

namespace luma::importers {
namespace {

// The message importShowSetup sends to the main frame, carrying the file's ID, after any setup
// that was not cancelled.
constexpr int32_t kRefreshClipWindows = 73;
// Returned by makePrefs when acceptedBufferSize gives no size for the importer's request.
constexpr OSErr kRefusedSize = -50;

// Leaves the record with no preferences at all: the handle is disposed, the inline bytes are
// zeroed and the kind reads none, so the next runSetup treats the file as never set up.
void discardPrefs(media::FileRecord &record) {
  media::disposeField(record.prefsHandle);
  std::memset(record.prefsInline, 0, sizeof record.prefsInline);
  record.prefsKind = kImporterPrefsNone;
}

// Room for the preferences the importer asked for on its first call.
int32_t makePrefs(int16_t fileID, int32_t requested) {
  // No value means the size was refused; a size of 0 returns success without touching the record,
  // so its kind stays as it was.
  const auto size = acceptedBufferSize(requested);
  if (!size) return kRefusedSize;
  if (*size == 0) return noErr;
  Handle data = nullptr;
  // Sizes up to kImporterPrefsInlineBytes live in the record's inline field and need no
  // allocation; one byte more gets a zeroed handle instead.
  if (*size > kImporterPrefsInlineBytes) {
    data = NewHandleClear(*size);
    if (data == nullptr) return memFullErr;
  }
  // The record is looked up only after the allocation, and the new handle is disposed again when
  // the file is gone.
  media::FileRecord *record = media::fileRecord(fileID);
  if (record == nullptr) {
    DisposeHandle(data);
    return kImportUnknownFile;
  }
  // Old preferences go first, so inline preferences start as zero bytes and any former handle is
  // released before the new one is stored.
  discardPrefs(*record);
  record->prefsKind = data != nullptr ? kImporterPrefsHandle : kImporterPrefsInline;
  record->prefsHandle = data;
  return noErr;
}

// Volume and parent must match exactly; names are compared without regard to case and only within
// the access record's name field.
bool samePlace(const FSSpec &spec, const ImporterAccessRec &access) {
  return spec.vRefNum == access.vRefNum && spec.parID == access.parID &&
         strncasecmp(spec.name, access.name, sizeof access.name) == 0;
}

// The file record takes the place the importer wrote into the access record.
void movedTo(media::FileRecord &record, const ImporterAccessRec &access) {
  // Cleared first so no field of the old place survives beside the three the importer supplied.
  record.spec = FSSpec{};
  record.spec.vRefNum = access.vRefNum;
  record.spec.parID = access.parID;
  copyBoundedText(record.spec.name, access.name, sizeof access.name);
}

}  // namespace

int32_t runSetup(int16_t fileID, int32_t fileRef, Handle context) {
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr) return kImportUnknownFile;
  const bool synthetic = file.caps.isSynthetic != 0;
  const bool watchPlace = synthetic && file.caps.createsFiles == 0;
  // The importer receives the caller's reference and the file's access record, and may write a new
  // place into slot.access.
  ImporterFileSlot slot{fileRef, accessRecord(*file.record, fileRef)};
  // Kept from before either importer call, so a place the importer writes can be told apart from
  // the old one.
  const FSSpec formerPlace = file.record->spec;

  const bool hadPrefs = file.record->prefsKind != kImporterPrefsNone;
  if (!hadPrefs) {
    // The first call has no buffer and its first-time flag set; the importer answers with the size
    // it needs in ask.size.
    ImporterPrefsRec ask{nullptr, 0, 1, 0};
    const int32_t result =
        callImporter(file.key, imGetPrefs, reinterpret_cast<intptr_t>(&slot), reinterpret_cast<intptr_t>(&ask));
    // An importer error here returns before any preferences are made, so the file still has none.
    if (result != 0) return result;
    if (const int32_t made = makePrefs(fileID, ask.size); made != noErr) return made;
  }
  int32_t result = 0;
  {
    // The preferences stay locked only for the dialog call and are unlocked before the record is
    // looked up again.
    const LockedPrefs prefs(fileID);
    ImporterPrefsRec dialog{prefs.data(), prefs.size(), static_cast<uint8_t>(hadPrefs ? 0 : 1), context};
    result = callImporter(file.key, imGetPrefs, reinterpret_cast<intptr_t>(&slot), reinterpret_cast<intptr_t>(&dialog));
  }
  // Fetched afresh after the importer call rather than reusing file.record; a file gone meanwhile
  // ends the setup.
  media::FileRecord *record = media::fileRecord(fileID);
  if (record == nullptr) return kImportUnknownFile;
  // Success and a created file keep the preferences, and so does a cancel when they existed
  // before; a cancelled first setup, or any other error, discards them, so the next setup asks for
  // the size again.
  const bool keep = result == 0 || result == imFileCreated || (result == imCancelled && hadPrefs);
  if (!keep) discardPrefs(*record);

  // A synthetic importer that created a real file turns the record into that file: its place, its
  // data reference and its shown name, taken from the path.
  if (synthetic && result == imFileCreated) {
    movedTo(*record, slot.access);
    record->synthetic = 0;
    record->dataRef = fileRef;
    SetFileText(fileID, FileNameFromPath(record->spec.name));
  } else if (result != 0) {
    return result;
  }
  record = media::fileRecord(fileID);
  // A synthetic importer that creates no files may still point the access record elsewhere; the
  // record follows it, shown by the full name in the spec.
  if (watchPlace && record != nullptr && !samePlace(formerPlace, slot.access)) {
    movedTo(*record, slot.access);
    SetFileText(fileID, record->spec.name);
  }
  return 0;
}

}  // namespace luma::importers

using namespace luma::importers;

extern "C" {

// Inline preferences report the whole inline field's size, whatever the importer asked for; handle
// preferences are locked and report the handle's size; a record without preferences gives null and
// 0. A handle lock is undone by UnlockImporterPrefs.
void *LockImporterPrefs(Handle h, int32_t *size) {
  luma::media::FileRecord *record = luma::media::recordOf(h);
  int32_t bytes = 0;
  void *data = nullptr;
  if (record != nullptr && record->prefsKind == kImporterPrefsInline) {
    data = record->prefsInline;
    bytes = kImporterPrefsInlineBytes;
  } else if (record != nullptr && record->prefsKind == kImporterPrefsHandle && record->prefsHandle.get() != nullptr) {
    Handle prefs = record->prefsHandle;
    HLock(prefs);
    data = *prefs;
    bytes = GetHandleSize(prefs);
  }
  if (size != nullptr) *size = bytes;
  return data;
}

// Only handle preferences were locked, so inline ones need nothing undone.
void UnlockImporterPrefs(Handle h) {
  const luma::media::FileRecord *record = luma::media::recordOf(h);
  if (record != nullptr && record->prefsKind == kImporterPrefsHandle) HUnlock(record->prefsHandle);
}

// An unknown record or a length of 0 or less leaves the preferences as they were; a null data
// pointer gives zeroed preferences of the chosen kind.
void FillImporterPrefs(Handle h, const void *data, int32_t length) {
  luma::media::FileRecord *record = luma::media::recordOf(h);
  if (record == nullptr || length <= 0) return;
  Handle copy = nullptr;
  if (length > kImporterPrefsInlineBytes) {
    copy = NewHandleClear(length);
    if (copy == nullptr) return;
    if (data != nullptr) std::memcpy(*copy, data, static_cast<size_t>(length));
  }
  // The record is looked up again after the allocation, before its old preferences are discarded.
  record = luma::media::recordOf(h);
  discardPrefs(*record);
  if (copy != nullptr) {
    record->prefsKind = kImporterPrefsHandle;
    record->prefsHandle = copy;
  } else {
    record->prefsKind = kImporterPrefsInline;
    // Bytes past the copied length stay zero from discardPrefs.
    if (data != nullptr) std::memcpy(record->prefsInline, data, static_cast<size_t>(length));
  }
}

// Nothing happens for a clip without a file or one whose host reference cannot be had; after a
// cancel the file is left alone, while any other outcome, errors included, purges its cached
// frames, refreshes it and tells the main frame.
void importShowSetup(int32_t clipID, int32_t time) {
  // The timeline context of a setup at a time comes with the composition
  // window; until it exists every setup runs without one.
  (void)time;
  const int16_t fileID = ClipFile(clipID);
  if (fileID == 0) return;
  const HostReference file(fileID, false);
  if (!file) return;
  if (runSetup(fileID, file.ref(), nullptr) == imCancelled) return;
  luma::media::purgeFramesOf(fileID);
  RefreshFile(fileID, 1);
  SDSendMessage(kMainFrameKind, kRefreshClipWindows, fileID, 0, 0, 0);
}

}  // extern "C"
