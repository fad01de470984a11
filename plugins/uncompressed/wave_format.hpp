// WAVE sound files: a 'RIFF' 'WAVE' file with a 'fmt ' chunk (PCM 8, 16,
// 24 or 32 bits, 32-bit float, plain or WAVE_FORMAT_EXTENSIBLE, mono or
// stereo) and a 'data' chunk; other chunks are passed over, odd chunks are
// padded. A file cut short inside its 'data' chunk gives the whole sample
// frames it still holds.
//
// Results of parseWave: kNotThisFormat (no 'RIFF' 'WAVE' signature),
// kTruncatedHeader (the file ends before or inside 'fmt '), kChunkPastEnd
// (a chunk runs past the 'RIFF' list), kMissingChunk (no 'fmt ' or no
// 'data'), kUnsupportedVariant (see pcm_audio.hpp), kBadCount (more sample
// frames than a 32-bit duration holds, or too many chunks), kReadFailed.
#pragma once

#include <cstdint>

#include "uncompressed/pcm_audio.hpp"

namespace importers {

struct WaveInfo {
  PcmFormat format;
  PcmRun data;             // the sound: one run of whole frames
  bool truncated = false;  // the file ends inside 'data'
};

int32_t parseWave(const ByteSource &source, WaveInfo &wave);

// Delivered bytes from a delivered byte position (pcm_audio.hpp).
inline int32_t readWaveAudio(const ByteSource &source, const WaveInfo &wave, int64_t position,
                             std::span<uint8_t> out) {
  return readDelivered(source, wave.format, {&wave.data, 1}, position, out);
}

}  // namespace importers
