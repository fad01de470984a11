// Stored frames handed over unchanged, span notices, and saving a media
// file under another name through its importer.
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "engine/plugins/importer_seams.hpp"
#include "lumacore/importer_host.h"

namespace luma::importers {
namespace {

// Returned without calling the importer when its capabilities give no span hints.
constexpr int32_t kSpansUnsupported = -1;

// A selector about one frame: {host reference, private data, frame}.
int32_t frameCall(int16_t fileID, int32_t selector, int32_t frame, intptr_t p2) {
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr || !file.isImporter) return kImportUnknownFile;
  const HostReference ref(fileID, false);
  if (!ref) return kImportUnknownFile;
  ImporterFrameRequest request{};
  request.fileRef = ref.ref();
  // The private data is read from a fresh lookup after the host reference opens the file, since
  // the open may give the file its private data.
  request.privateData = media::fileRecord(fileID)->privateData.get();
  request.frame = frame;
  // The request goes as the first parameter; the second is the selector's own output record.
  return callImporter(file.key, selector, reinterpret_cast<intptr_t>(&request), p2);
}

int32_t disposeCall(int16_t fileID, int32_t selector, void *what) {
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr || !file.isImporter) return kImportUnknownFile;
  // Dispose selectors need no host reference: the record the importer filled is passed back as the
  // first parameter.
  return callImporter(file.key, selector, reinterpret_cast<intptr_t>(what), 0);
}

int32_t spanCall(int16_t fileID, int32_t selector, const ImporterSpanRec &span) {
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr || !file.isImporter) return kImportUnknownFile;
  if (file.caps.spanHints == 0) return kSpansUnsupported;
  const HostReference ref(fileID, false);
  if (!ref) return kImportUnknownFile;
  // A copy, so the caller's span stays unchanged while the private data is filled in.
  ImporterSpanRec record = span;
  record.privateData = media::fileRecord(fileID)->privateData.get();
  return callImporter(file.key, selector, ref.ref(), reinterpret_cast<intptr_t>(&record));
}

}  // namespace
}  // namespace luma::importers

using namespace luma::importers;

extern "C" {

int32_t importGetFrameInfo(int16_t fileID, int32_t frame, ImporterFrameInfo *out) {
  if (out == nullptr) return kImportUnknownFile;
  *out = ImporterFrameInfo{};
  return frameCall(fileID, imGetFrameInfo, frame, reinterpret_cast<intptr_t>(out));
}

int32_t importDisposeFrameInfo(int16_t fileID, ImporterFrameInfo *info) {
  return disposeCall(fileID, imDisposeFrameInfo, info);
}

int32_t importGetCompressedFrame(int16_t fileID, int32_t frame, CompressedFrameRec *record) {
  if (record == nullptr) return kImportUnknownFile;
  // The reservation object stays in scope until the importer call returns.
  const FrameMemoryReservation memory;
  return frameCall(fileID, imGetCompressedFrame, frame, reinterpret_cast<intptr_t>(record));
}

int32_t importDisposeCompressedFrame(int16_t fileID, CompressedFrameRec *record) {
  return disposeCall(fileID, imDisposeCompressedFrame, record);
}

int32_t importBeginSpan(int16_t fileID, int32_t firstFrame, int32_t lastFrame, int32_t width, int32_t height) {
  // The private data is left null here; spanCall fills it in.
  return spanCall(fileID, imBeginSpan, ImporterSpanRec{nullptr, firstFrame, lastFrame, width, height});
}

int32_t importEndSpan(int16_t fileID, int32_t firstFrame, int32_t lastFrame) {
  // An end notice carries only the frame range; width and height are 0.
  return spanCall(fileID, imEndSpan, ImporterSpanRec{nullptr, firstFrame, lastFrame, 0, 0});
}

int32_t importSaveFile(int16_t fileID, FSSpec *destination, Boolean flag) {
  const ImporterFile file = importerFile(fileID);
  // A null destination is refused before anything is locked.
  if (file.record == nullptr || !file.isImporter || destination == nullptr) return kImportUnknownFile;
  ImporterSaveRec save{};
  int32_t result = 0;
  {
    // Preferences stay locked only for the importer call; the copy back below runs after they are
    // unlocked.
    const LockedPrefs prefs(fileID);
    const luma::media::FileRecord &record = *luma::media::fileRecord(fileID);
    save.privateData = record.privateData.get();
    save.preferences = prefs.data();
    save.vRefNum = record.spec.vRefNum;
    save.parID = record.spec.parID;
    copyBoundedText(save.path, record.spec.name, sizeof record.spec.name);
    save.destVRefNum = destination->vRefNum;
    save.destParID = destination->parID;
    copyBoundedText(save.destName, destination->name, sizeof destination->name);
    save.flag = flag;
    // No host reference is opened; the importer works from the source and destination paths in the
    // record.
    result = callImporter(file.key, imSaveFile, reinterpret_cast<intptr_t>(&save), 0);
  }
  // The importer's name, ended within the record's field.
  if (result == 0) copyBoundedText(destination->name, save.destName, sizeof save.destName);
  return result;
}

}  // extern "C"
