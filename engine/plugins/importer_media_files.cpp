// Media files seen as a whole: new files from synthetic importers, the
// project a file links to, files changed behind the program's back, and the
// media-access interface's own calls.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/file_table.hpp"
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"
#include "lumacore/resources.h"
#include "platform/dialogs.hpp"

namespace luma::importers {
namespace {

constexpr int32_t kAddClipMessage = 11;
constexpr int32_t kRefreshClipWindows = 73;
// Window type codes, compared with the type read from each window's WindowData.
constexpr FourCC kLibraryKind = LUMA_FOURCC('L', 'I', 'B', 'R');
constexpr FourCC kFolderKind = LUMA_FOURCC('F', 'O', 'L', 'D');
constexpr FourCC kLayerType = LUMA_FOURCC('L', 'A', 'Y', 'R');
constexpr FourCC kEffectType = LUMA_FOURCC('S', 'P', 'F', 'X');
// String list and index that GetIndString reads the locate-project prompt from.
constexpr int16_t kLocateList = 1028;
constexpr int16_t kLocatePrompt = 8;
// Returned by GetProjectLinkFromMediaFile for every failure; 0 means a link was found.
constexpr int32_t kNoLink = -1;

// Copies the type field out of the window's data handle. It returns 0 for no window, a null or
// empty handle, or a handle smaller than WindowData, so a short handle is never read past its end.
FourCC windowType(WindowRef window) {
  const Handle data = window != 0 ? GetWData(window) : nullptr;
  FourCC type = 0;
  if (data != nullptr && *data != nullptr && GetHandleSize(data) >= static_cast<int32_t>(sizeof(WindowData))) {
    std::memcpy(&type, *data + offsetof(WindowData, type), sizeof type);
  }
  return type;
}

// The window that takes a new clip: the front library window, else the
// first folder window, else the first project window.
WindowRef clipDestination() {
  // The front window counts only if it is a library window; library windows behind it are not
  // searched.
  if (const WindowRef front = FindFront(); front != 0 && windowType(front) == kLibraryKind) return front;
  if (const WindowRef folder = GetFirstWind(kFolderKind); folder != 0) return folder;
  return GetFirstWind(kProjectKind);
}

// A file that may have been changed or removed behind the program's back.
bool watched(const media::FileRecord &record) {
  // Leaves out records that are not real, synthetic, unnamed, layers or effects, or whose drawType
  // maps to no plugin file. Only the remaining records are checked on disk.
  return record.notReal == 0 && record.synthetic == 0 && record.spec.name[0] != '\0' && record.fileType != kLayerType &&
         record.fileType != kEffectType && pluginFileOf(record.drawType) != 0;
}

bool changedOutside(const media::FileRecord &record) {
  // A missing file counts as changed. For a file that exists, the modification date is compared
  // with creatorCheckDate only when creatorInstalled is set.
  if (exists(record.spec.name) == 0) return true;
  return record.creatorInstalled != 0 && FileModificationDate(record.fileID) != record.creatorCheckDate;
}

// Collects the IDs during the walk and acts on them afterwards, so refreshing happens outside
// forEachRecord. The callback returns true for every record.
std::vector<int16_t> changedFiles() {
  std::vector<int16_t> files;
  media::forEachRecord([&](const media::FileRecord &record) {
    if (watched(record) && changedOutside(record)) files.push_back(record.fileID);
    return true;
  });
  return files;
}

// The user finds a moved project; false when cancelled or too long.
bool locateProject(ProjectLinkAtom &atom) {
  // Zero-filled so the prompt is terminated whatever GetIndString leaves; snprintf cuts the
  // combined title to 600 bytes.
  char prompt[256] = {};
  GetIndString(prompt, kLocateList, kLocatePrompt);
  char title[600];
  std::snprintf(title, sizeof title, "%s %s", prompt, FileNameFromPath(atom.path));
  const auto chosen = platform::dialogs().chooseFile(platform::FileRequest{title, {kProjectKind}});
  // A path as long as atom.path or longer is refused, so at least one zero byte follows the copy.
  // The memset clears what is left of the old path, and the volume and parent are reset so only
  // the chosen path is kept.
  if (!chosen || chosen->size() >= sizeof atom.path) return false;
  std::memset(atom.path, 0, sizeof atom.path);
  std::memcpy(atom.path, chosen->data(), chosen->size());
  atom.vRefNum = 0;
  atom.parID = 0;
  return true;
}

// Looks up the record and passes the selector, fileID and five further arguments (unused ones 0)
// to the plugin named by the record's drawType. An unknown fileID returns kImportUnknownFile
// without calling anything.
int32_t mediaAccess(int16_t fileID, int32_t selector, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0, intptr_t e = 0,
                    intptr_t f = 0) {
  const media::FileRecord *record = media::fileRecord(fileID);
  if (record == nullptr) return kImportUnknownFile;
  return callMediaAccess(record->drawType, selector, fileID, b, c, d, e, f);
}

}  // namespace
}  // namespace luma::importers

using namespace luma::importers;

extern "C" {

// Creates a file named after the importer's plugin file with its ampersands removed, binds the
// file to the importer chosen by index and describes it with GetInfo. It then wraps the file in a
// clip. A failure after AddFile cancels the new file.
void NewImporterFile(int32_t index) {
  ImporterCaps caps{};
  if (!capsAt(index, caps)) return;
  char name[kFSSpecPathBytes] = {};
  GetFileText(pluginFileOf(caps.importerKey), name);
  RemoveAmpersands(name);
  const int16_t fileID = AddFile(name, 0, 0, 0);
  if (fileID == 0) return;
  luma::media::fileRecord(fileID)->drawType = caps.importerKey;
  FileInfoRec info{};
  if (GetInfo(fileID, &info, 1) != 0) {
    FileCancel(fileID);
    return;
  }
  // The clip takes its timing from video when the file has video, else from audio.
  const TDB base = (info.flags & kMediaHasVideo) != 0 ? info.video : info.audio;
  const int32_t clip = NewClip(fileID, &base, info.flags);
  if (clip == -1) {
    FileCancel(fileID);
    return;
  }
  // The window takes a reference of its own; without one, the clip and its
  // file go with the caller's reference.
  if (const WindowRef window = clipDestination(); window != 0)
    SendWindowMessage(window, kAddClipMessage, clip, 0, 0, 0);
  ClipCancel(clip);
}

// Finds the file in the table by name, parent and volume, or else adds it temporarily, then reads
// its project link. A spec whose name has no zero byte within its field is refused before anything
// else.
int32_t GetProjectLinkFromMediaFile(const FSSpec *spec, ProjectLinkAtom *out) {
  if (spec == nullptr || out == nullptr || std::memchr(spec->name, 0, sizeof spec->name) == nullptr) return kNoLink;
  int16_t fileID = 0;
  bool temporary = false;
  if (const Handle h = FindName(spec->name, spec->parID, spec->vRefNum); h != nullptr) {
    fileID = luma::media::recordOf(h)->fileID;
  } else {
    if (FSSpecToFileType(spec) == 0) return kNoLink;
    fileID = AddFSSpec(spec, 0);
    temporary = true;
    if (fileID == 0) return kNoLink;
  }
  GetInfoNoPrefs(fileID, nullptr, 1);
  ProjectLinkAtom atom{};
  const int32_t link = importGetProjectLinkInfo(fileID, &atom);
  // The temporary record is cancelled whether the read succeeded or not, before any dialog can
  // appear.
  if (temporary) FileCancel(fileID);
  if (link != 0) return kNoLink;
  // When the linked path no longer exists, the user is asked to locate the project, and the chosen
  // path replaces the stored one.
  if (exists(atom.path) == 0 && !locateProject(atom)) return kNoLink;
  FSSpec project{};
  // Copies at most sizeof project.name - 1 bytes into the zeroed name, so it stays terminated even
  // if atom.path is longer.
  std::memcpy(project.name, atom.path, std::min(sizeof project.name - 1, strnlen(atom.path, sizeof atom.path)));
  // Only a path that resolves to a project file is returned, and out is left untouched on every
  // failure.
  if (FSSpecToFileType(&project) != kProjectKind) return kNoLink;
  *out = atom;
  return 0;
}

// Closes up first, then sets kSlotRefreshingFiles for the whole loop and clears it afterwards.
// Each changed file is refreshed, and the main frame is sent kRefreshClipWindows for it.
void RefreshExternallyModifiedClips(void) {
  CloseUp(0);
  SetAGlobal(kSlotRefreshingFiles, 1);
  for (const int16_t fileID : changedFiles()) {
    if (OpenScxFile(fileID, 0) != -1) ReleaseFile(fileID);
    RefreshFile(fileID, 1);
    SDSendMessage(kMainFrameKind, kRefreshClipWindows, fileID, 0, 0, 0);
  }
  SetAGlobal(kSlotRefreshingFiles, 0);
}

// Like the three wrappers below, this forwards to the file's plugin through mediaAccess with its
// own selector and passes the pointer as an integer argument.
int32_t GetFilePref(int16_t fileID, void *preference) {
  return mediaAccess(fileID, drawGetFilePref, reinterpret_cast<intptr_t>(preference));
}

int32_t SetFilePref(int16_t fileID, void *preference) {
  return mediaAccess(fileID, drawSetFilePref, reinterpret_cast<intptr_t>(preference));
}

int32_t FileExtra(int16_t fileID, intptr_t b, intptr_t c) { return mediaAccess(fileID, drawFileExtra, b, c); }

int32_t GetAudioVST(int16_t fileID, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f) {
  return mediaAccess(fileID, drawGetAudioVST, b, c, d, e, f);
}

}  // extern "C"
