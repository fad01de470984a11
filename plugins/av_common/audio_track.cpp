/*
 * Serves sample requests from the last decoded frame, converted to interleaved 16-bit. It decodes
 * forward, seeks when a request lies behind or well ahead, and fills gaps and the end with
 * silence. samples_, samplesAt_, positioned_ and ended_ are shared by read, seekTo and decodeNext.
 * A seek clears them, and the next decoded frame's time stamp places them again. Problems go to
 * reportProblem rather than failing the read.
 */
#include "av_common/audio_track.hpp"

#include <algorithm>
#include <cstring>

#include "av_common/problems.hpp"
#include "common/import_results.hpp"

extern "C" {
#include <libavutil/opt.h>
}

namespace av {
namespace {

using importers::kImportOk;
using importers::kReadFailed;

}  // namespace

// The layout copy may own memory, so it is freed here. Decoder and resampler free themselves.
AudioTrack::~AudioTrack() { av_channel_layout_uninit(&inputLayout_); }

// With the decoder gone, the next read reopens through ensureOpen. With resampler_ null, the next
// frame builds a new conversion.
void AudioTrack::release() {
  decoder_.reset();
  resampler_.reset();
  positioned_ = ended_ = false;
  samples_.clear();
}

int AudioTrack::ensureOpen() {
  if (decoder_) return 0;
  positioned_ = ended_ = false;
  samples_.clear();
  return StreamDecoder::open(path_, audio_.stream, 1, decoder_);
}

int AudioTrack::seekTo(int64_t sample) {
  const AVRational base = decoder_->stream().time_base;
  const int64_t preroll = audio_.rate / 4;
  // Example: at 48000 Hz the preroll is 12000, so a request at 100000 seeks to 88000. The frames
  // before 100000 are then decoded and passed over by read.
  const int64_t at = std::max<int64_t>(0, sample - preroll);
  const int64_t ts = decoder_->start() + av_rescale_q(at, AVRational{1, audio_.rate}, base);
  // A target of 0 seeks to the stream's start itself.
  decoder_->seek(at == 0 ? decoder_->start() : ts);
  positioned_ = false;  // the next frame's time stamp places it
  ended_ = false;
  samples_.clear();
  samplesAt_ = 0;
  return 0;
}

// One more frame into samples_, placed after the one before or, first
// after a seek, by its time stamp.
int AudioTrack::decodeNext() {
  // Computed before decoding, while samples_ still holds the previous frame.
  const int64_t next = samplesAt_ + static_cast<int64_t>(samples_.size()) / audio_.channels;
  const int result = decoder_->next(frame_.get());
  if (result < 0) return result;
  const AVFrame &frame = *frame_;
  if (!positioned_) {
    const int64_t stamp = frame.best_effort_timestamp;
    const AVRational base = decoder_->stream().time_base;
    // A frame without a time stamp is placed at sample 0.
    samplesAt_ = stamp != AV_NOPTS_VALUE ? av_rescale_q(stamp - decoder_->start(), base, AVRational{1, audio_.rate}) : 0;
    positioned_ = true;
  } else {
    samplesAt_ = next;
  }
  // The conversion is made again only when the frames' format changes.
  const bool sameInput = resampler_ && frame.format == inputFormat_ && frame.sample_rate == inputRate_ &&
                         av_channel_layout_compare(&frame.ch_layout, &inputLayout_) == 0;
  if (!sameInput) {
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, audio_.channels);
    SwrContext *resampler = nullptr;
    // The input and output rates are the frame's own, so the conversion changes only the format
    // and channels.
    const int made = swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, frame.sample_rate,
                                         const_cast<AVChannelLayout *>(&frame.ch_layout),
                                         static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    // Taken into resampler_ before the checks so a context that fails to initialise is still
    // freed.
    resampler_.reset(resampler);
    if (made < 0 || swr_init(resampler_.get()) < 0) {
      resampler_.reset();
      return AVERROR(EINVAL);
    }
    inputFormat_ = frame.format;
    inputRate_ = frame.sample_rate;
    av_channel_layout_uninit(&inputLayout_);
    av_channel_layout_copy(&inputLayout_, &frame.ch_layout);
  }
  // Equal rates mean at most nb_samples frames come out. The buffer is then cut to what
  // swr_convert reports, or to empty on an error.
  samples_.resize(static_cast<size_t>(frame.nb_samples) * audio_.channels);
  auto *out = reinterpret_cast<uint8_t *>(samples_.data());
  const int converted = swr_convert(resampler_.get(), &out, frame.nb_samples,
                                    const_cast<const uint8_t **>(frame.extended_data), frame.nb_samples);
  samples_.resize(static_cast<size_t>(std::max(converted, 0)) * audio_.channels);
  return 0;
}

int32_t AudioTrack::read(int64_t first, std::span<int16_t> out) {
  // On failure the result is kReadFailed and out is left untouched. Otherwise it is kImportOk with
  // any unfilled tail zeroed.
  if (const int opened = ensureOpen(); opened < 0) {
    decoder_.reset();
    reportProblem(path_, static_cast<double>(first) / audio_.rate, "the file cannot be opened again: " + errorText(opened));
    return kReadFailed;
  }
  decoder_->startRequest();
  const auto channels = static_cast<size_t>(audio_.channels);
  int64_t position = first;
  size_t filled = 0;
  bool sought = false;  // at most one seek a request
  while (filled < out.size()) {
    if (positioned_) {
      const int64_t end = samplesAt_ + static_cast<int64_t>(samples_.size() / channels);
      if (position >= samplesAt_ && position < end) {
        const size_t from = static_cast<size_t>(position - samplesAt_) * channels;
        // Example: stereo, samplesAt_ 1000, 1024 frames held, request at 1500 for 1000 values.
        // from is 1000 and count is min(1048, 1000) = 1000.
        const size_t count = std::min(samples_.size() - from, out.size() - filled);
        std::memcpy(out.data() + filled, samples_.data() + from, count * sizeof(int16_t));
        filled += count;
        position += static_cast<int64_t>(count / channels);
        continue;
      }
      const bool behind = position < samplesAt_;
      // Because only one seek is allowed, a stream still behind after it falls to the silence
      // branch instead of seeking again.
      if ((behind || position >= end + audio_.rate) && !sought) {
        seekTo(position);
        sought = true;
        continue;
      }
      if (behind) {  // the stream starts after the request: silence until it does
        const size_t gap = std::min(static_cast<size_t>(samplesAt_ - position) * channels, out.size() - filled);
        std::fill_n(out.begin() + static_cast<ptrdiff_t>(filled), gap, int16_t{0});
        filled += gap;
        position += static_cast<int64_t>(gap / channels);
        continue;
      }
    } else if (!sought && position >= audio_.rate) {
      seekTo(position);
      sought = true;
      continue;
    }
    if (ended_) break;
    const int result = decodeNext();
    // The loop stops without setting ended_, so a later request tries again.
    if (result == AVERROR_EXIT) {
      reportProblem(path_, static_cast<double>(position) / audio_.rate, "decoding took too long");
      break;
    }
    // Any other decoding error ends the stream, and the rest of this and later requests is
    // silence.
    if (result < 0) ended_ = true;
  }
  // Skipped packets are reported once per request, at the request's start time.
  if (const int failures = decoder_->takeFailures(); failures > 0)
    reportProblem(path_, static_cast<double>(first) / audio_.rate, std::to_string(failures) + " damaged packets skipped");
  std::fill(out.begin() + static_cast<ptrdiff_t>(filled), out.end(), int16_t{0});
  return kImportOk;
}

}  // namespace av
