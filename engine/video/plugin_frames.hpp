// What version-2 filters and transitions share: their records count time in
// frames where version 3 counts ticks of a time base, and their get-video
// call takes its time in frames.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "lumacore/memory.h"
#include "lumacore/time.h"

namespace luma::video {

struct PartOfTotal {
  int32_t part;
  int32_t total;
};

// Part and total in frames of the time base: divided by its frame length,
// or for a time base of a rate below 24 (a time base that counts seconds or
// the like, not frames) rescaled by the current time base's rate over its
// own, both rounded. Unconverted without a usable time base or when the
// converted total is not positive.
PartOfTotal framesOf(PartOfTotal ticks, const TDB *timeBase);

// The time base's frame rate, scale / frame length rounded; 30 without one.
int16_t frameRateOf(const TDB *timeBase);

// Frames of a get-video context's time base (GetVideoContext) as ticks,
// in 64 bits: nullopt when the product leaves 32 bits. A context without a
// usable time base counts ticks as frames.
std::optional<int32_t> ticksOfFrames(int32_t frames, Handle context);

// The version-3 get-video call of the record a version-2 module is running
// with, for the frame-counting call handed to that module to forward to.
// Calls run on the main thread only; a nested call keeps its own and puts
// the outer one back when it ends.
template <class Proc>
class ForwardedGetVideo {
 public:
  explicit ForwardedGetVideo(Proc proc) : saved_(current()) { current() = proc; }
  ~ForwardedGetVideo() { current() = saved_; }
  ForwardedGetVideo(const ForwardedGetVideo &) = delete;
  ForwardedGetVideo &operator=(const ForwardedGetVideo &) = delete;

  static Proc &current() {
    static Proc proc = nullptr;
    return proc;
  }

 private:
  Proc saved_;
};

}  // namespace luma::video
