#include "engine/video/render_filters.hpp"

#include "lumacore/pixel_copy.h"

namespace luma::render {
namespace {

FilterStepProc gFilterStep = nullptr;

int16_t passThrough(const FilterStep &step) {
  return ppixCopy(step.source, step.destination, nullptr, nullptr, 0, nullptr) == 0 ? 0 : 1;
}

}  // namespace

FilterStepProc setFilterStep(FilterStepProc proc) {
  const FilterStepProc previous = gFilterStep;
  gFilterStep = proc;
  return previous;
}

int16_t runFilterStep(const FilterStep &step) {
  return gFilterStep != nullptr ? gFilterStep(step) : passThrough(step);
}

}  // namespace luma::render

namespace luma::render {

// The filter host keeps no instances yet: nothing to release.
void releaseFilterInstances(bool (*)(int32_t, const void *), const void *) {}
void releaseAllFilterInstances() {}

}  // namespace luma::render
