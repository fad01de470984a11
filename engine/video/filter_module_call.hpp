// One call of a video or image-editor filter module with its record as it
// stands: the module's own entry inside its call scope.
#pragma once

#include <cstdint>

#include "engine/video/filter_kinds.hpp"
#include "lumacore/memory.h"

namespace luma::filters {

// "xFilter" of a video module (version 2 through the short record) with the
// utility records set, or PhotoFilter for an image-editor module. 1 when the
// module cannot be opened or lacks its entry.
int16_t callFilterModule(int16_t module, FilterKind kind, int16_t selector, Handle record);

// The entry "xFilter" of an audio module through the audio host's call.
int16_t callAudioModule(int16_t module, int16_t selector, Handle record);

}  // namespace luma::filters
