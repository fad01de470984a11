// How the frame renderer runs one filter of an item's list: through the
// video filter host, or through a step a test installs in its place.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"
#include "lumacore/time.h"
#include "lumacore/video_filters.h"

namespace luma::render {

struct FilterStep {
  const FilterEntry *entry = nullptr;  // a copy of the list's entry
  int16_t index = 0;                   // the entry's place in the list
  int32_t clip = 0;
  int32_t itemStart = 0;
  int32_t part = 0;                    // the frame's time from the clip's in point
  int32_t total = 0;                   // the clip's length on the timeline
  const TDB *timeBase = nullptr;
  PPix source = nullptr;
  PPix destination = nullptr;
  int32_t renderFlags = 0;
  uint8_t field = 0;                   // bit 0 of the field flags
  bool sequenceOpen = false;
};

// 0, or the filter's failure (the renderer then passes its input on).
using FilterStepProc = int16_t (*)(const FilterStep &step);

// Installs the filter call; returns the one it replaces (null: the default).
FilterStepProc setFilterStep(FilterStepProc proc);
int16_t runFilterStep(const FilterStep &step);

}  // namespace luma::render

namespace luma::render {

// The video filter instances kept between frames (global slot 184): every
// one of a clip that `stale` names, or every one, gets its filter's cleanup.
void releaseFilterInstances(bool (*stale)(int32_t clip, const void *data), const void *data);
void releaseAllFilterInstances();

// Gives the filter host the renderer's picture of a clip for the get-video
// call of filter records.
void installFilterSeams();

}  // namespace luma::render
