// What the compile driver needs from the timeline's renderer and mixer,
// behind one record of calls: the frame render pipeline and the timeline
// mix. Clip exports need neither. Tests install their own calls.
#pragma once

#include <cstdint>

#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "lumacore/time.h"

namespace luma::compile {

struct TimelineRendering {
  // Opens a render sequence over the output rectangle (0, 0, width,
  // height): its context and mask. 0 or an error.
  int32_t (*open)(const LRect &bounds, Handle *context, void **mask);
  // The timeline's frame at `time` (ticks of base) into the context; *out
  // is the finished picture (the context's), 32-bit, of the rectangle's
  // size. options bit 2: the items' video filters run.
  int32_t (*frame)(Handle context, void *mask, int32_t time, const TDB &base, const LRect &bounds, int32_t flags,
                   int32_t options, Handle timeline, PPix *out);
  void (*close)(Handle context, void *mask);
  // The timeline's sound of the span from spanStart (ticks of base; the
  // span is base.samp long) at the rate and format of the flags, into
  // output; *bytes written. Audio filters run unless filters is false.
  int32_t (*mix)(Handle timeline, int32_t spanStart, const TDB &base, int16_t flags, int32_t rate, bool filters,
                 void *output, int32_t *bytes);
};

// The calls in force; setTimelineRendering(nullptr) puts the defaults back.
const TimelineRendering &timelineRendering();
void setTimelineRendering(const TimelineRendering *calls);

}  // namespace luma::compile
