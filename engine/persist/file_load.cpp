// Loading media files: each "FILE" group registered under a new fileID, a
// missing file searched for, relinked by the user, made offline with its
// saved information, or skipped.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/media/file_record.hpp"
#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/alert.h"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"

using namespace luma::persist;

namespace {

// The loader handles this type the way it handles plugin-created types: no existence check in
// registerAt, and no description step in registerAt or media().
constexpr FourCC kSequenceType = LUMA_FOURCC('S', 'Q', 'N', 'C');
constexpr FourCC kLayerType = LUMA_FOURCC('L', 'A', 'Y', 'R');
// isOfflineType treats this constant the same as kOfflineFileType.
constexpr FourCC kOfflineSwapped = LUMA_FOURCC('L', 'F', 'F', 'O');
// loadOne checks the open-file budget global against this before it reads a group. Below it,
// loadOne alerts, sends the skipped message and fails the whole FILE section with tmfoErr.
constexpr int32_t kMinFileHandles = 6;
constexpr int32_t kSkippedMessage = 51;
constexpr int32_t kFileLoadedMessage = 105;
constexpr int16_t kErrorStrings = 1007, kNoHandlesString = 16, kMediaMismatchString = 85;
constexpr int16_t kTypeStrings = 1013, kUnsupportedString = 2;
constexpr int16_t kPluginStrings = 1121, kOtherKindString = 7, kNotPluginString = 8, kOtherPluginString = 9;
constexpr int16_t kFolderStrings = 1003, kPreviewFolderString = 94;
// These are the video and audio bits. mediaMatches, and the checks in registerAt and media(), look
// only at these bits of the saved and found flags.
constexpr int32_t kMediaFlags = kMediaHasVideo | kMediaHasAudio;
constexpr int16_t kAlertOk = 1;
// How often the user may choose again for one file.
constexpr int32_t kMaxLocateAttempts = 16;

// One "FILE" group as read.
struct SavedFile {
  // After readGroup, prefHandle inside record may hold a Handle read from the stream that this
  // object owns.
  ZeroedRecord<SaveFileRec> record;
  char path[kFSSpecPathBytes] = {};
  char matchName[32] = {};
  bool hasInterp = false;
  FileInterpRec interp{};
  OfflineInfoRec offline{};

  SavedFile() = default;
  // Copying is deleted because the destructor disposes prefHandle, and a copy would dispose it a
  // second time.
  SavedFile(const SavedFile &) = delete;
  SavedFile &operator=(const SavedFile &) = delete;
  ~SavedFile() { DisposeHandle(loadField32<Handle>(record.get(), offsetof(SaveFileRec, prefHandle))); }
};

// Reads one group in the order saveFile writes it: the FILE record, then the match name for a
// plugin or the path plus an optional interpretation record, then the offline ID and offline
// information. The first failing read stops the group.
OSErr readGroup(Handle stream, int32_t version, SavedFile &file) {
  if (const OSErr error = ReadSaveFileRec(stream, file.record.get(), version)) return error;
  if (IsPlugin(file.record->filetype)) {
    const OSErr error = ReadMatchName(stream, file.matchName);
    // ReadMatchName gives 1 when the saved name was empty, so an empty match name is accepted
    // here.
    if (error != noErr && error != 1) return error;
  } else {
    if (const OSErr error = ReadFileName(stream, file.path)) return error;
    // The interpretation record is optional, so it is read only when its tag comes next, and
    // hasInterp records whether it was there.
    if (nextTagIs(stream, kInterpRecord.tag)) {
      if (const OSErr error = ReadFileInterp(stream, &file.interp)) return error;
      file.hasInterp = true;
    }
  }
  // The offline ID section must be consumed so that the stream stands at the offline record for
  // ReadOfflineInfo.
  int16_t offlineID = 0;
  if (const OSErr error = ReadOfflineID(stream, &offlineID)) return error;
  return ReadOfflineInfo(stream, &file.offline);
}

bool isOfflineType(FourCC type) { return type == kOfflineFileType || type == kOfflineSwapped; }

// True when the handler's importer is synthetic and does not create files. For such types,
// registerAt skips the check that the path exists.
bool generatedByImporter(FourCC type) {
  const FourCC key = GetHDLRType(type);
  return importerIsSynthetic(key) != 0 && importerCreatesFiles(key) == 0;
}

// The importer's preferences as saved: inline, or in prefHandle.
void restorePrefs(int16_t fileID, const SavedFile &file) {
  const SaveFileRec &r = *file.record;
  // A prefLength of zero or less means nothing was saved, and the importer keeps its defaults.
  if (r.prefLength <= 0) return;
  // Preferences that fit in param were saved inline. Longer ones travel in prefHandle.
  if (r.prefLength <= static_cast<int32_t>(sizeof r.param)) {
    FillImporterPrefs(FindFile(fileID), r.param, r.prefLength);
    return;
  }
  const Handle prefs = loadField32<Handle>(&r, offsetof(SaveFileRec, prefHandle));
  // If prefHandle is absent or shorter than prefLength, the importer's preferences are left as
  // they are.
  if (prefs && GetHandleSize(prefs) >= r.prefLength) {
    // The handle is locked so that *prefs stays valid while FillImporterPrefs copies from it.
    HLock(prefs);
    FillImporterPrefs(FindFile(fileID), *prefs, r.prefLength);
    HUnlock(prefs);
  }
}

void restoreDescription(int16_t fileID, const SavedFile &file) {
  const SaveFileRec &r = *file.record;
  if (r.title[0]) {
    char title[sizeof r.title];
    std::memcpy(title, r.title, sizeof title);
    // The saved title may fill the whole field without a terminator, so the copy is cut at its
    // last byte.
    title[sizeof title - 1] = 0;
    SetFileText(fileID, title);
  }
  FileInfoRec info{};
  // If the file's info cannot be read, only the title is restored.
  if (!GetFileInfo(fileID, &info)) return;
  if (r.pixelAspect != 0) std::memcpy(info.pixelAspect, &r.pixelAspect, sizeof r.pixelAspect);
  const FileInterpRec &i = file.interp;
  // The interpretation is applied only when all four scales and sample sizes are positive. A
  // record holding zeros leaves the file's own timing in place.
  if (file.hasInterp && i.interpScale > 0 && i.interpSampleSize > 0 && i.origScale > 0 && i.origSampleSize > 0) {
    info.video = {i.interpValue, i.interpScale, i.interpSampleSize};
    info.nativeValue = i.origValue;
    info.nativeScale = i.origScale;
    info.nativeSamp = i.origSampleSize;
  }
  SetFileInfo(fileID, &info);
}

// A registration made here is given back when the file turns out to be
// unusable; one that was already there stays.
struct Registration {
  int16_t id = 0;
  // made is set only when no record existed for the path before AddFile. giveBack cancels only
  // such a registration. In both cases it clears id to 0, which callers test.
  bool made = false;
  void giveBack() {
    if (made) FileCancel(id);
    *this = {};
  }
};

// Registers the saved file at path; no ID when it counts as missing.
Registration registerAt(const char *path, FourCC type, const SavedFile &file) {
  // Gives an empty Registration when the path has no folder, when the type is offline, or when an
  // ordinary file does not exist. media() then treats the file as missing.
  const SaveFileRec &r = *file.record;
  char folder[kFSSpecPathBytes] = {};
  DirNameFromPath(path, folder);
  const bool generated = generatedByImporter(type) || type == kLayerType;
  if (!folder[0] || isOfflineType(type) || (!generated && !exists(path))) return {};
  Registration reg;
  // Looking up the path before AddFile tells whether this call creates the registration. Only a
  // new one gets the saved preferences and can be cancelled.
  reg.made = FindName(path, 0, 0) == nullptr;
  reg.id = AddFile(path, 0, 0, type);
  if (reg.id == 0) return {};
  if (reg.made) restorePrefs(reg.id, file);
  // A type with an importer (sequences excepted) must get its info without preferences. If that
  // fails, the registration is given back.
  const bool described = ImporterExists(GetHDLRType(type)) && type != kSequenceType;
  if (described) {
    SetFileIsFramestore(reg.id, r.isFramestore);
    if (GetInfoNoPrefs(reg.id, nullptr, 1) != 0) reg.giveBack();
  } else if ((r.mediaType & kMediaFlags) != 0 && type != kSequenceType) {
    reg.giveBack();
  }
  return reg;
}

// The chosen file has the saved media: a saved video-only or audio-only
// file needs that kind, any other the same flags.
bool mediaMatches(int16_t fileID, int32_t saved) {
  // The result of GetFileInfo is not checked. info starts zeroed, so a failed read gives flags 0.
  FileInfoRec info{};
  GetFileInfo(fileID, &info);
  const int32_t flags = info.flags & kMediaFlags;
  saved &= kMediaFlags;
  // Example: the saved flags are video only and the chosen file has video and audio. Then flags &
  // saved is non-zero, so it matches. If the saved flags were both video and audio, the chosen
  // file would need exactly both.
  if (saved == kMediaHasVideo || saved == kMediaHasAudio) return (flags & saved) != 0;
  return flags == saved;
}

// True only when the alert is answered with its first button.
bool reselect(int16_t list, int16_t index) { return AlertSystem(0, 1, list, index, 0, 0) == kAlertOk; }

class FileLoader {
 public:
  FileLoader(Handle stream, Handle fileMap, FourCC windowKind, int32_t flags)
      : stream_(stream), fileMap_(fileMap), windowKind_(windowKind), flags_(flags), folders_(NewHandle(0)) {
    addFolder(reinterpret_cast<const char *>(GetAGlobal(kSlotPluginsFolderPath)));
    if ((flags & kLoadFilesPreviews) != 0) {
      char name[256] = {};
      GetIndString(name, kFolderStrings, kPreviewFolderString);
      // With previews requested, the preview folder name from the string list is appended to each
      // scratch folder that is set.
      for (const int32_t slot : {kSlotVideoScratchFolder, kSlotAudioScratchFolder}) {
        const auto *spec = reinterpret_cast<const FSSpec *>(GetAGlobal(slot));
        if (spec) addFolder((std::string(spec->name) + "/" + name).c_str());
      }
    }
  }
  ~FileLoader() { DisposeHandle(folders_); }
  FileLoader(const FileLoader &) = delete;
  FileLoader &operator=(const FileLoader &) = delete;

  OSErr loadOne(int32_t version) {
    CloseUp(0);
    // Checked before the group is read, so on failure the stream is left at this group and the
    // section fails.
    if (GetAGlobal(kSlotOpenFileBudget) < kMinFileHandles) {
      AlertSystem(0, 0, kErrorStrings, kNoHandlesString, 0, 0);
      SDSendMessage(windowKind_, kSkippedMessage, 0, 0, 0, 0);
      return sectionFailed(kSaveFileRecord.tag, tmfoErr);
    }
    SavedFile file;
    if (const OSErr error = readGroup(stream_, version, file)) return error;
    const int16_t id = IsPlugin(file.record->filetype) ? plugin(file) : media(file);
    // An ID of 0 means the file was skipped. The group has been consumed, so the load goes on with
    // noErr.
    if (id == 0) return noErr;
    // Records the new ID against the fileID saved in the project. A failure here ends the section
    // with memFullErr.
    if (AddToIDMap(fileMap_, file.record->fileID, id) != noErr) return sectionFailed(kSaveFileRecord.tag, memFullErr);
    SDSendMessage(kMainFrameKind, kFileLoadedMessage, id, 0, 0, 0);
    return noErr;
  }

 private:
  void addFolder(const char *path) {
    // A path that is empty, or too long to fit an FSSpec name with its terminator, is not added.
    if (!path || !*path || std::strlen(path) >= kFSSpecPathBytes) return;
    FSSpec folder{};
    std::strcpy(folder.name, path);
    PtrAndHand(&folder, folders_, sizeof folder);
  }

  bool offlineAllowed() const { return (flags_ & kLoadFilesNoOffline) == 0; }

  // Tries the saved path first. While no registration exists, it asks LocateFile up to
  // kMaxLocateAttempts times. It leaves the loop only when a registered file matches the saved
  // media, or by returning 0 (skipped) or an offline ID.
  int16_t media(const SavedFile &file) {
    const SaveFileRec &r = *file.record;
    Registration reg = registerAt(file.path, r.filetype, file);
    bool search = (flags_ & kLoadFilesNoSearch) == 0;
    for (int32_t attempt = 0; reg.id == 0; ++attempt) {
      if (attempt == kMaxLocateAttempts) return 0;
      char where[kFSSpecPathBytes];
      // LocateFile rewrites where and type, so both are reset from the saved values on every
      // attempt.
      std::memcpy(where, file.path, sizeof where);
      FourCC type = r.filetype;
      const int16_t found = LocateFile(where, folders_, &type, windowKind_, offlineAllowed(), !search, 1);
      if (found == kLocateOffline) return offline(file);
      // Choosing the missing path itself finds nothing.
      if (found != kLocateFound || std::strcmp(where, file.path) == 0) return 0;
      reg = registerAt(where, type, file);
      if (reg.id != 0 && mediaMatches(reg.id, r.mediaType)) break;
      reg.giveBack();
      // Whatever was found is not the file: the user chooses again or skips.
      search = false;
      // The alert depends on the saved record. With no video or audio flags it gives the
      // unsupported-type message, otherwise the media-mismatch message.
      const bool again = (r.mediaType & kMediaFlags) == 0 ? reselect(kTypeStrings, kUnsupportedString)
                                                          : reselect(kErrorStrings, kMediaMismatchString);
      if (!again) return 0;
    }
    // The saved title, pixel aspect and interpretation are applied only to the file finally
    // accepted.
    restoreDescription(reg.id, file);
    return reg.id;
  }

  int16_t offline(const SavedFile &file) {
    const SaveFileRec &r = *file.record;
    // If the path is already registered, that file's ID is used and nothing is made offline.
    if (const Handle existing = FindName(file.path, 0, 0)) return luma::media::recordOf(existing)->fileID;
    // A record that was already offline carries its real type in the offline information, so that
    // type is registered instead.
    const int16_t id = AddFile(file.path, 0, 0, isOfflineType(r.filetype) ? file.offline.fileType : r.filetype);
    if (id == 0) return 0;
    // If MakeFileOffline fails, the new registration is cancelled and the file is skipped.
    if (!MakeFileOffline(id, &file.offline)) {
      FileCancel(id);
      return 0;
    }
    return id;
  }

  // A module already known under the saved match name is used directly. Otherwise the user picks
  // up to kMaxLocateAttempts times, with search cleared after the first attempt. Offline is never
  // offered.
  int16_t plugin(const SavedFile &file) {
    const SaveFileRec &r = *file.record;
    if (const int16_t id = MatchName(file.matchName)) return id;
    bool search = (flags_ & kLoadFilesNoSearch) == 0;
    for (int32_t attempt = 0; attempt < kMaxLocateAttempts; ++attempt, search = false) {
      char where[kFSSpecPathBytes] = {};
      FourCC type = r.filetype;
      if (LocateFile(where, folders_, &type, windowKind_, 0, !search, 1) != kLocateFound) return 0;
      if (!where[0]) return 0;
      const int16_t id = acceptPlugin(where, r.filetype, file.matchName);
      if (id >= 0) return id;
    }
    return 0;
  }

  // The picked module when it can stand for the missing one; -1 to choose
  // again, 0 to skip.
  static int16_t acceptPlugin(const char *path, FourCC savedType, const char *matchName) {
    static constexpr std::array<FourCC, 5> kKinds{
        LUMA_FOURCC('Z', 'Q', 'F', 'M'), LUMA_FOURCC('A', 'F', 'l', 't'), LUMA_FOURCC('S', 'P', 'F', 'X'),
        LUMA_FOURCC('V', 'F', 'l', 't'), LUMA_FOURCC('e', 'F', 'K', 'T')};
    const Handle existing = FindName(path, 0, 0);
    const int16_t known = existing ? luma::media::recordOf(existing)->fileID : 0;
    const FourCC type = known ? GetFileTypeID(known) : ExtensionToType(path);
    // refuse shows the reason and gives -1 when the user chooses again, or 0 to skip.
    const auto refuse = [](int16_t index) { return reselect(kPluginStrings, index) ? int16_t{-1} : int16_t{0}; };
    if (type != savedType) return refuse(kOtherKindString);
    if (!known && std::ranges::find(kKinds, type) == kKinds.end()) return refuse(kNotPluginString);
    // made is true only when the file was not registered before, so a mismatch cancels only a
    // registration this call created.
    Registration reg{known ? known : AddFile(path, 0, 0, type), !known};
    if (reg.id == 0) return 0;
    // The file is entered in the match table before MatchFileID is asked for its name.
    AddToMatchTable(reg.id, nullptr);
    char name[32] = {};
    MatchFileID(reg.id, name);
    if (scCompareString(name, matchName) != 0) {
      reg.giveBack();
      return refuse(kOtherPluginString);
    }
    return reg.id;
  }

  Handle stream_;
  Handle fileMap_;
  FourCC windowKind_;
  int32_t flags_;
  Handle folders_;
};

}  // namespace

extern "C" OSErr LoadFiles(Handle stream, Handle fileMap, FourCC windowKind, int32_t flags, int32_t version) {
  // The locate state is cleared so that "skip all" or "offline all" choices from an earlier load
  // do not apply to this one.
  if (!fileMap) return paramErr;
  SetAGlobal(kSlotLocateState, 0);
  FileLoader loader(stream, fileMap, windowKind, flags);
  // Each FILE group is handed to loadOne, and the loader's folder list lives for the whole run.
  return readRun(stream, kSaveFileRecord.tag, [&] { return loader.loadOne(version); });
}
