// Seconds of sound for GetAudioSec, GetClipAudioSec and the waveform.
#pragma once

#include <cstdint>

namespace luma::fetch {

// The audio-second cache's key of a file's sound at a speed: the file in
// the low 16 bits, the speed in the high 16 bits.
inline int32_t soundKey(int16_t fileID, int32_t speed) {
  return static_cast<int32_t>((static_cast<uint32_t>(speed) << 16) | static_cast<uint16_t>(fileID));
}

// GetAudioSec with its flags as 16 unsigned bits.
int16_t fetchSoundSecond(int32_t second, int16_t fileID, void *buffer, int32_t flags, int32_t rate, int32_t speed);

// A second of silence in the format of the flags: 0 for 16-bit samples and
// for peaks, 128 for 8-bit samples; nothing for a rate of 0 or below.
void fillSoundSilence(void *buffer, int32_t flags, int32_t rate);

}  // namespace luma::fetch
