// Seconds of sound for GetAudioSec, GetClipAudioSec and the waveform.
#pragma once

#include <cstdint>

namespace luma::fetch {

// GetAudioSec with its flags as 16 unsigned bits.
int16_t fetchSoundSecond(int32_t second, int16_t fileID, void *buffer, int32_t flags, int32_t rate, int32_t speed);

// A second of silence in the format of the flags: 0 for 16-bit samples and
// for peaks, 128 for 8-bit samples; nothing for a rate of 0 or below.
void fillSoundSilence(void *buffer, int32_t flags, int32_t rate);

}  // namespace luma::fetch
