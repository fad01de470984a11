// The formats the installed libraries read, as the importer announces them
// (imGetIndFormat): first the common ones under fixed file types, each
// announced only when its demuxer is installed, then every other demuxer
// that names file-name extensions, under a file type made from its name
// (stable across library versions), with the extensions the common ones
// did not take.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumacore/types.h"

namespace av {

struct MediaFormat {
  FourCC fileType = 0;
  int32_t flags = 0;  // kFormatSoundFile, kFormatStill, or kTypeFlagMovie
  std::string name, shortName;
  std::vector<std::string> extensions;
};

// Built once; at most kMaxFormats entries.
const std::vector<MediaFormat> &mediaFormats();
inline constexpr size_t kMaxFormats = 250;

}  // namespace av
