// Owners of the libraries' objects, each freed by its own call, so that
// every early return of a reader or writer frees what it made.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace av {

struct FreeCodec {
  void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FreeFrame {
  void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct FreePacket {
  void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FreeScaler {
  void operator()(SwsContext *s) const { sws_freeContext(s); }
};
struct FreeResampler {
  void operator()(SwrContext *s) const { swr_free(&s); }
};
struct FreeFifo {
  void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, FreeCodec>;
using FramePtr = std::unique_ptr<AVFrame, FreeFrame>;
using PacketPtr = std::unique_ptr<AVPacket, FreePacket>;
using ScalerPtr = std::unique_ptr<SwsContext, FreeScaler>;
using ResamplerPtr = std::unique_ptr<SwrContext, FreeResampler>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FreeFifo>;

inline FramePtr newFrame() { return FramePtr(av_frame_alloc()); }
inline PacketPtr newPacket() { return PacketPtr(av_packet_alloc()); }

}  // namespace av
