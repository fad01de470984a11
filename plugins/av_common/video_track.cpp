#include "av_common/video_track.hpp"

#include <utility>

#include "av_common/problems.hpp"
#include "common/import_results.hpp"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace av {
namespace {

using importers::kFrameMissing;
using importers::kImportOk;
using importers::PixelTarget;

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Seeks tried further and further back before decoding from the start.
constexpr int kSeekRetries = 6;
// Without an index, a request this far ahead (in seconds) seeks.
constexpr double kFarAheadSeconds = 4.0;

bool fullRange(const AVFrame &frame) {
  if (frame.color_range == AVCOL_RANGE_JPEG) return true;
  switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P: return true;
    default: return false;
  }
}

// One conversion into 32-bit pixels at the target's size, in slices on the
// libraries' threads (as many as the machine has). The matrix and range
// are the frame's (BT.601 when it says none); the target is full range.
ScalerPtr makeScaler(const AVFrame &frame, AVPixelFormat format, int32_t width, int32_t height) {
  ScalerPtr scaler(sws_alloc_context());
  if (!scaler) return scaler;
  SwsContext *s = scaler.get();
  av_opt_set_int(s, "srcw", frame.width, 0);
  av_opt_set_int(s, "srch", frame.height, 0);
  av_opt_set_int(s, "src_format", format, 0);
  av_opt_set_int(s, "dstw", width, 0);
  av_opt_set_int(s, "dsth", height, 0);
  av_opt_set_int(s, "dst_format", AV_PIX_FMT_BGRA, 0);
  av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);
  av_opt_set_int(s, "threads", 0, 0);
  if (sws_init_context(s, nullptr, nullptr) < 0) return nullptr;
  const int colorspace = frame.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame.colorspace;
  sws_setColorspaceDetails(s, sws_getCoefficients(colorspace), fullRange(frame) ? 1 : 0,
                           sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  return scaler;
}

}  // namespace

void VideoTrack::release() {
  decoder_.reset();
  held_.valid = ahead_.valid = false;
  positioned_ = ended_ = false;
}

int VideoTrack::ensureOpen() {
  if (decoder_) return 0;
  positioned_ = ended_ = false;
  return StreamDecoder::open(path_, video_.stream, threads_, decoder_);
}

// The last time stamp that still shows frame n: its time plus half a frame,
// in the stream's time base, rounded down.
int64_t VideoTrack::limitOf(int64_t frame) const {
  const AVRational base = decoder_->stream().time_base;
  const int64_t halfFrames = 2 * frame + 1;
  return decoder_->start() + av_rescale_rnd(halfFrames * video_.samp, base.den,
                                            int64_t{2} * video_.scale * base.num, AV_ROUND_DOWN);
}

// One frame of the steady rate in the stream's time base.
int64_t VideoTrack::frameTicks() const {
  const AVRational base = decoder_->stream().time_base;
  return std::max<int64_t>(1, av_rescale(video_.samp, base.den, int64_t{video_.scale} * base.num));
}

bool VideoTrack::seekIsCheaper(int64_t limit) const {
  const AVStream &stream = decoder_->stream();
  const int64_t at = ahead_.valid ? ahead_.pts : (held_.valid ? held_.pts : decoder_->start());
  const AVIndexEntry *key = avformat_index_get_entry_from_timestamp(const_cast<AVStream *>(&stream), limit,
                                                                    AVSEEK_FLAG_BACKWARD);
  if (key != nullptr) return key->timestamp > at;
  return static_cast<double>(limit - at) * av_q2d(stream.time_base) > kFarAheadSeconds;
}

int VideoTrack::decodeInto(Held &into) {
  const int result = decoder_->next(into.frame.get());
  if (result < 0) {
    into.valid = false;
    return result;
  }
  ++decodes_;
  const int64_t stamp = into.frame->best_effort_timestamp;
  // A picture without a time stamp (raw streams) follows the one before
  // it by a frame.
  into.pts = stamp != AV_NOPTS_VALUE ? stamp : lastPts_ + frameTicks();
  lastPts_ = into.pts;
  into.valid = true;
  return 0;
}

int VideoTrack::seekFor(int64_t limit) {
  const AVRational base = decoder_->stream().time_base;
  const int64_t second = std::max<int64_t>(1, av_rescale(1, base.den, base.num));
  int64_t target = limit;
  for (int attempt = 0;; ++attempt) {
    const bool fromStart = attempt >= kSeekRetries || target <= decoder_->start();
    int sought = decoder_->seek(fromStart ? decoder_->start() : target);
    if (sought < 0 && fromStart) {
      // A stream that cannot seek (raw streams) is read again from its start.
      decoder_.reset();
      if ((sought = ensureOpen()) < 0) return sought;
      decoder_->startRequest();
    }
    held_.valid = ahead_.valid = false;
    ended_ = false;
    positioned_ = true;
    lastPts_ = decoder_->start() - frameTicks();
    if (sought < 0) {
      target = decoder_->start();
      continue;
    }
    const int result = decodeInto(ahead_);
    if (result == AVERROR_EXIT) return result;
    if (result < 0) {
      ended_ = true;
      return 0;
    }
    // Landed at or before the request, or nowhere earlier to go.
    if (ahead_.pts <= limit || fromStart) return 0;
    target -= second << attempt;
  }
}

int32_t VideoTrack::fail(int64_t frame, const PixelTarget &target, const std::string &what) {
  target.fill(kOpaqueBlack);
  reportProblem(path_, static_cast<double>(frame) * video_.samp / video_.scale, what);
  return kFrameMissing;
}

int32_t VideoTrack::draw(int64_t frame, const PixelTarget &target) {
  if (frame < 0 || video_.still) frame = 0;
  if (const int opened = ensureOpen(); opened < 0) {
    decoder_.reset();
    return fail(frame, target, "the file cannot be opened again: " + errorText(opened));
  }
  decoder_->startRequest();
  const int64_t limit = limitOf(frame);
  const bool behind = held_.valid ? held_.pts > limit : (ahead_.valid && ahead_.pts > limit);
  if (!positioned_ && !seekIsCheaper(limit)) {
    // A decoder just opened stands at the start: decode from there.
    positioned_ = true;
    held_.valid = ahead_.valid = ended_ = false;
    lastPts_ = decoder_->start() - frameTicks();
    const int result = decodeInto(ahead_);
    if (result == AVERROR_EXIT) return fail(frame, target, "decoding took too long");
    if (result < 0) ended_ = true;
  } else if (!positioned_ || behind || seekIsCheaper(limit)) {
    if (const int sought = seekFor(limit); sought < 0)
      return fail(frame, target, sought == AVERROR_EXIT ? "decoding took too long" : "the file cannot be read again");
  }
  // Move forward until the next picture is past the request.
  while (!ended_ && ahead_.valid && ahead_.pts <= limit) {
    std::swap(held_, ahead_);
    const int result = decodeInto(ahead_);
    if (result == AVERROR_EXIT) return fail(frame, target, "decoding took too long");
    if (result < 0) ended_ = true;
  }
  if (const int failures = decoder_->takeFailures(); failures > 0)
    reportProblem(path_, static_cast<double>(frame) * video_.samp / video_.scale,
                  std::to_string(failures) + " damaged packets skipped");
  const Held *shown = held_.valid && held_.pts <= limit ? &held_ : (ahead_.valid ? &ahead_ : nullptr);
  if (shown == nullptr) return fail(frame, target, "no picture could be decoded");
  // The last picture belongs to an earlier frame: the file ends before
  // this one (a cut file, or a request past the end).
  if (ended_ && !video_.still && frame > 0 && shown == &held_ && shown->pts <= limitOf(frame - 1))
    return fail(frame, target, "the file ends before this frame");
  return convert(frame, *shown->frame, target);
}

int32_t VideoTrack::convert(int64_t number, const AVFrame &frame, const PixelTarget &target) {
  if (frame.width <= 0 || frame.height <= 0 || frame.width > kMaxPictureSide || frame.height > kMaxPictureSide)
    return fail(number, target, "a picture of no size");
  const auto format = static_cast<AVPixelFormat>(frame.format);
  const std::tuple from{frame.width, frame.height, frame.format, static_cast<int>(frame.colorspace), fullRange(frame)};
  if (!scaler_ || scalerFrom_ != from || scalerTo_ != std::pair{target.width(), target.height()}) {
    scaler_ = makeScaler(frame, format, target.width(), target.height());
    scalerFrom_ = from;
    scalerTo_ = {target.width(), target.height()};
  }
  if (!scaler_) return fail(number, target, "no conversion from its pixel format");
  // The destination wraps the request's pixels: its top line is the last
  // in memory, so its lines are written upward (a negative stride).
  const int rowBytes = static_cast<int>(target.rowFromTop(0) - target.rowFromTop(1));
  uint8_t *bottom = target.rowFromTop(target.height() - 1);
  const size_t bytes = static_cast<size_t>(rowBytes) * target.height();
  FramePtr destination = newFrame();
  if (!destination) return fail(number, target, "no memory for the conversion");
  destination->buf[0] = av_buffer_create(bottom, bytes, [](void *, uint8_t *) {}, nullptr, 0);
  if (destination->buf[0] == nullptr) return fail(number, target, "no memory for the conversion");
  destination->data[0] = target.rowFromTop(0);
  destination->linesize[0] = -rowBytes;
  destination->width = target.width();
  destination->height = target.height();
  destination->format = AV_PIX_FMT_BGRA;
  if (sws_scale_frame(scaler_.get(), destination.get(), &frame) < 0)
    return fail(number, target, "the conversion failed");
  return kImportOk;
}

}  // namespace av
