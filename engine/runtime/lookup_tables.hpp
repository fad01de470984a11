// Fixed lookup tables built once at start-up and reached through their
// slots: luma and chroma weights for colour conversion (62, 63) and the
// table of 8-bit products (70).
#pragma once

#include <cstdint>

#include "lumacore/types.h"

namespace luma {

struct LumaTables {
  uint8_t red[256], green[256], blue[256];  // i x 299/1000, i x 587/1000, i x 114/1000
};
struct ChromaTables {
  int16_t weight[6][256];  // i x k / 1000 for k in kChromaWeights, toward zero
};
inline constexpr int kChromaWeights[6] = {-147, -289, 436, 615, -515, -100};
using ProductTable = uint8_t[256 * 256];  // [256 a + b] = a x b / 256

// Builds the three tables into pointer blocks and stores them in their slots.
// False when memory runs out (the slots that could not be filled stay 0).
LUMA_API bool buildLookupTables();
// Frees the tables and clears their slots.
LUMA_API void freeLookupTables();

}  // namespace luma
