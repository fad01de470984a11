#include "engine/export/compile_seams.hpp"

#include "lumacore/compile_driver.h"

namespace luma::compile {
namespace {

int32_t noOpen(const LRect &, Handle *context, void **mask) {
  *context = nullptr;
  *mask = nullptr;
  return kCompileNoRenderer;
}
int32_t noFrame(Handle, void *, int32_t, const TDB &, const LRect &, int32_t, int32_t, Handle, PPix *out) {
  *out = nullptr;
  return kCompileNoRenderer;
}
void noClose(Handle, void *) {}
int32_t noMix(Handle, int32_t, const TDB &, int16_t, int32_t, bool, void *, int32_t *bytes) {
  *bytes = 0;
  return kCompileNoRenderer;
}

constexpr TimelineRendering kMissing{noOpen, noFrame, noClose, noMix};
const TimelineRendering *gCalls = &kMissing;

}  // namespace

const TimelineRendering &timelineRendering() { return *gCalls; }
void setTimelineRendering(const TimelineRendering *calls) { gCalls = calls != nullptr ? calls : &kMissing; }

}  // namespace luma::compile
