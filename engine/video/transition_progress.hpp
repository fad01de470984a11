// The progress a transition plug-in is given, and which source each track
// goes to.
#pragma once

#include <cstdint>

namespace luma::transitions {

struct Progress {
  int32_t part;
  int32_t total;
};

// Start and end percentages (hundredths) other than 0 and 10000 map the
// progress into that span of 10000; reverse then counts it from the end:
// part = start + (end - start) x part / total, total = 10000, and
// part = total - part. A total of 0 or less (a transition of no length) is
// taken as part 0 of 1, the transition's start, so nothing divides by it
// here or in the plug-in. Products are taken in 64 bits.
Progress remapProgress(Progress progress, int32_t startPercent, int32_t endPercent, bool reverse);

// The source (1 or 2) of track 0 (A) or 1 (B).
int16_t sourceOfTrack(uint8_t trackOrder, uint8_t reverse, int16_t track);

}  // namespace luma::transitions
