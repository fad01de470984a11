// One stream of a file decoded in order from wherever it was last sought:
// its own demuxer (so that pictures and sound, asked for at different
// places, never seek each other's reader), the decoder with the libraries'
// threads, and the loop that feeds packets until a frame comes out. A
// packet that fails to decode is skipped and counted; every call is bounded
// by the request's deadline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "av_common/demuxer.hpp"

namespace av {

class StreamDecoder {
 public:
  // threads: the decoder's threads, 0 for as many as the machine has.
  static int open(const std::string &path, int stream, int threads, std::unique_ptr<StreamDecoder> &out);

  // The next decoded frame: 0, AVERROR_EOF after the last, AVERROR_EXIT when
  // the request's deadline has passed.
  int next(AVFrame *frame);
  // To the key frame at or before ts (the stream's time base), the decoder
  // emptied; 0 or the libraries' error.
  int seek(int64_t ts);
  void startRequest() { demuxer_->startRequest(Demuxer::kRequestBudget); }

  const AVStream &stream() const { return *demuxer_->stream(index_); }
  const AVCodecContext &codec() const { return *codec_; }
  // The stream's first time stamp (0 when it states none).
  int64_t start() const;
  // Packets the decoder refused since the last call.
  int takeFailures();

 private:
  std::unique_ptr<Demuxer> demuxer_;
  CodecPtr codec_;
  PacketPtr packet_;
  int index_ = -1;
  bool drained_ = false;
  int failures_ = 0;
};

}  // namespace av
