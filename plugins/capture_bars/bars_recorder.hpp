// One open bars recorder: the picture size it displays and records, and the
// recording in progress. Recording runs prepare (the movie file is made),
// start, service (one frame with its sound at every call while recording),
// stop, close (the file is finished). Step records one frame whenever a
// file is open, recording or not.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "capture_bars/bars_movie.hpp"
#include "lumacore/record_modules.h"

namespace capture {

inline constexpr int32_t kDefaultWidth = 320;
inline constexpr int32_t kDefaultHeight = 240;
inline constexpr int32_t kMaxSide = 4000;
// A recording request out of order (start before prepare, say).
inline constexpr int32_t kNotPrepared = 2;

class BarsRecorder {
 public:
  // The size to display and record: the one asked, or the default for a
  // side out of 1 ... kMaxSide.
  BarsRecorder(int32_t width, int32_t height);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int64_t framesRecorded() const { return movie_ ? movie_->frames() : finishedFrames_; }

  int32_t prepare(const RecordTarget *target);
  int32_t start();
  int32_t service();
  int32_t step();
  int32_t stop();
  int32_t closeRecording();

 private:
  int32_t recordFrame();

  int32_t width_, height_;
  FrameRate rate_;
  int32_t channels_ = 0;
  int64_t maxFrames_ = 0;
  std::unique_ptr<AviRecording> movie_;
  bool recording_ = false;
  int64_t finishedFrames_ = 0;
  std::vector<uint32_t> picture_;
  std::vector<int16_t> sound_;
};

}  // namespace capture
