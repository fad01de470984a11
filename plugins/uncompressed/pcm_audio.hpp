// PCM sound as WAVE files and AVI audio streams hold it, and its delivery
// to the host. The host asks for bytes of the file's own format (its audio
// flags: 8-bit unsigned or 16-bit signed, mono or stereo); 8-bit and
// 16-bit files are delivered as they are, the other sample formats as
// 16-bit:
//   24-bit PCM  s -> (s + 128) >> 8, clipped to 32767 (round half up);
//   32-bit PCM  s -> (s + 32768) >> 16, clipped to 32767 (round half up);
//   32-bit float x -> x * 32768 rounded to nearest, halves away from zero,
//               clipped to -32768 ... 32767; NaN gives 0.
//
// Results (parsePcmFormat): kUnsupportedVariant (a tag, sample size or
// channel count we do not read, a block size that does not match),
// kTruncatedHeader (a format record too short); readDelivered: kReadFailed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/byte_source.hpp"

namespace importers {

enum class SampleEncoding : uint8_t { Unsigned8, Signed16, Signed24, Signed32, Float32 };

struct PcmFormat {
  SampleEncoding encoding = SampleEncoding::Signed16;
  int32_t rate = 0;
  int32_t channels = 0;    // 1 or 2
  int32_t blockAlign = 0;  // bytes of one sample frame in the file

  bool stereo() const { return channels == 2; }
  bool sixteenBit() const { return encoding != SampleEncoding::Unsigned8; }
  // Bytes of one sample frame as delivered.
  int32_t deliveredFrameBytes() const { return (sixteenBit() ? 2 : 1) * channels; }
};

// The rates we accept: any a real recording has.
inline constexpr int32_t kMaxSampleRate = 1536000;

// A WAVEFORMATEX record or its WAVE_FORMAT_EXTENSIBLE form (the data of a
// WAVE file's 'fmt ' chunk or of an AVI audio stream's 'strf').
int32_t parsePcmFormat(std::span<const uint8_t> record, PcmFormat &format);

// Converts frames of the file's samples into the delivered format.
void deliverFrames(const PcmFormat &format, const uint8_t *source, uint8_t *destination, size_t frames);

// Where the sound lies in the file: runs of whole frames, in order.
struct PcmRun {
  uint64_t offset = 0;     // of the run's first frame
  int64_t firstFrame = 0;  // its number in the stream
  int64_t frames = 0;
};

// Fills out with delivered bytes from the delivered byte position on
// (which need not fall on a frame). Positions before the sound or past
// its end read as silence (128 for 8-bit, 0 for 16-bit).
int32_t readDelivered(const ByteSource &source, const PcmFormat &format, std::span<const PcmRun> runs,
                      int64_t position, std::span<uint8_t> out);

}  // namespace importers
