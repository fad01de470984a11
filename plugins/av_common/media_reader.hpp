// One media file opened through the libraries: its description, and its
// picture and sound tracks, each decoded by its own reader. The tracks
// open the file again when they are first asked and after release().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "av_common/audio_track.hpp"
#include "av_common/media_description.hpp"
#include "av_common/video_track.hpp"

namespace av {

class MediaReader {
 public:
  // 0, or an importer result (the libraries' refusal is reported with the
  // file's name).
  static int32_t open(const std::string &path, std::unique_ptr<MediaReader> &out, int videoThreads = 0);

  const MediaDescription &description() const { return description_; }
  const std::string &path() const { return path_; }
  // Frame n of the steady rate into the target (see VideoTrack).
  int32_t drawFrame(int64_t frame, const importers::PixelTarget &target);
  // Sample frames from `first`, interleaved 16-bit (see AudioTrack).
  int32_t readAudio(int64_t first, std::span<int16_t> out);
  // Lets the file go until the next request (a quiet file).
  void release();
  const VideoTrack *videoTrack() const { return video_ ? &*video_ : nullptr; }

 private:
  std::string path_;
  MediaDescription description_;
  std::optional<VideoTrack> video_;
  std::optional<AudioTrack> audio_;
};

}  // namespace av
