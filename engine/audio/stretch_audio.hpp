// Nearest-earlier-frame conversion between the sample formats, for the
// resampler's lowest quality.
#pragma once

#include <cstdint>

#include "engine/audio/sample_format.hpp"
#include "lumacore/types.h"

namespace luma::audio {

// DoAudioMunge on checked arguments (frames and step positive, addresses
// present): output frame i takes source frame floor((start + i x step) /
// 65536), and frames that fall outside the source are silence (-50).
// `start` counts from the first source frame and may be negative.
OSErr mungeFrames(const void *source, int32_t sourceFrames, Format from, void *destination,
                  int32_t destinationFrames, Format to, int64_t start, int32_t step);

}  // namespace luma::audio
