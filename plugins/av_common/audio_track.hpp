// The sound of one stream as 16-bit samples, one or two interleaved
// channels, at the stream's own rate (the conversion changes the sample
// format and mixes more channels down to two, never the rate, so sample
// counts stay exact). Decoding goes forward from where it stopped; a
// request behind it, or more than a second ahead, seeks a quarter of a
// second before the request (so that codecs that overlap frames have what
// came before) and drops what precedes it. Positions come from the decoded
// frames' time stamps after a seek and from counting after that. Samples
// past the end of what decodes are silence.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "av_common/media_description.hpp"
#include "av_common/stream_decoder.hpp"

namespace av {

class AudioTrack {
 public:
  AudioTrack(std::string path, const AudioDescription &audio) : path_(std::move(path)), audio_(audio) {}
  ~AudioTrack();
  AudioTrack(const AudioTrack &) = delete;
  AudioTrack &operator=(const AudioTrack &) = delete;

  // Sample frames from `first` into out (whole frames of the track's
  // channels): 0, or an importer result.
  int32_t read(int64_t first, std::span<int16_t> out);
  void release();

 private:
  int ensureOpen();
  int seekTo(int64_t sample);
  int decodeNext();

  std::string path_;
  AudioDescription audio_;
  std::unique_ptr<StreamDecoder> decoder_;
  ResamplerPtr resampler_;
  int inputFormat_ = -1, inputRate_ = 0;  // what resampler_ converts from
  AVChannelLayout inputLayout_{};
  FramePtr frame_ = newFrame();
  std::vector<int16_t> samples_;  // the last decoded frame, converted
  int64_t samplesAt_ = 0;         // the sample position of its first sample frame
  bool positioned_ = false, ended_ = false;
};

}  // namespace av
