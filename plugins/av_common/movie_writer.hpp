// Movies, pictures and sound files written through the libraries' encoders
// and muxers into a ByteSink (the compiler's output file, a test's file):
// frames in order with time stamps counted in the frame rate, sound in
// frames of the encoder's size, and a finished file (encoders drained,
// the container's trailer written) on finish(), whenever it is called.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "av_common/av_handles.hpp"

namespace av {

// Where the bytes go: positions from the start of the file.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(int64_t position, std::span<const uint8_t> bytes) = 0;
};

struct MovieSettings {
  const char *muxer = "mp4";               // the libraries' muxer name
  AVCodecID video = AV_CODEC_ID_NONE;      // none: sound only
  AVCodecID audio = AV_CODEC_ID_NONE;      // none: pictures only
  int32_t width = 0, height = 0;
  int32_t scale = 30, samp = 1;            // scale / samp frames a second
  int32_t quality = 75;                    // 0 ... 100
  int64_t bitRate = 0;                     // bits a second; > 0 replaces the quality (H.264)
  int32_t keyFrameEvery = 0;               // frames between key frames; 0: the encoder's choice
  int32_t audioRate = 48000;
  int32_t channels = 2;                    // of the 16-bit samples handed over
};

class MovieWriter {
 public:
  // 0, or a negative code of the libraries (no such encoder or muxer, ...).
  static int open(const MovieSettings &settings, ByteSink &sink, std::unique_ptr<MovieWriter> &out);
  ~MovieWriter();
  MovieWriter(const MovieWriter &) = delete;
  MovieWriter &operator=(const MovieWriter &) = delete;

  // One frame: 32-bit pixels (blue, green, red, alpha), rows bottom-up,
  // rowBytes apart.
  int addPicture(const uint8_t *pixels, int32_t rowBytes);
  // Interleaved 16-bit samples of the settings' channels.
  int addSound(std::span<const int16_t> samples);
  // Drains the encoders and writes the trailer; the file is then whole.
  int finish();
  bool writeFailed() const { return failed_; }

 private:
  MovieWriter() = default;
  struct Stream;
  int openStream(Stream &stream, const AVCodec *codec);
  int encode(Stream &stream, AVFrame *frame);
  int encodeSound(bool last);
  static int writePacket(void *writer, uint8_t *data, int size);
  static int64_t seekPacket(void *writer, int64_t offset, int whence);

  MovieSettings settings_;
  ByteSink *sink_ = nullptr;
  AVFormatContext *context_ = nullptr;
  AVIOContext *io_ = nullptr;
  std::unique_ptr<Stream> video_, audio_;
  ScalerPtr scaler_;
  ResamplerPtr resampler_;
  FifoPtr fifo_;
  FramePtr picture_, sound_;
  PacketPtr packet_;
  int64_t position_ = 0, size_ = 0;
  int64_t frames_ = 0, samples_ = 0;
  bool failed_ = false, finished_ = false, headerWritten_ = false;
};

}  // namespace av
