// The four sample formats as the audio modules handle them: the two format
// bits of a 16-bit flag word (stereo 0x0100, 16-bit 0x0200) brought down to
// a two-bit format (1 stereo, 2 16-bit), frame sizes and silence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/plugin_utilities.h"

namespace luma::audio {

// A format as two bits: the destination field of a conversion key, or a
// flag word shifted down by 8.
using Format = unsigned;
inline constexpr Format kStereo = kAudioOutStereo, k16Bit = kAudioOut16Bit;

constexpr Format formatOfFlags(int32_t flags) { return (static_cast<uint32_t>(flags) >> 8) & 3u; }
constexpr bool isStereo(Format f) { return (f & kStereo) != 0; }
constexpr bool is16Bit(Format f) { return (f & k16Bit) != 0; }
constexpr int32_t channelsOf(Format f) { return isStereo(f) ? 2 : 1; }
constexpr int32_t frameBytes(Format f) { return channelsOf(f) * (is16Bit(f) ? 2 : 1); }

// Writes `frames` frames of silence: 0 for 16-bit samples, 128 for 8-bit.
void fillSilence(void *destination, size_t frames, Format format);

// A count of a C interface as an element count: nothing for 0 or less.
constexpr size_t countOf(int64_t count) { return count > 0 ? static_cast<size_t>(count) : 0; }

}  // namespace luma::audio
