// One open media file read through the libraries' demuxers, with what an
// outside file may make them do bounded:
// - only the file itself is opened: the demuxer's requests for any other
//   file or address (playlists, concatenation lists, image sequences,
//   references inside movies) are refused, so nothing a file names reaches
//   another path or a network;
// - every call runs under a deadline (the libraries' interrupt callback),
//   so a damaged file cannot keep a request for ever.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "av_common/av_handles.hpp"

namespace av {

class Demuxer {
 public:
  // Opens and probes the file: 0, or the libraries' error code.
  static int open(const std::string &path, std::unique_ptr<Demuxer> &out);
  ~Demuxer();
  Demuxer(const Demuxer &) = delete;
  Demuxer &operator=(const Demuxer &) = delete;

  AVFormatContext *context() const { return context_; }
  AVStream *stream(int index) const { return context_->streams[index]; }
  // The next packet of the stream (others are skipped): 0, AVERROR_EOF at
  // the end, another error when the file cannot be read further.
  int read(int streamIndex, AVPacket *packet);
  // To the key frame at or before ts (the stream's time base); 0 or error.
  int seek(int streamIndex, int64_t ts);
  // Starts the deadline of one request.
  void startRequest(std::chrono::milliseconds budget);
  bool expired() const { return std::chrono::steady_clock::now() > deadline_; }

  static constexpr std::chrono::milliseconds kOpenBudget{10000};
  static constexpr std::chrono::milliseconds kRequestBudget{10000};

 private:
  Demuxer() = default;
  static int interrupted(void *demuxer);
  static int openOnly(AVFormatContext *context, AVIOContext **pb, const char *url, int flags, AVDictionary **options);

  AVFormatContext *context_ = nullptr;
  std::string url_;
  std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace av
