// The kinds of filter module the filter host calls, each its own way
// (ListHasActiveLXFilter is here too).
#pragma once

#include <cstdint>
#include <optional>

namespace luma::filters {

enum class FilterKind : uint8_t {
  Video,        // 'VFlt' and any other module: "xFilter" with a video filter record
  Audio,        // 'AFlt': "xFilter" with an audio filter record, through the audio host
  Compositing,  // 'eFKT': through the compositing-product filter host
  ImageEditor   // 'ZQFM': "ENTRYPOINT1" with an image-editor record
};

// The module's kind from its file type and the kinds its resources declare;
// nullopt when its file cannot be opened.
std::optional<FilterKind> filterKindOf(int16_t module);

}  // namespace luma::filters
