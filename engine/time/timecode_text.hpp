// Times of a time base as display text and back, apart from the engine: the
// project's time base comes in as an argument, and parsing stops at a
// position in a base of its own, which the caller converts to the base it
// asked for.
#pragma once

#include <cstdint>
#include <string_view>

#include "lumacore/time.h"

namespace luma::timecode {

// The project's time base: ticks per second and ticks per frame.
struct ProjectBase {
  int32_t scale;
  int32_t sampleSize;
};

// Writes at most kTimecodeTextSize bytes to out.
void formatTime(int32_t value, const TDB &timeBase, int32_t format, ProjectBase project, char *out);

// A parsed time: a position in ticks of a time base. Only scale and samp of
// the base are meaningful.
struct ParsedTime {
  int64_t position;
  TDB base;
};

ParsedTime parseTime(std::string_view text, int32_t format, const TDB &timeBase, ProjectBase project);

// A time base of 29.97 frames per second, counted in hundredths of a frame.
constexpr bool isNtscBase(const TDB &base) { return base.scale == 2997 && base.samp == 100; }

// An audio time base runs at a thousand frames (samples) per second or more;
// its ticks are shown as project video frames. samp must not be 0.
constexpr bool isAudioBase(int64_t scale, int64_t samp) { return scale / samp >= 1000; }

}  // namespace luma::timecode
