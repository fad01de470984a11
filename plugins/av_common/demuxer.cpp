#include "av_common/demuxer.hpp"

#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

namespace av {

Demuxer::~Demuxer() { avformat_close_input(&context_); }

int Demuxer::interrupted(void *demuxer) { return static_cast<Demuxer *>(demuxer)->expired() ? 1 : 0; }

// The one file this demuxer may open: its own. The libraries open the main
// file through this callback too.
int Demuxer::openOnly(AVFormatContext *context, AVIOContext **pb, const char *url, int flags,
                      AVDictionary **options) {
  const auto *self = static_cast<const Demuxer *>(context->opaque);
  if (self == nullptr || url == nullptr || self->url_ != url || (flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
  return avio_open2(pb, url, flags, &context->interrupt_callback, options);
}

void Demuxer::startRequest(std::chrono::milliseconds budget) { deadline_ = std::chrono::steady_clock::now() + budget; }

int Demuxer::open(const std::string &path, std::unique_ptr<Demuxer> &out) {
  // The libraries' own messages about damaged files would flood standard
  // error; ours name the file and the time instead.
  av_log_set_level(AV_LOG_FATAL);
  std::unique_ptr<Demuxer> demuxer(new Demuxer);
  // "file:" keeps a ':' in the path from naming another protocol.
  demuxer->url_ = "file:" + path;
  AVFormatContext *context = avformat_alloc_context();
  if (context == nullptr) return AVERROR(ENOMEM);
  context->opaque = demuxer.get();
  context->io_open = openOnly;
  context->interrupt_callback = {interrupted, demuxer.get()};
  demuxer->startRequest(kOpenBudget);
  AVDictionary *options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  int result = avformat_open_input(&context, demuxer->url_.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (result < 0) return result;  // the libraries freed the context
  demuxer->context_ = context;
  if ((result = avformat_find_stream_info(context, nullptr)) < 0) return result;
  out = std::move(demuxer);
  return 0;
}

int Demuxer::read(int streamIndex, AVPacket *packet) {
  for (;;) {
    av_packet_unref(packet);
    if (expired()) return AVERROR_EXIT;
    const int result = av_read_frame(context_, packet);
    if (result < 0) return result;
    if (packet->stream_index == streamIndex) return 0;
  }
}

int Demuxer::seek(int streamIndex, int64_t ts) {
  return av_seek_frame(context_, streamIndex, ts, AVSEEK_FLAG_BACKWARD);
}

}  // namespace av
