// Saving media files: "FILE", the path or match name, the interpretation,
// and the information that lets a missing file stand in offline.
#include <cstring>
#include <vector>

#include "engine/media/file_record.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/importer_host.h"
#include "lumacore/memory.h"

using namespace luma::persist;

namespace {

std::vector<int16_t> listedFiles(Handle fileList) {
  // IDs in the list that no longer have a file record are dropped, so they are not saved.
  return existingIDs(shortsOf(fileList), [](int16_t id) { return FindFile(id) != nullptr; });
}

// The "FILE" record of a file; prefHandle is the file's own (not copied).
void fillSaveRecord(Handle stream, int16_t fileID, SaveFileRec &out) {
  const luma::media::FileRecord &file = *luma::media::fileRecord(fileID);
  // The ID written is the one savedFileID gives for this stream, not the live ID.
  out.fileID = savedFileID(stream, fileID);
  out.filetype = file.fileType;
  out.isFramestore = GetFileIsFramestore(fileID);
  out.mediaType = file.info.flags;
  // The text is cut to the title field, and its last byte is forced to 0.
  std::memcpy(out.title, file.text, sizeof out.title);
  out.title[sizeof out.title - 1] = 0;
  std::memcpy(&out.pixelAspect, file.info.pixelAspect, sizeof out.pixelAspect);
  const Handle record = FindFile(fileID);
  int32_t size = 0;
  // UnlockImporterPrefs is called even when no preferences came back.
  const void *prefs = LockImporterPrefs(record, &size);
  if (prefs && size > 0) {
    out.prefLength = size;
    // Preferences that fit in param are copied inline. Larger ones are not copied; the record
    // holds the file's own prefsHandle.
    if (size <= static_cast<int32_t>(sizeof out.param)) {
      std::memcpy(out.param, prefs, static_cast<size_t>(size));
    } else {
      storeField32<Handle>(&out, offsetof(SaveFileRec, prefHandle), luma::media::fileRecord(fileID)->prefsHandle);
    }
  }
  UnlockImporterPrefs(record);
}

// The stored offline information, or what the file's media tell now.
OfflineInfoRec offlineInfoOf(int16_t fileID) {
  // Information already stored for an offline file is kept as is. Otherwise it is built from the
  // file's current info, its type and the folder of its path.
  OfflineInfoRec info{};
  if (GetFileOfflineInfo(fileID, &info)) return info;
  const luma::media::FileRecord &file = *luma::media::fileRecord(fileID);
  info.info = file.info;
  info.fileType = file.fileType;
  DirNameFromPath(file.spec.name, info.folder);
  return info;
}

OSErr saveFileData(Handle stream, int16_t fileID) {
  const OfflineInfoRec info = offlineInfoOf(fileID);
  if (const OSErr error = WriteOfflineID(stream, savedFileID(stream, fileID))) return error;
  return WriteOfflineInfo(stream, &info);
}

// Writes the FILE record, then the match name or the path, then the interpretation when there is
// one, then the offline ID and information. readGroup reads them back in this same order.
OSErr saveFile(Handle stream, int16_t fileID) {
  ZeroedRecord<SaveFileRec> record;
  fillSaveRecord(stream, fileID, *record);
  if (const OSErr error = WriteSaveFileRec(stream, record.get())) return error;
  const luma::media::FileRecord &file = *luma::media::fileRecord(fileID);
  if (IsPlugin(file.fileType)) {
    char name[32] = {};
    MatchFileID(fileID, name);
    if (const OSErr error = WriteMatchName(stream, name)) return error;
  } else {
    char path[kFSSpecPathBytes];
    std::memcpy(path, file.spec.name, sizeof path);
    if (const OSErr error = WriteFileName(stream, path)) return error;
    const TDB original = luma::media::originalBase(luma::media::fileRecord(fileID)->info);
    // A zero scale in the original base means the timing was not reinterpreted, so no
    // interpretation record is written.
    if (original.scale != 0) {
      const TDB video = luma::media::fileRecord(fileID)->info.video;
      const FileInterpRec interp{video.value, video.scale, video.samp, original.value, original.scale, original.samp};
      if (const OSErr error = WriteFileInterp(stream, &interp)) return error;
    }
  }
  return saveFileData(stream, fileID);
}

}  // namespace

extern "C" {

OSErr SaveFiles(Handle stream, Handle fileList) {
  // Stops at the first file whose sections fail to write and returns that error.
  for (const int16_t id : listedFiles(fileList)) {
    if (const OSErr error = saveFile(stream, id)) return error;
  }
  return noErr;
}

// Writes only the offline ID and information for each listed file, without the FILE record or the
// name.
OSErr SaveFileData(Handle stream, Handle fileList) {
  for (const int16_t id : listedFiles(fileList)) {
    if (const OSErr error = saveFileData(stream, id)) return error;
  }
  return noErr;
}

}  // extern "C"
