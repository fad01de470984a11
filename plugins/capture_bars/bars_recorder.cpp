/*
 * Drives one recording. prepare checks the target and makes the movie; start and stop switch
 * recording_; service and step call recordFrame. recordFrame draws frame n, where n is the count
 * already written, and appends it with its slice of tone. closeRecording finishes the file and
 * keeps the final count for framesRecorded.
 */
#include "capture_bars/bars_recorder.hpp"

#include "lumacore/files.h"

namespace capture {
namespace {

// sideOr(0, 320) gives 320, and sideOr(4001, 240) gives 240.
int32_t sideOr(int32_t side, int32_t fallback) { return side >= 1 && side <= kMaxSide ? side : fallback; }

int32_t channelsOf(int32_t form) {
  switch (form) {
    case 0:
      return 0;
    case kCaptureAudio16BitMono:
      return 1;
    case kCaptureAudio16BitStereo:
      return 2;
    default:
      return -1;  // the recorder offers 16-bit sound only
  }
}

}  // namespace

BarsRecorder::BarsRecorder(int32_t width, int32_t height)
    : width_(sideOr(width, kDefaultWidth)), height_(sideOr(height, kDefaultHeight)) {}

int32_t BarsRecorder::prepare(const RecordTarget *target) {
  // A second prepare while a movie is open is refused.
  if (movie_) return kNotPrepared;
  // Sound must be at kToneRate, the rate the tone source produces.
  if (target == nullptr || target->path == nullptr || target->scale <= 0 || target->sampleSize <= 0 ||
      (target->depth != 24 && target->depth != 32) || channelsOf(target->audioForm) < 0 ||
      (target->audioForm != 0 && target->audioRate != kToneRate) || target->maxFrames < 0)
    return paramErr;
  rate_ = {target->scale, target->sampleSize};
  channels_ = channelsOf(target->audioForm);
  maxFrames_ = target->maxFrames;
  const MovieFormat format{width_, height_, target->depth, rate_, channels_, kToneRate};
  picture_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  return AviRecording::create(target->path, format, movie_);
}

int32_t BarsRecorder::start() {
  if (!movie_) return kNotPrepared;
  recording_ = true;
  return 0;
}

int32_t BarsRecorder::service() { return recording_ ? recordFrame() : 0; }

int32_t BarsRecorder::step() { return movie_ ? recordFrame() : kNotPrepared; }

int32_t BarsRecorder::stop() {
  recording_ = false;
  return 0;
}

int32_t BarsRecorder::closeRecording() {
  recording_ = false;
  if (!movie_) return 0;
  // Kept before the movie is released, so framesRecorded still reports the count afterwards.
  finishedFrames_ = movie_->frames();
  const int32_t result = movie_->finish();
  // The movie is released even if finish failed; its result is passed on.
  movie_.reset();
  return result;
}

// The next frame and the sound that belongs to it. Reaching the capture
// limit or the size a movie may have stops the recording; the frames
// recorded stay.
int32_t BarsRecorder::recordFrame() {
  const int64_t n = movie_->frames();
  // maxFrames_ of 0 means no limit.
  if (maxFrames_ > 0 && n >= maxFrames_) {
    recording_ = false;
    return 0;
  }
  drawFrame(n, rate_, width_, height_, picture_);
  int32_t result = movie_->addFrame(picture_);
  if (result == 0 && channels_ > 0) {
    const int64_t first = firstSampleOf(n, rate_);
    // Each frame's sample count comes from the difference between consecutive first samples: at
    // 30000 / 1001, frame 0 gets 1601 samples, since frame 1 starts at 48048000 / 30000 = 1601,
    // truncated.
    const int64_t count = firstSampleOf(n + 1, rate_) - first;
    sound_.resize(static_cast<size_t>(count * channels_));
    toneSamples(first, count, channels_, sound_);
    result = movie_->addSound(sound_);
  }
  // A full movie ends the recording without an error.
  if (result == kMovieFull) {
    recording_ = false;
    return 0;
  }
  return result;
}

}  // namespace capture
