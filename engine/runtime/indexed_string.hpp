// Indexed strings for the engine's and the program's own C++ code.
#pragma once

#include <cstdint>
#include <string>

#include "lumacore/types.h"

namespace luma {

// String `index` of list `list` (GetIndString), empty when there is none.
LUMA_API std::string indexedString(int16_t list, int16_t index);

}  // namespace luma
