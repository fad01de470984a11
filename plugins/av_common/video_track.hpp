// Frame-exact pictures of one video stream. Frame n is the picture on
// screen at n frames of the steady rate from the stream's start: of the
// decoded pictures, the last whose time stamp is at most half a frame after
// that time (the first picture for times before it). Any request, in any
// order, gives the picture sequential decoding gives:
// - the decoder keeps its place between requests, so playing forward costs
//   one decode a frame (two pictures are held: the one on screen and the
//   next);
// - a request behind the held picture, or past a key frame ahead of it,
//   seeks to the key frame before the request and decodes forward; a
//   demuxer that lands after the request is sent further back.
// The picture is converted straight into the request's pixels by one
// scaling conversion, in slices on the libraries' threads (bottom-up rows
// written through a negative stride).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "av_common/media_description.hpp"
#include "av_common/stream_decoder.hpp"
#include "common/pixel_target.hpp"

namespace av {

class VideoTrack {
 public:
  VideoTrack(std::string path, const VideoDescription &video, int threads)
      : path_(std::move(path)), video_(video), threads_(threads) {}

  // 0, or an importer result; a frame that cannot be had is drawn black,
  // and a message names the file and the time.
  int32_t draw(int64_t frame, const importers::PixelTarget &target);
  // Lets the file and the decoder go; the next request opens them again.
  void release();
  // Decodes done since the track was made (for tests of the decoding cost).
  int64_t decodes() const { return decodes_; }

 private:
  struct Held {
    FramePtr frame = newFrame();
    int64_t pts = 0;
    bool valid = false;
  };

  int ensureOpen();
  int64_t limitOf(int64_t frame) const;
  int64_t frameTicks() const;
  bool seekIsCheaper(int64_t limit) const;
  int seekFor(int64_t limit);
  int decodeInto(Held &into);
  int32_t fail(int64_t frame, const importers::PixelTarget &target, const std::string &what);
  int32_t convert(int64_t number, const AVFrame &frame, const importers::PixelTarget &target);

  std::string path_;
  VideoDescription video_;
  int threads_;
  std::unique_ptr<StreamDecoder> decoder_;
  Held held_, ahead_;
  bool positioned_ = false, ended_ = false;
  int64_t lastPts_ = 0;
  int64_t decodes_ = 0;
  ScalerPtr scaler_;
  // What scaler_ converts: the frames' width, height, format, matrix and range.
  std::tuple<int, int, int, int, bool> scalerFrom_{};
  std::pair<int32_t, int32_t> scalerTo_{};
};

}  // namespace av
