// Filling the importer's answer to imGetInfo (ImporterFileInfo) and to
// imGetIndFormat (ImporterFormatRec).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "lumacore/importers.h"

namespace importers {

// Moving pictures: frames of duration samp in a time base of scale ticks
// per second.
struct VideoDescription {
  int32_t width = 0;
  int32_t height = 0;
  int16_t depth = 24;
  int32_t scale = 0;
  int32_t samp = 0;
  int32_t frames = 0;
};
void describeVideo(ImporterFileInfo &info, const VideoDescription &video);

// A still picture. Alone it has no duration of its own (noDuration 1,
// isStill): its length is the time base and duration the host filled in,
// the default still length, or one frame at 30 per second when the host
// gave none. In a frame store (isFramestore set by the host) it is one
// frame of the sequence: not a still, one frame long; the host counts the
// files.
void describeStill(ImporterFileInfo &info, int32_t width, int32_t height, int16_t depth);

// Sound: the time base is the sample rate, the duration in sample frames.
struct AudioDescription {
  int32_t rate = 0;
  int32_t frames = 0;
  bool stereo = false;
  bool sixteenBit = true;
};
void describeAudio(ImporterFileInfo &info, const AudioDescription &audio);

// Sound or pictures without end of their own (synthetic media): as a still,
// with the host's time bases.
void describeEndless(ImporterFileInfo &info);

// The frame shown at an image request's position, a time in the request's
// time base (the file's scale / samp, with the scale doubled for fields):
// the frame whose span holds it; -1 before the start.
int64_t frameAtPosition(const ImportImageRec &request, int32_t scale, int32_t samp);

// One format: its file type, flags (kFormatSoundFile, kFormatStill), names
// and file-name extensions (without the dot).
void describeFormat(ImporterFormatRec &format, FourCC fileType, int32_t flags, std::string_view name,
                    std::string_view shortName, std::initializer_list<std::string_view> extensions);
void describeFormat(ImporterFormatRec &format, FourCC fileType, int32_t flags, std::string_view name,
                    std::string_view shortName, const std::vector<std::string> &extensions);

}  // namespace importers
