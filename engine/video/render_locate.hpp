// Which items make the frame at a time, and how strongly a superimposed
// item shows.
#pragma once

#include <cstdint>

#include "lumacore/tracks.h"

namespace luma::render {

// The item on the track at the time (in place), or null.
TrackItem *itemAt(int32_t kind, int32_t index, int32_t time, Handle timeline);

// A superimposed item's opacity at the timeline time, 0 ... 65535: its
// opacity band (opaque without one) on 0 ... 255 times 257, times its
// opacity percentage / 100 when that is set.
int32_t superimposeOpacity(const TrackItem &item, int32_t time);

}  // namespace luma::render
