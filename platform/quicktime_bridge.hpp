// Stand-in for the QuickTime bridge: initialise, version and terminate, with
// switches so tests can play any installation (missing, old, current).
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace platform {

struct QuickTimeInstall {
  bool initialises = true;  // false: initialisation fails
  uint32_t version = 0x700;
};

LUMA_API void setQuickTimeInstall(const QuickTimeInstall &install);
// 0 on success.
LUMA_API int32_t qtQTInitialize(int32_t flags);
LUMA_API uint32_t qtQTVersion();
LUMA_API void qtQTTerminate(int32_t flags);
LUMA_API bool qtIsInitialised();

}  // namespace platform
