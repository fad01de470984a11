// The project calls the render command makes and loads projects through:
// the engine's project interface for programs, as one record of calls.
#pragma once

#include <cstdint>

#include "lumacore/memory.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/time.h"
#include "lumacore/tracks.h"
#include "lumacore/types.h"

struct ScProject;

namespace scendra {

// One function pointer for each engine project call, so that callers reach the engine through this
// record rather than by name.
struct ProjectCalls {
  ScProject *(*create)(const TDB *base);
  void (*dispose)(ScProject *project);
  Handle (*timeline)(const ScProject *project);
  Handle (*settings)(const ScProject *project);
  // The 16-bit result has the type of the fileID that addFile and makeClip take; the status goes
  // out through the last argument.
  int16_t (*importFile)(ScProject *project, const char *path, FourCC fileType, OSErr *status);
  OSErr (*addFile)(ScProject *project, int16_t fileID);
  int32_t (*makeClip)(ScProject *project, int16_t fileID, int32_t mediaType);
  int32_t (*makeSubclip)(ScProject *project, int32_t clipID, int32_t in, int32_t out);
  int32_t (*addTrack)(ScProject *project, int32_t type);
  TrackItem *(*placeClip)(ScProject *project, int32_t kind, int32_t index, int32_t clipID, int32_t start);
  TrackItem *(*placeTransition)(ScProject *project, int16_t moduleFileID, int32_t start, int32_t end);
  CompSpec (*addFilter)(ScProject *project, TrackItem *item, int16_t moduleFileID, Handle parameters);
  OSErr (*save)(ScProject *project, const char *path);
  // Unlike the other calls it takes no project: it makes one from a file, with the status given
  // through status.
  ScProject *(*load)(const char *path, int32_t flags, OSErr *status);
  const char *(*lastError)();
};

const ProjectCalls &projectCalls();

}  // namespace scendra
