// An item's source frame fetched by its fetch mode (CalcInterp): a plain
// fetch, or one with its fields rebuilt, its line pairs exchanged, two
// frames interlaced, flicker removed, or frames held at the item's rate and
// blended toward the next.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"
#include "lumacore/time.h"

namespace luma::render {

struct SourceFetch {
  int32_t clip = 0;
  int32_t clipTime = 0;          // in the time base, as the clip counts it
  const TDB *timeBase = nullptr; // its frame length is the fetch's frame
  int32_t mode = -1;             // CalcInterp's result
  int32_t renderFlags = 0;       // the depth byte chooses 24 or 32 bits
};

// The frame into `into`; `spare` (a picture of the same size) is scratch.
// The media fetch's result for the frame shown (0 when it was drawn).
int16_t fetchSource(const SourceFetch &request, PPix into, PPix spare);

// The clip's frame at a clip time into the whole picture (through the
// frame cache).
int16_t fetchClipFrame(int32_t clip, int32_t clipTime, int32_t renderFlags, PPix into);

}  // namespace luma::render
