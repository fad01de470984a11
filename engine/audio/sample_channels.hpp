// What the mix does to one clip's block before summing it: the clip's
// channel mode, the pan law and reversal by sample frames. Each works in
// place on a whole block in one pass the compiler vectorises.
#pragma once

#include <cstdint>

#include "engine/audio/sample_format.hpp"

namespace luma::audio {

// The clip's channel mode (kChannels... of lumacore/audio_render.h) on a
// stereo block; mono blocks and mode 0 are left as they are.
void applyChannelMode(uint8_t *block, int32_t bytes, Format format, int16_t mode);

// Pan a in -100 ... 100 on a stereo block: a >= 0 scales the left channel
// by (100 - a) / 100, a < 0 the right by (100 + a) / 100; the product is
// exact and truncated toward zero (8-bit samples about 128). Mono blocks
// are not panned.
void applyPan(uint8_t *block, int32_t bytes, Format format, int32_t pan);

// Reverses the block by whole sample frames.
void reverseFrames(uint8_t *block, int32_t bytes, Format format);

// Byte offsets of sample frames at a rate from times: ticks x (rate x frame
// bytes) / scale, truncated toward zero and then to a whole frame. 0 for a
// scale of 0 or below.
int64_t bytesOfTicks(int64_t ticks, int32_t scale, int32_t rate, Format format);

}  // namespace luma::audio
