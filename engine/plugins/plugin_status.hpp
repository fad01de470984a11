// A plug-in's 32-bit result as the engine's 16-bit status.
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace luma {

// A failure that does not fit 16 bits stays a failure (-1), never 0.
inline OSErr pluginStatus(int32_t result) {
  if (result >= INT16_MIN && result <= INT16_MAX) return static_cast<OSErr>(result);
  return OSErr{-1};
}

}  // namespace luma
