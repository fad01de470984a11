// The project calls the render command makes and loads projects through:
// the engine's project interface for programs, as a record of calls. Until
// that interface is part of this build the record's calls fail, and say
// so: a render of a project or of a timeline of options then ends with
// that message instead of rendering something else.
#pragma once

#include <cstdint>

#include "lumacore/memory.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/time.h"
#include "lumacore/tracks.h"
#include "lumacore/types.h"

struct ScProject;

namespace scendra {

struct ProjectCalls {
  ScProject *(*create)(const TDB *base);
  void (*dispose)(ScProject *project);
  Handle (*timeline)(const ScProject *project);
  Handle (*settings)(const ScProject *project);
  int16_t (*importFile)(ScProject *project, const char *path, FourCC fileType, OSErr *status);
  OSErr (*addFile)(ScProject *project, int16_t fileID);
  int32_t (*makeClip)(ScProject *project, int16_t fileID, int32_t mediaType);
  int32_t (*makeSubclip)(ScProject *project, int32_t clipID, int32_t in, int32_t out);
  int32_t (*addTrack)(ScProject *project, int32_t type);
  TrackItem *(*placeClip)(ScProject *project, int32_t kind, int32_t index, int32_t clipID, int32_t start);
  TrackItem *(*placeTransition)(ScProject *project, int16_t moduleFileID, int32_t start, int32_t end);
  CompSpec (*addFilter)(ScProject *project, TrackItem *item, int16_t moduleFileID, Handle parameters);
  OSErr (*save)(ScProject *project, const char *path);
  ScProject *(*load)(const char *path, int32_t flags, OSErr *status);
  const char *(*lastError)();
};

// The calls in force; setProjectCalls(nullptr) puts the build's own back.
const ProjectCalls &projectCalls();
void setProjectCalls(const ProjectCalls *calls);

// The status of the build's calls when it has no project support (the
// classic "not implemented").
inline constexpr OSErr kNoProjectModule = -4;
// The message of the build's calls when it has no project support.
inline constexpr const char *kNoProjectSupport =
    "this build cannot make or read projects: the project module is not part of it";

}  // namespace scendra
