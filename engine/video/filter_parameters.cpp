/*
 * Swaps a variable filter's keyframe CompSpec in the record for one parameter block built at the
 * frame's time, and puts the CompSpec back afterwards. The constructor saves the CompSpec and
 * installs the block, and finish (or the destructor) copies a non-varying module's edits into the
 * still keyframes, disposes the block and restores the CompSpec. Build the object before the
 * module's call and finish it after, on the same record handle.
 */
#include "engine/video/filter_parameters.hpp"

#include <algorithm>

#include "engine/video/video_context.hpp"
#include "lumacore/clips.h"
#include "lumacore/memory.h"

namespace luma::filters {
namespace {

// Keyframes 0 and 1 hold a filter's parameters when it cannot vary.
constexpr int32_t kStillKeyframes = 2;

VideoFilterRecord &fieldsOf(Handle record) { return *reinterpret_cast<VideoFilterRecord *>(*record); }

int32_t clipOf(const VideoFilterRecord &record) {
  const GetVideoContext *context = video::videoContextOf(record.videoContext);
  // A context that cannot be found counts as no clip.
  return context != nullptr ? context->clip : 0;
}

}  // namespace

double keyframeTime(const VideoFilterRecord &record) {
  const double fraction = record.total > 0 ? static_cast<double>(record.part) / record.total : 0.0;
  const int32_t clip = clipOf(record);
  // Without a valid clip the raw part is the time, or 0 for an item of no length.
  if (clip == 0 || !IsValidClipID(clip)) return record.total > 0 ? record.part : 0.0;
  TDB clipBase{};
  GetClipTimeBase(clip, &clipBase);
  // Example: part 30 of total 120 gives 0.25, so with clip start 1000 and width 400 the time is
  // 1100.
  return ClipStart(clip, &clipBase) + static_cast<double>(ClipWidth(clip, &clipBase)) * fraction;
}

FrameParameters::FrameParameters(int16_t module, Handle record) : module_(module), record_(record) {
  const Handle parameters = fieldsOf(record).parameters;
  // A CompSpec that is not variable, or is empty, leaves the outcome Refused and finished_ true,
  // so finish does nothing.
  if (!IsVariable(parameters) || CountSingleSpecs(parameters) <= 0) return;
  SingleSpec block = nullptr;
  if (!BuildSingleSpec(parameters, module, keyframeTime(fieldsOf(record)), &block)) {
    outcome_ = Outcome::Unfiltered;
    return;
  }
  spec_ = parameters;
  fieldsOf(record).parameters = block;
  outcome_ = Outcome::Ready;
  finished_ = false;
}

FrameParameters::~FrameParameters() { finish(); }

void FrameParameters::finish() {
  if (finished_) return;
  finished_ = true;
  const Handle block = fieldsOf(record_).parameters;
  if (block != spec_) {
    if (block != nullptr && !CanVary(module_)) {
      const int32_t keyframes = std::min(CountSingleSpecs(spec_), kStillKeyframes);
      // Each still keyframe keeps its own time and takes the block's values.
      for (int32_t i = 0; i < keyframes; ++i) ReplaceSingleSpec(spec_, block, i, GetSingleSpecTime(spec_, i));
    }
    DisposeSingleSpec(block);
  }
  fieldsOf(record_).parameters = spec_;
}

}  // namespace luma::filters
