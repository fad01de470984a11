// The parameter block a filter module renders one frame with: built from the
// filter's keyframes (its CompSpec) for the frame's time, and after the call
// the CompSpec put back.
#pragma once

#include <cstdint>

#include "lumacore/parameter_specs.h"
#include "lumacore/video_filters.h"

namespace luma::filters {

// The time of the record's frame among the keyframes, in the clip's time
// base: clip start + clip duration x part / total, the clip being the
// get-video context's. A total of 0 or less (an item of no length) counts
// as part 0: the clip's start. Without a clip the time is part.
double keyframeTime(const VideoFilterRecord &record);

class FrameParameters {
 public:
  enum class Outcome : uint8_t {
    Ready,       // the record holds the block for the frame; call the module
    Unfiltered,  // the time lies outside the keyframes: copy the source, call nothing
    Refused      // the record holds no CompSpec that can be read: fail
  };

  // Reads the record's CompSpec and, when a block could be built, puts it at
  // the record's offset 0.
  FrameParameters(int16_t module, Handle record);
  ~FrameParameters();
  FrameParameters(const FrameParameters &) = delete;
  FrameParameters &operator=(const FrameParameters &) = delete;

  Outcome outcome() const { return outcome_; }

  // After the module's call: a module that cannot vary has the block it
  // leaves copied into its first two keyframes (only the first when the
  // CompSpec has one), the block is disposed and the record holds the
  // CompSpec again. Also done by the destructor when not called.
  void finish();

 private:
  int16_t module_;
  Handle record_;
  CompSpec spec_ = nullptr;
  Outcome outcome_ = Outcome::Refused;
  bool finished_ = true;
};

}  // namespace luma::filters
