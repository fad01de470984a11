/*
 * Encodes pictures and sound into a container whose bytes go to a ByteSink through a custom I/O
 * context that keeps its own write position and size. open builds the muxer, each requested
 * encoder with its pixel converter or sample converter and FIFO, and writes the header; only then
 * is a writer handed out. addPicture and addSound feed frames to encode, which passes every packet
 * the encoder has ready to the interleaving muxer. finish drains the FIFO and the encoders and
 * writes the trailer, after which adds are refused. A failed sink write is remembered and turns
 * finish's result into EIO.
 */
#include "av_common/movie_writer.hpp"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/opt.h>
}

namespace av {
namespace {

// Size of the I/O buffer handed to the libraries: 65536 bytes.
constexpr int kIoBufferBytes = 1 << 16;

// The encoder of a codec: libx264 for H.264 where installed, else the
// libraries' first.
const AVCodec *encoderFor(AVCodecID id) {
  if (id == AV_CODEC_ID_H264)
    if (const AVCodec *x264 = avcodec_find_encoder_by_name("libx264")) return x264;
  // MP3 likewise prefers libmp3lame.
  if (id == AV_CODEC_ID_MP3)
    if (const AVCodec *lame = avcodec_find_encoder_by_name("libmp3lame")) return lame;
  return avcodec_find_encoder(id);
}

AVPixelFormat pictureFormatFor(const AVCodec &codec) {
  switch (codec.id) {
    case AV_CODEC_ID_H264: return AV_PIX_FMT_YUV420P;  // what every player plays
    case AV_CODEC_ID_MJPEG: return AV_PIX_FMT_YUVJ422P;
    default: break;
  }
  // Lossless and picture codecs: the best the codec takes for 32-bit
  // pixels with alpha (FFV1 and PNG keep them exactly).
  if (codec.pix_fmts == nullptr) return AV_PIX_FMT_YUV420P;
  // Picks, from the codec's list, the format that loses least from BGRA with alpha.
  return avcodec_find_best_pix_fmt_of_list(codec.pix_fmts, AV_PIX_FMT_BGRA, 1, nullptr);
}

AVSampleFormat soundFormatFor(const AVCodec &codec) {
  // 16-bit samples are used when the codec takes them, else its first format; the resampler
  // converts to whichever is chosen.
  if (codec.sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat *f = codec.sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_S16) return *f;
  return codec.sample_fmts[0];
}

}  // namespace

// The encoder context, owned here, and the muxer's stream, owned by the output context.
struct MovieWriter::Stream {
  CodecPtr codec;
  AVStream *stream = nullptr;
};

MovieWriter::~MovieWriter() {
  if (context_ != nullptr) avformat_free_context(context_);
  if (io_ != nullptr) {
    // Custom I/O is not freed with the output context. Its buffer is taken from io_, since the
    // libraries may have replaced the one given at allocation.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
}

int MovieWriter::writePacket(void *opaque, uint8_t *data, int size) {
  auto &writer = *static_cast<MovieWriter *>(opaque);
  // The sink is written at position_, which seekPacket moves, so a muxer can go back and rewrite
  // earlier bytes. A refused write is remembered for finish.
  if (size < 0 || !writer.sink_->write(writer.position_, {data, static_cast<size_t>(size)})) {
    writer.failed_ = true;
    return AVERROR(EIO);
  }
  writer.position_ += size;
  // The size is the furthest byte written, so a rewrite after a seek back does not shrink it.
  writer.size_ = std::max(writer.size_, writer.position_);
  return size;
}

int64_t MovieWriter::seekPacket(void *opaque, int64_t offset, int whence) {
  auto &writer = *static_cast<MovieWriter *>(opaque);
  // AVSEEK_FORCE is dropped; AVSEEK_SIZE reports the size without moving.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return writer.size_;
    case SEEK_SET: writer.position_ = offset; break;
    case SEEK_CUR: writer.position_ += offset; break;
    case SEEK_END: writer.position_ = writer.size_ + offset; break;
    default: return AVERROR(EINVAL);
  }
  // A position that would be negative gives EINVAL.
  return writer.position_ < 0 ? AVERROR(EINVAL) : writer.position_;
}

int MovieWriter::openStream(Stream &stream, const AVCodec *codec) {
  stream.stream = avformat_new_stream(context_, nullptr);
  stream.codec.reset(avcodec_alloc_context3(codec));
  if (stream.stream == nullptr || !stream.codec) return AVERROR(ENOMEM);
  // Muxers that keep codec headers outside the packets ask the encoder for them at open.
  if ((context_->oformat->flags & AVFMT_GLOBALHEADER) != 0) stream.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  return 0;
}

int MovieWriter::open(const MovieSettings &settings, ByteSink &sink, std::unique_ptr<MovieWriter> &out) {
  // The encoders' statistics would flood standard error; failures come
  // back as results.
  av_log_set_level(AV_LOG_ERROR);
  std::unique_ptr<MovieWriter> writer(new MovieWriter);
  writer->settings_ = settings;
  writer->sink_ = &sink;
  writer->packet_ = newPacket();
  // settings.muxer names the output format; no file name is given to guess it from.
  if (int result = avformat_alloc_output_context2(&writer->context_, nullptr, settings.muxer, nullptr); result < 0)
    return result;
  auto *buffer = static_cast<uint8_t *>(av_malloc(kIoBufferBytes));
  // Write flag 1 and no read callback, with the writer as the opaque value for both callbacks.
  writer->io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, writer.get(), nullptr, writePacket, seekPacket);
  if (writer->io_ == nullptr) {
    av_free(buffer);
    return AVERROR(ENOMEM);
  }
  // Marked seekable, so muxers that patch earlier bytes at the end may do so.
  writer->io_->seekable = AVIO_SEEKABLE_NORMAL;
  writer->context_->pb = writer->io_;
  // With custom I/O the libraries leave pb to the caller; bit-exact output leaves out library
  // version strings.
  writer->context_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;

  if (settings.video != AV_CODEC_ID_NONE) {
    const AVCodec *codec = encoderFor(settings.video);
    if (codec == nullptr) return AVERROR_ENCODER_NOT_FOUND;
    writer->video_ = std::make_unique<Stream>();
    if (int result = writer->openStream(*writer->video_, codec); result < 0) return result;
    AVCodecContext &c = *writer->video_->codec;
    c.width = settings.width;
    c.height = settings.height;
    // One time-base tick per frame: scale 30000 and samp 1001 give time base 1001 / 30000, and the
    // frame index serves as pts.
    c.time_base = AVRational{settings.samp, settings.scale};
    c.framerate = AVRational{settings.scale, settings.samp};
    c.pix_fmt = pictureFormatFor(*codec);
    c.sample_aspect_ratio = AVRational{1, 1};
    // The conversion below is the libraries' default (BT.601); the stream
    // says so, so that readers convert back alike.
    c.colorspace = AVCOL_SPC_SMPTE170M;
    // The J formats are full range; the rest are limited.
    c.color_range = c.pix_fmt == AV_PIX_FMT_YUVJ422P || c.pix_fmt == AV_PIX_FMT_YUVJ420P ? AVCOL_RANGE_JPEG
                                                                                           : AVCOL_RANGE_MPEG;
    if (settings.keyFrameEvery > 0) c.gop_size = settings.keyFrameEvery;
    const int quality = std::clamp(settings.quality, 0, 100);
    if (codec->id == AV_CODEC_ID_H264) {
      if (settings.bitRate > 0) {
        c.bit_rate = settings.bitRate;
      } else {
        // Quality 100 is constant rate factor 1, 0 is 51; the default 75 is 13.
        av_opt_set_int(c.priv_data, "crf", std::lround(1 + (100 - quality) * 0.5), 0);
      }
    } else if (codec->id == AV_CODEC_ID_MJPEG) {
      // Quality 100 is quantiser 1, 0 is 31.
      c.flags |= AV_CODEC_FLAG_QSCALE;
      // The default quality 75 gives 1 + 25 x 0.3 = 8.5, rounded to quantiser 9, then scaled by
      // FF_QP2LAMBDA.
      c.global_quality = FF_QP2LAMBDA * static_cast<int>(std::lround(1 + (100 - quality) * 0.3));
    }
    if (int result = avcodec_open2(&c, codec, nullptr); result < 0) return result;
    if (int result = avcodec_parameters_from_context(writer->video_->stream->codecpar, &c); result < 0)
      return result;
    // The muxer may change the stream's time base when the header is written, which is why encode
    // rescales every packet.
    writer->video_->stream->time_base = c.time_base;
    writer->video_->stream->avg_frame_rate = c.framerate;
    writer->picture_ = newFrame();
    writer->picture_->format = c.pix_fmt;
    writer->picture_->width = c.width;
    writer->picture_->height = c.height;
    // One picture buffer is allocated here and reused for each frame.
    if (int result = av_frame_get_buffer(writer->picture_.get(), 0); result < 0) return result;
    // Same size in and out, BGRA to the encoder's format, so only the pixel format and range
    // change.
    writer->scaler_.reset(sws_getContext(c.width, c.height, AV_PIX_FMT_BGRA, c.width, c.height, c.pix_fmt,
                                         SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                         nullptr));
    if (!writer->scaler_) return AVERROR(EINVAL);
    const bool full = c.color_range == AVCOL_RANGE_JPEG;
    // Source range is full (1), and the destination is full only for the J formats. Brightness is
    // 0, and contrast and saturation are 1 << 16, unity in 16.16 fixed point.
    sws_setColorspaceDetails(writer->scaler_.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(SWS_CS_DEFAULT), full ? 1 : 0, 0, 1 << 16, 1 << 16);
  }
  if (settings.audio != AV_CODEC_ID_NONE) {
    const AVCodec *codec = encoderFor(settings.audio);
    if (codec == nullptr) return AVERROR_ENCODER_NOT_FOUND;
    writer->audio_ = std::make_unique<Stream>();
    if (int result = writer->openStream(*writer->audio_, codec); result < 0) return result;
    AVCodecContext &c = *writer->audio_->codec;
    c.sample_rate = settings.audioRate;
    c.sample_fmt = soundFormatFor(*codec);
    av_channel_layout_default(&c.ch_layout, settings.channels);
    c.time_base = AVRational{1, settings.audioRate};
    // AAC and MP3 get 96000 bits a second per channel, so stereo gets 192000.
    if (codec->id == AV_CODEC_ID_AAC || codec->id == AV_CODEC_ID_MP3) c.bit_rate = 96000 * settings.channels;
    if (int result = avcodec_open2(&c, codec, nullptr); result < 0) return result;
    if (int result = avcodec_parameters_from_context(writer->audio_->stream->codecpar, &c); result < 0)
      return result;
    writer->audio_->stream->time_base = c.time_base;
    SwrContext *resampler = nullptr;
    // Only the sample format changes, from interleaved 16-bit to the encoder's; layout and rate
    // stay the same.
    if (swr_alloc_set_opts2(&resampler, &c.ch_layout, c.sample_fmt, c.sample_rate, &c.ch_layout, AV_SAMPLE_FMT_S16,
                            c.sample_rate, 0, nullptr) < 0)
      return AVERROR(ENOMEM);
    writer->resampler_.reset(resampler);
    if (int result = swr_init(resampler); result < 0) return result;
    // The FIFO holds converted samples in the encoder's format until a full encoder frame is
    // ready; 4096 is its starting size.
    writer->fifo_.reset(av_audio_fifo_alloc(c.sample_fmt, settings.channels, 4096));
    writer->sound_ = newFrame();
    if (!writer->fifo_ || !writer->sound_) return AVERROR(ENOMEM);
  }
  // headerWritten_ lets finish write a trailer only after a header.
  if (int result = avformat_write_header(writer->context_, nullptr); result < 0) return result;
  writer->headerWritten_ = true;
  out = std::move(writer);
  return 0;
}

int MovieWriter::encode(Stream &stream, AVFrame *frame) {
  int result = avcodec_send_frame(stream.codec.get(), frame);
  if (result < 0) return result;
  for (;;) {
    result = avcodec_receive_packet(stream.codec.get(), packet_.get());
    // EAGAIN means the encoder needs more input, and AVERROR_EOF that a flush is complete; both
    // end the loop without error.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
    if (result < 0) return result;
    av_packet_rescale_ts(packet_.get(), stream.codec->time_base, stream.stream->time_base);
    packet_->stream_index = stream.stream->index;
    if ((result = av_interleaved_write_frame(context_, packet_.get())) < 0) return result;
  }
}

int MovieWriter::addPicture(const uint8_t *pixels, int32_t rowBytes) {
  if (!video_ || finished_) return AVERROR(EINVAL);
  if (int result = av_frame_make_writable(picture_.get()); result < 0) return result;
  // Rows bottom-up: the top line is the last in memory, read upward.
  const uint8_t *top = pixels + static_cast<ptrdiff_t>(rowBytes) * (settings_.height - 1);
  const uint8_t *const source[4] = {top, nullptr, nullptr, nullptr};
  const int strides[4] = {-rowBytes, 0, 0, 0};
  sws_scale(scaler_.get(), source, strides, 0, settings_.height, picture_->data, picture_->linesize);
  // pts is the frame index, one tick of the time base.
  picture_->pts = frames_++;
  return encode(*video_, picture_.get());
}

int MovieWriter::encodeSound(bool last) {
  AVCodecContext &c = *audio_->codec;
  // A frame_size of 0 means the encoder takes any count, so 1024 is used.
  const int frameSize = c.frame_size > 0 ? c.frame_size : 1024;
  // Whole frames only, until the last call sends the rest as one short frame: 2500 samples at
  // frameSize 1024 go as 1024, 1024 and 452.
  while (av_audio_fifo_size(fifo_.get()) >= frameSize || (last && av_audio_fifo_size(fifo_.get()) > 0)) {
    const int count = std::min(frameSize, av_audio_fifo_size(fifo_.get()));
    av_frame_unref(sound_.get());
    sound_->nb_samples = count;
    sound_->format = c.sample_fmt;
    sound_->sample_rate = c.sample_rate;
    av_channel_layout_copy(&sound_->ch_layout, &c.ch_layout);
    if (int result = av_frame_get_buffer(sound_.get(), 0); result < 0) return result;
    av_audio_fifo_read(fifo_.get(), reinterpret_cast<void **>(sound_->data), count);
    // pts counts sample frames, matching the time base 1 / rate.
    sound_->pts = samples_;
    samples_ += count;
    if (int result = encode(*audio_, sound_.get()); result < 0) return result;
  }
  return 0;
}

int MovieWriter::addSound(std::span<const int16_t> samples) {
  if (!audio_ || finished_) return AVERROR(EINVAL);
  // Whole sample frames only: 5 values in stereo make 2, and the odd value is dropped.
  const int count = static_cast<int>(samples.size() / static_cast<size_t>(settings_.channels));
  if (count == 0) return 0;
  AVCodecContext &c = *audio_->codec;
  uint8_t **converted = nullptr;
  if (int result = av_samples_alloc_array_and_samples(&converted, nullptr, settings_.channels, count, c.sample_fmt, 0);
      result < 0)
    return result;
  const auto *in = reinterpret_cast<const uint8_t *>(samples.data());
  const int made = swr_convert(resampler_.get(), converted, count, &in, count);
  // Converted samples wait in the FIFO; a negative made passes its error on.
  const int written = made > 0 ? av_audio_fifo_write(fifo_.get(), reinterpret_cast<void **>(converted), made) : made;
  // The array and its sample buffer are freed whether or not the write succeeded.
  av_freep(&converted[0]);
  av_freep(&converted);
  if (written < 0) return written;
  return encodeSound(false);
}

int MovieWriter::finish() {
  // A second finish does nothing and returns 0.
  if (finished_) return 0;
  finished_ = true;
  int result = 0;
  if (audio_) {
    // The order is the FIFO's remainder, then a null frame to flush the sound encoder, then the
    // picture encoder; an error stops the later steps.
    result = encodeSound(true);
    if (result >= 0) result = encode(*audio_, nullptr);
  }
  if (video_ && result >= 0) result = encode(*video_, nullptr);
  // The trailer is written even after an encoding error, and the I/O buffer is flushed to the
  // sink; an encoding error outranks the trailer's result.
  const int trailer = headerWritten_ ? av_write_trailer(context_) : 0;
  avio_flush(io_);
  if (result >= 0) result = trailer;
  // Any failed sink write makes the result EIO, whatever the steps returned.
  return failed_ ? AVERROR(EIO) : result;
}

}  // namespace av
