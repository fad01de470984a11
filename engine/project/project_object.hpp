// The project object behind the project API: what a project holds, and
// the helpers its calls share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumacore/project_api.h"
#include "lumacore/project_file.h"

struct ScProject {
  TDB base{};
  Handle timeline = nullptr;   // track records
  Handle projList = nullptr;   // ProjListEntry records
  Handle markers = nullptr;    // TimelineMarker records
  int32_t markerCount = 0;
  Handle settings = nullptr;   // ProjectSettings (lumacore/project_settings.h)
  // What the project holds: one subscription of each file, and each clip
  // it made or loaded.
  std::vector<int16_t> files;
  std::vector<int32_t> clips;
};

namespace luma::project {

bool ownsClip(const ScProject &project, int32_t clipID);
// Lists a project-list entry of the type for the clip or file.
OSErr listEntry(ScProject &project, int16_t type, int32_t clipID, int16_t fileID);
// Releases what the project holds and frees it.
void release(ScProject *project);
// The message of the last load or save.
void setLastError(std::string message);
// The project read from a stream over a project file (ScProjectLoad's
// work, also the fuzz target's); null with the status on failure. The
// section error is cleared first.
ScProject *loadFrom(Handle stream, int32_t flags, OSErr *status);

}  // namespace luma::project
