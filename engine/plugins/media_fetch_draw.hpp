// Asking a file's plug-in for a frame: the image request of an importer
// (with the two renders of separate fields and the stills of a numbered
// frame store), or selector 1 of a media-access module.
#pragma once

#include <cstdint>

#include "engine/plugins/importer_files.hpp"
#include "engine/plugins/media_fetch_pixels.hpp"
#include "engine/plugins/media_fetch_time.hpp"
#include "lumacore/media_fetch.h"

namespace luma::fetch {

struct VideoFetch {
  int16_t fileID = 0;
  importers::ImporterFile file;  // its record is re-read after plug-in calls
  FramePosition at;
  int32_t timeValue = 0;  // the caller's, for slot 189
  int32_t flags = 0;      // adjusted (16 bits): depth set, off-screen and cache bits decided
  int16_t depth = 0;
  const FetchSpan *span = nullptr;
  // 1 or 2: the frame is built from two renders, one per field, the field
  // holding the top line first (1) or the other (2); 0: one render.
  int32_t fieldType = 0;
};

// Draws the frame into the target: 0, or the plug-in's error,
// kFetchUnknownFile, kFetchNoWorld (no picture for the second field) or
// kFetchBadRequest (positions beyond 32 bits).
int32_t drawFrame(const VideoFetch &fetch, const DrawTarget &target);

}  // namespace luma::fetch
