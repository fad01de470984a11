// One filter of an item's list on one frame: what the frame renderer calls
// for each enabled entry, in list order.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"
#include "lumacore/time.h"
#include "lumacore/video_filters.h"

namespace luma::filters {

struct FilterFrame {
  // The instance key: the clip, the filter's index in the item's list and
  // the item's time.
  int32_t clip = 0;
  int16_t index = 0;
  int32_t itemTime = 0;
  // The frame's time from the clip's start and the clip's duration, in
  // timeBase.
  int32_t part = 0;
  int32_t total = 0;
  const TDB *timeBase = nullptr;
  PPix source = nullptr;
  PPix destination = nullptr;
  uint8_t field = 0;            // bit 0 of the field flags
  int16_t renderFlags = 0;
  // The GetVideoContext for the record's get-video call. Null: when the
  // frame names a clip the record gets one of its own naming the clip, its
  // time base and the item time (no filter list), so that keyframe times are
  // the clip's and the get-video call can draw the clip.
  Handle videoContext = nullptr;
  // While a sequence is open the filter's sequence data is kept in the
  // instance table between frames; otherwise it is released after the call.
  bool sequenceOpen = false;
};

// Renders the entry's filter from the source into the destination
// (Filter, kFilterRender): 0, or the filter's failure, after which the
// caller copies the source on.
int16_t renderFilterFrame(const FilterEntry *entry, const FilterFrame &frame);

}  // namespace luma::filters
