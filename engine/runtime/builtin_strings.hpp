// The indexed strings that start-up and the runtime show before the engine's
// resource catalogue exists. Each is string `index` of list `list`.
#pragma once

#include <cstdint>
#include <string>

#include "lumacore/types.h"

namespace luma {

// The string, or an empty one when the list holds no such index.
LUMA_API std::string indexedString(int16_t list, int16_t index);

}  // namespace luma
