#include "engine/video/render_filters.hpp"

#include "engine/video/filter_frame.hpp"
#include "engine/video/filter_instances.hpp"

namespace luma::render {
namespace {

FilterStepProc gFilterStep = nullptr;

// The filter host renders the entry's filter for the frame; its sequence
// data stays in the host's instance table while a sequence is open.
int16_t hostFilter(const FilterStep &step) {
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

}  // namespace

FilterStepProc setFilterStep(FilterStepProc proc) {
  const FilterStepProc previous = gFilterStep;
  gFilterStep = proc;
  return previous;
}

int16_t runFilterStep(const FilterStep &step) {
  return gFilterStep != nullptr ? gFilterStep(step) : hostFilter(step);
}

}  // namespace luma::render

namespace luma::render {

void releaseFilterInstances(bool (*stale)(int32_t clip, const void *data), const void *data) {
  filters::releaseInstances([&](int32_t clip) { return stale(clip, data); });
}

void releaseAllFilterInstances() { filters::releaseAllInstances(); }

}  // namespace luma::render
