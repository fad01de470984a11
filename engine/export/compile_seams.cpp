#include "engine/export/compile_seams.hpp"

#include "lumacore/audio_mix.h"
#include "lumacore/compile_driver.h"
#include "lumacore/render_pipeline.h"

namespace luma::compile {
namespace {

// The frame render pipeline: a render context with its buffers and mask
// for the length of the compile.
int32_t pipelineOpen(const LRect &bounds, Handle *context, void **mask) {
  *mask = nullptr;
  *context = NewRenderContext();
  if (*context == nullptr) return memFullErr;
  uint8_t *bytes = nullptr;
  if (const int16_t made = SequenceSetup(*context, &bytes, &bounds); made != 0) {
    DisposeRenderContext(*context);
    *context = nullptr;
    return made;
  }
  *mask = bytes;
  return 0;
}

int32_t pipelineFrame(Handle context, void *mask, int32_t time, const TDB &base, const LRect &bounds, int32_t flags,
                      int32_t options, Handle timeline, PPix *out) {
  EffectFrameParams params{};
  params.context = context;
  params.mask = static_cast<uint8_t *>(mask);
  params.time = time;
  params.timeBase = &base;
  params.rect = bounds;
  params.renderFlags = flags;
  params.options = static_cast<uint8_t>(options);
  params.timeline = timeline;
  EffectFrame(&params);
  *out = RenderContextPicture(context);
  return *out != nullptr ? 0 : memFullErr;
}

void pipelineClose(Handle context, void *mask) {
  if (context == nullptr) return;
  SequenceCleanup(context, static_cast<uint8_t *>(mask));
  DisposeRenderContext(context);
}

// The timeline's sound of one span through the timeline mix. Whether audio
// filters run is the project settings' choice (slot 342), which the mix
// reads itself.
int32_t timelineMix(Handle timeline, int32_t spanStart, const TDB &base, int16_t flags, int32_t rate, bool,
                    void *output, int32_t *bytes) {
  return MixBlip(spanStart, output, flags, rate, nullptr, kMixAllTracks, bytes, &base, timeline, nullptr, nullptr);
}

constexpr TimelineRendering kEngine{pipelineOpen, pipelineFrame, pipelineClose, timelineMix};
const TimelineRendering *gCalls = &kEngine;

}  // namespace

const TimelineRendering &timelineRendering() { return *gCalls; }
void setTimelineRendering(const TimelineRendering *calls) { gCalls = calls != nullptr ? calls : &kEngine; }

}  // namespace luma::compile
