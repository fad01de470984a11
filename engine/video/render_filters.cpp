#include "engine/video/render_filters.hpp"

#include "engine/video/filter_frame.hpp"
#include "engine/video/filter_instances.hpp"
#include "engine/video/filter_seams.hpp"
#include "engine/video/pix_owner.hpp"
#include "lumacore/clips.h"
#include "lumacore/render_contexts.h"
#include "lumacore/render_pipeline.h"

namespace luma::render {
namespace {

FilterStepProc gFilterStep = nullptr;

// One entry of an item's list through the filter host: its keyframes at the
// frame's time, its instance kept between frames while a sequence is open.
int16_t hostFilterStep(const FilterStep &step) {
  filters::FilterFrame frame;
  frame.clip = step.clip;
  frame.index = step.index;
  frame.itemTime = step.itemStart;
  frame.part = step.part;
  frame.total = step.total;
  frame.timeBase = step.timeBase;
  frame.source = step.source;
  frame.destination = step.destination;
  frame.field = step.field;
  frame.renderFlags = static_cast<int16_t>(step.renderFlags);
  frame.sequenceOpen = step.sequenceOpen;
  return filters::renderFilterFrame(step.entry, frame);
}

// A filter's get-video call: the context's clip at `time` from the clip's
// start, through the context's filter list, drawn as the renderer draws an
// item.
bool clipPicture(const GetVideoContext &context, int32_t time, PPix buffer) {
  LRect bounds{};
  ppixGetBounds(buffer, &bounds);
  const video::PixOwner scratch(ppixNew(&bounds));
  if (scratch == nullptr) return false;
  const int32_t start = ClipStart(context.clip, context.timeBase);
  const Handle list = luma::loadField32<Handle>(&context, offsetof(GetVideoContext, filters));
  GetFilteredVideo(context.clip, start + time, GetClipOut(context.clip, context.timeBase), context.timeBase, 0, list,
                   buffer, scratch.get(), nullptr, context.renderFlags, -1, context.compOnBlack, context.itemStart);
  return true;
}

}  // namespace

FilterStepProc setFilterStep(FilterStepProc proc) {
  const FilterStepProc previous = gFilterStep;
  gFilterStep = proc;
  return previous;
}

int16_t runFilterStep(const FilterStep &step) {
  return gFilterStep != nullptr ? gFilterStep(step) : hostFilterStep(step);
}

void releaseFilterInstances(bool (*stale)(int32_t, const void *), const void *data) {
  filters::releaseInstances([&](int32_t clip) { return stale(clip, data); });
}

void releaseAllFilterInstances() { filters::releaseAllInstances(); }

void installFilterSeams() {
  filters::FilterSeams seams = filters::setFilterSeams({});
  seams.clipPicture = clipPicture;
  filters::setFilterSeams(seams);
}

}  // namespace luma::render
