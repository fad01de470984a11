// What a media file holds, as the importer reports it: its picture stream
// (size, steady frame rate, frame count, pixel aspect, field order) and its
// sound stream (rate, one or two channels of 16-bit samples, sample count),
// read from the libraries' description of the file and checked, since the
// file is outside input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "av_common/demuxer.hpp"

namespace av {

inline constexpr int32_t kMaxPictureSide = 16384;

struct VideoDescription {
  int stream = -1;
  int32_t width = 0, height = 0;
  // The steady rate frames are counted in: scale / samp frames a second.
  // A variable-rate file is shown at its average rate: frame n is the
  // picture on screen at n x samp / scale seconds from the stream's start.
  int32_t scale = 0, samp = 0;
  int64_t frames = 0;
  int32_t aspectNum = 1, aspectDen = 1;  // pixel aspect
  uint8_t fieldType = 0;                 // 0 whole frames, 1 upper field first, 2 lower
  bool still = false;                    // a picture file: one frame without duration
  bool alpha = false;                    // its pixels carry alpha
};

struct AudioDescription {
  int stream = -1;
  int32_t rate = 0;
  int32_t channels = 0;  // 1 or 2: more are mixed down to two
  int64_t frames = 0;    // sample frames
};

struct MediaDescription {
  std::optional<VideoDescription> video;
  std::optional<AudioDescription> audio;
  std::string timecode;  // "hh:mm:ss:ff" (';' before the frames when drop-frame), or empty
  std::string formatName;
};

// 0, or an importer result (importers::ImportResult) when the file holds
// no stream we can decode. Problems that do not refuse the file (an
// unknown rate or length) are reported through reportProblem.
int32_t describeMedia(Demuxer &demuxer, const std::string &path, MediaDescription &out);

// The steady rate of a stream's rate: the common rates exactly (29.97 as
// 30000 / 1001), others reduced to denominators below 1001000; 0 / 0 or
// a rate outside 1 ... 1000 frames a second gives false.
bool steadyRate(AVRational rate, int32_t &scale, int32_t &samp);

}  // namespace av
