/*
 * Opens a demuxer of its own for one stream, then sets up and opens that stream's decoder. next
 * alternates between asking the decoder for a frame and reading and sending a packet when it needs
 * more. Once the demuxer gives no more packets, next sends the empty packet that drains the
 * decoder. seek moves the demuxer and flushes the decoder, so next resumes from the new place.
 */
#include "av_common/stream_decoder.hpp"

#include <utility>

namespace av {
namespace {

// Errors in a row after which a decoder that only fails is given up.
constexpr int kMaxErrorsInARow = 256;

}  // namespace

int StreamDecoder::open(const std::string &path, int stream, int threads, std::unique_ptr<StreamDecoder> &out) {
  auto decoder = std::make_unique<StreamDecoder>();
  if (const int result = Demuxer::open(path, decoder->demuxer_); result < 0) return result;
  AVFormatContext *context = decoder->demuxer_->context();
  if (stream < 0 || stream >= static_cast<int>(context->nb_streams)) return AVERROR_STREAM_NOT_FOUND;
  const AVCodecParameters *parameters = context->streams[stream]->codecpar;
  const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr) return AVERROR_DECODER_NOT_FOUND;
  decoder->codec_.reset(avcodec_alloc_context3(codec));
  decoder->packet_ = newPacket();
  if (!decoder->codec_ || !decoder->packet_) return AVERROR(ENOMEM);
  if (const int result = avcodec_parameters_to_context(decoder->codec_.get(), parameters); result < 0) return result;
  // The decoder reads the packets' time stamps in the stream's time base.
  decoder->codec_->pkt_timebase = context->streams[stream]->time_base;
  decoder->codec_->thread_count = threads;
  decoder->codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (const int result = avcodec_open2(decoder->codec_.get(), codec, nullptr); result < 0) return result;
  decoder->index_ = stream;
  out = std::move(decoder);
  return 0;
}

int64_t StreamDecoder::start() const {
  const int64_t first = stream().start_time;
  // A stream that states no start counts from 0.
  return first != AV_NOPTS_VALUE ? first : 0;
}

int StreamDecoder::takeFailures() { return std::exchange(failures_, 0); }

int StreamDecoder::next(AVFrame *frame) {
  // Counted anew on each call: a received error and a refused packet both add to it and to
  // failures_. On the 257th in a row, next returns.
  int errorsInARow = 0;
  for (;;) {
    if (demuxer_->expired()) return AVERROR_EXIT;
    int result = avcodec_receive_frame(codec_.get(), frame);
    if (result == 0 || result == AVERROR_EOF) return result;
    if (result != AVERROR(EAGAIN)) {
      ++failures_;
      if (++errorsInARow > kMaxErrorsInARow) return result;
      continue;
    }
    // After the drain was sent, needing input means nothing more will come.
    if (drained_) return AVERROR_EOF;
    result = demuxer_->read(index_, packet_.get());
    if (result == AVERROR_EXIT) return result;
    if (result < 0) {
      // The end, or what cannot be read further: the decoder gives what it holds.
      avcodec_send_packet(codec_.get(), nullptr);
      drained_ = true;
      continue;
    }
    if (avcodec_send_packet(codec_.get(), packet_.get()) < 0) {
      ++failures_;
      if (++errorsInARow > kMaxErrorsInARow) return AVERROR_INVALIDDATA;
    }
  }
}

int StreamDecoder::seek(int64_t ts) {
  const int result = demuxer_->seek(index_, ts);
  avcodec_flush_buffers(codec_.get());
  // Clears the drained state, so next reads packets again even after the stream had ended.
  drained_ = false;
  return result;
}

}  // namespace av
