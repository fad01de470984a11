/*
 * Opens a file for import. The demuxer opens and probes it, describeMedia checks it, and one track
 * reader is built for each described stream from the path and that stream's description; picture
 * and sound requests then go to those readers.
 */
#include "av_common/media_reader.hpp"

#include "av_common/problems.hpp"
#include "common/import_results.hpp"
#include "lumacore/types.h"

namespace av {

int32_t MediaReader::open(const std::string &path, std::unique_ptr<MediaReader> &out, int videoThreads) {
  std::unique_ptr<Demuxer> demuxer;
  if (const int result = Demuxer::open(path, demuxer); result < 0) {
    reportProblem(path, -1, "the libraries refuse the file: " + errorText(result));
    // A missing file gives fnfErr; any other refusal gives kNotThisFormat.
    return result == AVERROR(ENOENT) ? int32_t{fnfErr} : int32_t{importers::kNotThisFormat};
  }
  auto reader = std::make_unique<MediaReader>();
  reader->path_ = path;
  if (const int32_t result = describeMedia(*demuxer, path, reader->description_); result != importers::kImportOk)
    return result;
  // The probing demuxer is destroyed when open returns, so the tracks get only the path and the
  // description.
  if (reader->description_.video) reader->video_.emplace(path, *reader->description_.video, videoThreads);
  if (reader->description_.audio) reader->audio_.emplace(path, *reader->description_.audio);
  out = std::move(reader);
  return importers::kImportOk;
}

int32_t MediaReader::drawFrame(int64_t frame, const importers::PixelTarget &target) {
  if (!video_) return importers::kBadRequest;
  return video_->draw(frame, target);
}

int32_t MediaReader::readAudio(int64_t first, std::span<int16_t> out) {
  if (!audio_) return importers::kBadRequest;
  return audio_->read(first, out);
}

void MediaReader::release() {
  if (video_) video_->release();
  if (audio_) audio_->release();
}

}  // namespace av
