/*
 * Fills the importer's answers. File information covers video, stills, sound and endless media.
 * Format records carry names and a zero-separated extension list. A request position becomes a
 * frame index. Stills and endless media keep the time base the host already put in the record,
 * falling back to one frame at 30 per second only when scale or samp is not positive.
 */
#include "common/file_description.hpp"

#include <algorithm>
#include <cstring>

namespace importers {
namespace {

constexpr FourCC kRawSubtype = LUMA_FOURCC('R', 'A', 'W', ' ');
constexpr int32_t kFallbackScale = 30;

// Copies text into a fixed field, cut to leave its terminating zero.
template <size_t N>
void copyText(char (&field)[N], std::string_view text) {
  // With N = 4, "abcdef" is stored as "abc" and its zero.
  const size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void keepHostTimeBase(ImporterFileInfo &info) {
  // An unusable scale or samp replaces the whole time base, duration included, so the three stay
  // consistent.
  if (info.vidScale <= 0 || info.vidSamp <= 0) {
    info.vidScale = kFallbackScale;
    info.vidSamp = 1;
    info.vidDuration = 1;
  }
  // A missing duration becomes one frame.
  if (info.vidDuration <= 0) info.vidDuration = info.vidSamp;
}

}  // namespace

int64_t frameAtPosition(const ImportImageRec &request, int32_t scale, int32_t samp) {
  const int64_t pos = request.pos;
  // In the file's own time base, pos 3003 with samp 1001 is frame 3.
  if (request.scale <= 0 || request.scale == scale) return pos >= 0 ? pos / samp : -1;
  // A foreign time base is converted as pos x scale / (request.scale x samp). For a 30000/1001
  // file asked at 60000 for fields, pos 4004 gives 120120000 / 60060000 = frame 2.
  const int64_t ticks = pos * scale;
  const int64_t span = int64_t{request.scale} * samp;
  return ticks >= 0 ? ticks / span : -1;
}

void describeVideo(ImporterFileInfo &info, const VideoDescription &video) {
  info.hasVideo = 1;
  info.width = video.width;
  info.height = video.height;
  info.depth = video.depth;
  info.videoSubtype = static_cast<int32_t>(kRawSubtype);
  info.vidScale = video.scale;
  info.vidSamp = video.samp;
  // Multiplies in 64 bits and holds the result to INT32_MAX. 3,000,000 frames of samp 1001 would
  // exceed it.
  info.vidDuration = static_cast<int32_t>(std::min<int64_t>(int64_t{video.frames} * video.samp, INT32_MAX));
  info.isStill = 0;
  info.noDuration = 0;
  info.isFramestore = 0;
}

void describeStill(ImporterFileInfo &info, int32_t width, int32_t height, int16_t depth) {
  info.hasVideo = 1;
  info.width = width;
  info.height = height;
  info.depth = depth;
  info.videoSubtype = static_cast<int32_t>(kRawSubtype);
  keepHostTimeBase(info);
  // In a frame store the host counts the files, so each picture is one frame long rather than a
  // still.
  if (info.isFramestore != 0) {
    info.isStill = 0;
    info.noDuration = 0;
    info.vidDuration = info.vidSamp;
  } else {
    info.isStill = 1;
    info.noDuration = 1;
  }
}

void describeAudio(ImporterFileInfo &info, const AudioDescription &audio) {
  info.hasAudio = 1;
  info.audioSubtype = static_cast<int32_t>(kRawSubtype);
  info.audScale = audio.rate;
  info.audSamp = 1;
  info.audDuration = audio.frames;
  info.stereo = audio.stereo ? 1 : 0;
  info.sixteenBit = audio.sixteenBit ? 1 : 0;
  info.extraAudioFormat = 0;
}

// Leaves the host's duration in place, since noDuration marks the media as having no end.
void describeEndless(ImporterFileInfo &info) {
  keepHostTimeBase(info);
  info.isStill = 0;
  info.noDuration = 1;
  info.isFramestore = 0;
}

namespace {

template <typename Extensions>
void describeFormatWith(ImporterFormatRec &format, FourCC fileType, int32_t flags, std::string_view name,
                        std::string_view shortName, const Extensions &extensions) {
  format.fileType = fileType;
  format.flags = flags;
  copyText(format.formatName, name);
  copyText(format.shortName, shortName);
  // Each extension with its zero byte, then an empty one; those that do
  // not fit with the closing zero are left out.
  size_t at = 0;
  for (const std::string_view extension : extensions) {
    // The + 2 leaves room for this extension's zero and the closing zero. In an 8-byte field,
    // "jpg" fits and leaves at = 4, while "jpeg" would need 10 bytes and stops the list.
    if (at + extension.size() + 2 > sizeof format.extensions) break;
    std::memcpy(format.extensions + at, extension.data(), extension.size());
    at += extension.size();
    format.extensions[at++] = '\0';
  }
  // The fit test keeps at no higher than the last byte of the field, so this closing zero always
  // lands inside it.
  format.extensions[at] = '\0';
  format.hasMoreTypes = 0;
}

}  // namespace

void describeFormat(ImporterFormatRec &format, FourCC fileType, int32_t flags, std::string_view name,
                    std::string_view shortName, std::initializer_list<std::string_view> extensions) {
  describeFormatWith(format, fileType, flags, name, shortName, extensions);
}

// Both overloads share one template, so each list is walked as string views.
void describeFormat(ImporterFormatRec &format, FourCC fileType, int32_t flags, std::string_view name,
                    std::string_view shortName, const std::vector<std::string> &extensions) {
  describeFormatWith(format, fileType, flags, name, shortName, extensions);
}

}  // namespace importers
