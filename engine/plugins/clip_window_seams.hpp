// What FindClipWind asks of the clip table: the handler type that shows a
// clip's file and whether the clip has video. The clip table installs the
// lookup; null restores the default, which knows no clip (handler type 0).
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace luma {

struct ClipKind {
  FourCC handlerType = 0;
  bool hasVideo = true;
};

using ClipKindLookup = ClipKind (*)(int32_t clipID);
LUMA_API void setClipKindLookup(ClipKindLookup lookup);
ClipKind clipKind(int32_t clipID);

}  // namespace luma
