// Saving a project to a project file and loading it back.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/persist/project_sections.hpp"
#include "engine/project/project_object.hpp"
#include "lumacore/files.h"
#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/packing.h"
#include "platform/dialogs.hpp"

namespace luma::project {

namespace {

// Holds the message of the latest load or save; ScProjectLastError hands out a pointer into it
// that stays valid only until the next setLastError.
std::string lastError;
constexpr FourCC kHeaderTag = LUMA_FOURCC('H', 'E', 'A', 'D');
constexpr FourCC kTimelineTag = LUMA_FOURCC('T', 'L', 'H', 'D');
constexpr FourCC kEndTag = LUMA_FOURCC('P', 'E', 'N', 'D');

std::string tagText(FourCC tag) {
  std::string text;
  // Emits the tag's bytes from the highest down to the lowest, one character each.
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>(tag >> shift);
  return text;
}

// An open file and a stream over it, both closed with the object.
class FileStream {
 public:
  FileStream(const char *path, int32_t mode) {
    FSSpec spec{};
    const size_t length = strnlen(path, sizeof spec.name);
    // A path that fills the whole name field is refused with paramErr, so the zeroed spec keeps a
    // terminating zero after the copied name.
    if (length == sizeof spec.name) {
      error_ = paramErr;
      return;
    }
    std::memcpy(spec.name, path, length);
    if (mode == kProjBufWrite) {
      // Only writing creates the file; a creation error is translated, with ioErr as its fallback,
      // and no stream is made.
      if (const int32_t created = FSpCreate(&spec)) {
        error_ = ScTranslateError(created, ioErr);
        return;
      }
    }
    if ((error_ = FSpOpenDF(&spec, mode == kProjBufWrite ? fsRdWrPerm : 0, &ref_)) != noErr) return;
    const ProjBufSpec stream{ref_, kProjBufSize, mode, 0, nullptr};
    // The stream is built over ref_, which is why close() ends the stream before the file.
    stream_ = CreateProjBufHand(&stream);
    if (!stream_) error_ = memFullErr;
  }
  ~FileStream() { close(); }
  FileStream(const FileStream &) = delete;
  FileStream &operator=(const FileStream &) = delete;

  OSErr error() const { return error_; }
  Handle stream() const { return stream_; }
  // Flushes and closes: the first error.
  OSErr close() {
    OSErr error = noErr;
    if (stream_) error = CloseProjBufHand(stream_);
    // The stream's error comes first; a failed file close reports ioErr only when nothing failed
    // before it. The fields are reset so that the destructor's second call does nothing.
    if (ref_ != kNoFileRef && FSClose(ref_) != noErr && error == noErr) error = ioErr;
    stream_ = nullptr;
    ref_ = kNoFileRef;
    return error;
  }

 private:
  OSErr error_ = noErr;
  int32_t ref_ = kNoFileRef;
  Handle stream_ = nullptr;
};

// Saved clips must find the clips they name: parents and link partners
// join the list (and theirs in turn).
void addRelatives(Handle clipList) {
  // The bound is read again on each pass, so IDs that AddToClipList appends are visited too, and
  // their own parents and links join in turn.
  for (int32_t i = 0; i < GetHandleSize(clipList) / 4; ++i) {
    int32_t clipID = 0;
    std::memcpy(&clipID, *clipList + 4 * i, sizeof clipID);
    for (const int32_t related : {GetClipParent(clipID), GetClipLink(clipID)}) {
      if (related > 0) AddToClipList(clipList, related);
    }
  }
}

OSErr writeProject(const ScProject &project, Handle stream, Handle clips, Handle files) {
  const ProjHeader header{kProjSignature, kProjVersion, 0, kProjPlatform};
  OSErr error = WriteProjHeader(stream, &header);
  if (error == noErr) error = SaveProjList(stream, project.projList, clips, files);
  if (error == noErr) error = SaveTimeline(stream, project.timeline, &project.base, clips, files);
  if (error == noErr) error = SaveTimeLineMarkers(stream, project.markerCount, project.markers);
  // Runs after the list and timeline sections and before SaveClips, so the relatives are in the
  // list when the clips are written.
  if (error == noErr) addRelatives(clips);
  if (error == noErr) error = SaveClips(stream, clips, files);
  if (error == noErr) error = SaveClipTitles(stream, clips);
  if (error == noErr) error = SaveClipMarkers(stream, clips);
  if (error == noErr) error = SaveFiles(stream, files);
  if (error == noErr) error = WriteGlobalProjectSettings(stream, project.settings);
  if (error == noErr) error = WriteProjEnd(stream);
  return error;
}

// The tag of the last section in the data.
FourCC lastSection(Handle stream) {
  FourCC last = 0, tag = 0;
  // A stream that cannot be rewound yields 0.
  if (ResetFile(stream) != noErr) return 0;
  if (GetStructInfo(stream, &tag)) last = tag;
  while (SeekNextStruct(stream, &tag)) last = tag;
  return last;
}

std::string damageMessage(const char *path, Handle stream, OSErr status) {
  OSErr sectionStatus = noErr;
  const FourCC tag = ProjGetSectionError(&sectionStatus);
  char text[600];
  // There are three cases. A missing end section names the last section actually present. Any
  // other failed section is named with its own status. With no section error, only the overall
  // status is given.
  if (tag == kEndTag) {
    std::snprintf(text, sizeof text,
                  "The project file %s is cut short: it ends after section [%s] and its last section [PEND] is "
                  "missing.",
                  path, tagText(lastSection(stream)).c_str());
  } else if (tag != 0) {
    std::snprintf(text, sizeof text, "The project file %s is damaged: section [%s] cannot be read (error %d).", path,
                  tagText(tag).c_str(), sectionStatus);
  } else {
    std::snprintf(text, sizeof text, "The project file %s cannot be read (error %d).", path, status);
  }
  return text;
}

// The alert is shown first; only then is the message moved into the last error.
void report(std::string message) {
  platform::dialogs().messageBox(
      platform::AlertRequest{"", message, platform::AlertIcon::Stop, platform::AlertButtons::Ok, 0});
  setLastError(std::move(message));
}

// The new IDs of a map, taken by the project as it loads, so that what
// was made before a failure is released with it.
template <typename Take>
void takeMap(Handle map, size_t &taken, Take take) {
  // A missing map counts as empty. Example: a map of 3 pairs with taken at 1 passes the new IDs of
  // pairs 1 and 2 and leaves taken at 3.
  const auto count = static_cast<size_t>(map ? GetHandleSize(map) / static_cast<int32_t>(sizeof(IDMapPair)) : 0);
  // taken survives between calls, so each new ID reaches the project exactly once.
  for (; taken < count; ++taken) {
    IDMapPair pair;
    std::memcpy(&pair, *map + taken * sizeof pair, sizeof pair);
    take(pair.newID);
  }
}

OSErr readProject(ScProject &project, Handle stream, int32_t flags) {
  ProjHeader header{};
  OSErr error = ReadProjHeader(stream, &header);
  // A header read whole that is no header of ours.
  if (error == noErr && (header.signature != kProjSignature || header.version < 1)) {
    error = persist::sectionFailed(kHeaderTag, kPackShortSection);
  }
  if (error != noErr) return error;
  Handle fileMap = NewHandle(0), clipMap = NewHandle(0);
  size_t filesTaken = 0, clipsTaken = 0;
  if (!fileMap || !clipMap) error = memFullErr;
  if (error == noErr) error = LoadFiles(stream, fileMap, kProjectKind, flags, header.version);
  // Runs even when LoadFiles failed, so files already subscribed are held by the project and
  // cancelled when it is released.
  takeMap(fileMap, filesTaken, [&](int32_t id) {
    FileSubscribe(static_cast<int16_t>(id));
    project.files.push_back(static_cast<int16_t>(id));
  });
  // Clips come after files because LoadClips maps file IDs through fileMap.
  if (error == noErr) error = LoadClips(stream, clipMap, fileMap, &project.base, header.version);
  takeMap(clipMap, clipsTaken, [&](int32_t id) { project.clips.push_back(id); });
  if (error == noErr) error = LoadClipTitles(stream, clipMap);
  if (error == noErr) error = LoadClipMarkers(stream, clipMap);
  if (error == noErr) {
    // The empty list made with the project is disposed before the loaded one takes its place.
    DisposeProjList(project.projList);
    error = LoadProjList(stream, &project.projList, clipMap, fileMap, header.version);
  }
  if (error == noErr) {
    DisposeTimeline(project.timeline);
    // Set to null before loading, so that if LoadTimeline leaves it unset, release does not
    // dispose the old handle a second time.
    project.timeline = nullptr;
    error = LoadTimeline(stream, &project.timeline, &project.base, clipMap, fileMap, header.version);
  }
  if (error == noErr) error = LoadTimeLineMarkers(stream, &project.markerCount, &project.markers);
  if (error == noErr) error = ReadGlobalProjectSettings(stream, project.settings);
  // A whole project holds its timeline.
  if (error == noErr && !project.timeline) error = persist::sectionFailed(kTimelineTag, kPackShortSection);
  if (error == noErr && !project.projList) project.projList = NewHandle(0);
  if (error == noErr && !project.projList) error = memFullErr;
  // Last: sections that are there but damaged are named before a missing
  // end is.
  if (error == noErr) error = CheckProjEnd(stream);
  DisposeHandle(fileMap);
  DisposeHandle(clipMap);
  return error;
}

}  // namespace

void setLastError(std::string message) { lastError = std::move(message); }

ScProject *loadFrom(Handle stream, int32_t flags, OSErr *status) {
  // Cleared so that damageMessage sees only the section errors raised by this load.
  ProjClearSectionError();
  // The project API stands for the project window: the parameters of
  // plug-ins that do not describe them are read as their bytes.
  SetProjBufOwner(stream, LUMA_FOURCC('P', 'W', 'I', 'N'));
  // A base with scale 1 and samp 1 only has to pass ScProjectNew's positive-value check; the
  // loaders receive project.base by pointer.
  const TDB none{0, 1, 1};
  ScProject *project = ScProjectNew(&none);
  if (!project) {
    *status = memFullErr;
    return nullptr;
  }
  if ((*status = readProject(*project, stream, flags)) != noErr) {
    // Releasing also cancels the files and clips that takeMap handed to the project.
    release(project);
    return nullptr;
  }
  return project;
}

}  // namespace luma::project

using namespace luma::project;

extern "C" {

OSErr ScProjectSave(ScProject *project, const char *path) {
  // Cleared first so that a successful save leaves no message behind.
  setLastError("");
  if (!project || !path) return paramErr;
  FileStream file(path, kProjBufWrite);
  OSErr error = file.error();
  Handle clips = NewHandle(0), files = NewHandle(0);
  if (error == noErr && (!clips || !files)) error = memFullErr;
  if (error == noErr) {
    SetProjBufSaveLists(file.stream(), clips, files);
    error = writeProject(*project, file.stream(), clips, files);
  }
  // Closing flushes the stream. Its error counts only when writing succeeded, and the lists are
  // disposed either way.
  const OSErr closed = file.close();
  if (error == noErr) error = closed;
  DisposeHandle(clips);
  DisposeHandle(files);
  if (error != noErr) {
    char text[400];
    std::snprintf(text, sizeof text, "The project could not be saved to %s (error %d).", path, error);
    report(text);
  }
  return error;
}

ScProject *ScProjectLoad(const char *path, int32_t flags, OSErr *status) {
  OSErr ignored = noErr;
  // status may be null; results then go to a local instead.
  OSErr &result = status ? *status : ignored;
  setLastError("");
  result = paramErr;
  if (!path) return nullptr;
  FileStream file(path, kProjBufRead);
  if ((result = file.error()) != noErr) {
    char text[400];
    std::snprintf(text, sizeof text, "The project file %s cannot be opened (error %d).", path, result);
    report(text);
    return nullptr;
  }
  ScProject *project = loadFrom(file.stream(), flags, &result);
  // The file is still open here, so damageMessage can rewind its stream to find the last section;
  // the destructor closes it on return.
  if (!project) report(damageMessage(path, file.stream(), result));
  return project;
}

const char *ScProjectLastError(void) { return lastError.c_str(); }

}  // extern "C"
