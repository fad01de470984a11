// The project object, its media files and its clips.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/persist/project_sections.hpp"
#include "engine/project/project_object.hpp"
#include "lumacore/file_types.h"
#include "lumacore/importer_host.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"

namespace luma::project {

namespace {

// A clip is released whatever its count says: a project's clips are its
// own, and a damaged file may claim any count.
constexpr int32_t kMaxCancels = 1 << 16;

void releaseClip(int32_t clipID) {
  // Cancels until FindClip no longer finds the clip, capped at kMaxCancels calls.
  for (int32_t n = 0; n < kMaxCancels && FindClip(clipID); ++n) ClipCancel(clipID);
}

bool ownsFile(const ScProject &project, int16_t fileID) {
  // A linear search of the files the project has subscribed to.
  return std::ranges::find(project.files, fileID) != project.files.end();
}

void holdFile(ScProject &project, int16_t fileID) {
  // Each entry in project.files stands for one subscription, and release cancels once per entry.
  FileSubscribe(fileID);
  project.files.push_back(fileID);
}

}  // namespace

bool ownsClip(const ScProject &project, int32_t clipID) {
  // IDs of 0 and below are never owned, so the -1 returned by a failed make is rejected.
  return clipID > 0 && std::ranges::find(project.clips, clipID) != project.clips.end();
}

OSErr listEntry(ScProject &project, int16_t type, int32_t clipID, int16_t fileID) {
  // Starts zeroed, so the path field stays empty when the path does not fit.
  persist::ZeroedRecord<ProjListEntry> entry;
  entry->ver = 1;
  entry->type = type;
  entry->ID = clipID;
  entry->fileID = fileID;
  if (type == kProjEntryFile) {
    // The entry shows the path when its field holds all of it.
    char path[kFSSpecPathBytes];
    GetFSSpecPath(fileID, path);
    // Copied only when shorter than the field, which leaves room for the terminating zero.
    if (std::strlen(path) < sizeof entry->filePath) std::strcpy(entry->filePath, path);
  }
  // The entry is appended to projList; any failure there is reported as memFullErr.
  return PtrAndHand(entry.get(), project.projList, sizeof(ProjListEntry)) == noErr ? OSErr{noErr}
                                                                                   : OSErr{memFullErr};
}

void release(ScProject *project) {
  if (!project) return;
  DisposeTimeline(project->timeline);
  DisposeProjList(project->projList);
  DisposeTimeLineMarkers(project->markers);
  psetDisposeProjectSettings(project->settings);
  // Clips are released before their files are cancelled.
  for (const int32_t clipID : project->clips) releaseClip(clipID);
  for (const int16_t fileID : project->files) FileCancel(fileID);
  delete project;
}

}  // namespace luma::project

using namespace luma::project;

extern "C" {

ScProject *ScProjectNew(const TDB *base) {
  // Scale and samp must both be positive; the project's base copies them and zeroes the first
  // field.
  if (!base || base->scale <= 0 || base->samp <= 0) return nullptr;
  auto *project = new (std::nothrow) ScProject;
  if (!project) return nullptr;
  project->base = {0, base->scale, base->samp};
  project->timeline = NewHandle(0);
  project->projList = NewHandle(0);
  // The program's settings when it has them, else the defaults.
  project->settings = psetDupGlobalSettings();
  // Defaults are written only into a freshly cleared handle; if that allocation also fails, the
  // check below releases the project.
  if (!project->settings && (project->settings = NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings))))) {
    psetSetDefaultSettings(project->settings);
  }
  if (!project->timeline || !project->projList || !project->settings) {
    release(project);
    return nullptr;
  }
  return project;
}

void ScProjectDispose(ScProject *project) { release(project); }

void ScProjectGetTimeBase(const ScProject *project, TDB *base) {
  if (project && base) *base = project->base;
}

Handle ScProjectTimeline(const ScProject *project) { return project ? project->timeline : nullptr; }
Handle ScProjectList(const ScProject *project) { return project ? project->projList : nullptr; }
Handle ScProjectSettings(const ScProject *project) { return project ? project->settings : nullptr; }

int16_t ScProjectImportFile(ScProject *project, const char *path, FourCC fileType, OSErr *status) {
  OSErr ignored = noErr;
  OSErr &result = status ? *status : ignored;
  result = paramErr;
  if (!project || !path) return 0;
  result = fnfErr;
  if (!exists(path)) return 0;
  // Recorded before AddFile, so that the failures below cancel only a file this call added, never
  // one that was already registered.
  const bool known = FindName(path, 0, 0) != nullptr;
  const int16_t fileID = AddFile(path, 0, 0, fileType != 0 ? fileType : ExtensionToType(path));
  result = memFullErr;
  if (fileID == 0) return 0;
  // A file the project already holds is returned with noErr, with no second subscription and no
  // second list entry.
  if (ownsFile(*project, fileID)) {
    result = noErr;
    return fileID;
  }
  // A non-zero result from GetInfoNoPrefs is returned as the status.
  if (const int32_t error = GetInfoNoPrefs(fileID, nullptr, 1)) {
    if (!known) FileCancel(fileID);
    result = static_cast<OSErr>(error);
    return 0;
  }
  if ((result = listEntry(*project, kProjEntryFile, 0, fileID)) != noErr) {
    if (!known) FileCancel(fileID);
    return 0;
  }
  holdFile(*project, fileID);
  return fileID;
}

OSErr ScProjectAddFile(ScProject *project, int16_t fileID) {
  if (!project || !FindFile(fileID)) return paramErr;
  if (ownsFile(*project, fileID)) return noErr;
  if (const OSErr error = listEntry(*project, kProjEntryFile, 0, fileID)) return error;
  holdFile(*project, fileID);
  return noErr;
}

int32_t ScProjectMakeClip(ScProject *project, int16_t fileID, int32_t mediaType) {
  if (!project || !ownsFile(*project, fileID)) return -1;
  if (mediaType == 0) {
    FileInfoRec info{};
    GetFileInfo(fileID, &info);
    // Zero asks for the file's own kinds. Example: a file whose flags have only kMediaHasAudio
    // gives an audio clip.
    mediaType = info.flags & (kMediaHasVideo | kMediaHasAudio);
  }
  const int32_t clipID = NewClip(fileID, &project->base, mediaType);
  if (clipID < 0) return -1;
  // Without a list entry, the new clip is cancelled and -1 is returned.
  if (listEntry(*project, kProjEntryClip, clipID, 0) != noErr) {
    ClipCancel(clipID);
    return -1;
  }
  project->clips.push_back(clipID);
  return clipID;
}

int32_t ScProjectMakeSubclip(ScProject *project, int32_t clipID, int32_t in, int32_t out) {
  // in equal to out is allowed; in greater than out is refused.
  if (!project || !ownsClip(*project, clipID) || in > out) return -1;
  // The marks choose the range (video and audio alike); the clip's own are
  // put back after.
  constexpr int16_t kBothMarks = 3;
  luma::persist::ZeroedRecord<ClipRecord> before;
  std::memcpy(before.get(), *FindClip(clipID), sizeof(ClipRecord));
  SetClipMarkIn(clipID, in, &project->base, kBothMarks);
  SetClipMarkOut(clipID, out, &project->base, kBothMarks);
  const int32_t subclip = MakeSubClip(clipID, &project->base, ScClipFlags(clipID));
  // The clip is reached through FindClip again rather than through a pointer held across
  // MakeSubClip. Its marks are restored before the result is checked, so a failed subclip leaves
  // the clip's marks as they were.
  auto &clip = *reinterpret_cast<ClipRecord *>(*FindClip(clipID));
  clip.vidMarkIn = before->vidMarkIn;
  clip.vidMarkOut = before->vidMarkOut;
  clip.audMarkIn = before->audMarkIn;
  clip.audMarkOut = before->audMarkOut;
  if (subclip < 0) return -1;
  if (listEntry(*project, kProjEntryClip, subclip, 0) != noErr) {
    ClipCancel(subclip);
    return -1;
  }
  project->clips.push_back(subclip);
  return subclip;
}

OSErr ScProjectSetClipGain(ScProject *project, int32_t clipID, int32_t percent) {
  if (!project || !ownsClip(*project, clipID)) return paramErr;
  // percent is passed on without a range check.
  SetClipGain(clipID, percent);
  return noErr;
}

int32_t ScProjectCountClips(const ScProject *project) {
  return project ? static_cast<int32_t>(project->clips.size()) : 0;
}

int32_t ScProjectClipAt(const ScProject *project, int32_t index) {
  // A null project or an out-of-range index gives 0, which ownsClip never accepts.
  if (!project || index < 0 || index >= ScProjectCountClips(project)) return 0;
  return project->clips[static_cast<size_t>(index)];
}

int32_t ScProjectCountFiles(const ScProject *project) {
  return project ? static_cast<int32_t>(project->files.size()) : 0;
}

int16_t ScProjectFileAt(const ScProject *project, int32_t index) {
  if (!project || index < 0 || index >= ScProjectCountFiles(project)) return 0;
  return project->files[static_cast<size_t>(index)];
}

}  // extern "C"
