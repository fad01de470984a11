// The data handles that arbitrary-data parameters of compositing-product
// filter blocks own, and the calls through which the block operations treat
// them. Only the filter's own module knows how to copy, free, interpolate
// and flatten such data; the compositing-filter host installs those calls
// here. Until it does, the data is treated as plain bytes: copied and freed
// as handles, interpolation keeps the earlier keyframe's data, and a block
// can be flattened or unflattened only while it holds no data.
#pragma once

#include <cstdint>
#include <span>

#include "lumacore/types.h"

namespace luma::specs::lx {

struct DataCalls {
  Handle (*copy)(int16_t module, int32_t param, Handle data);  // null on failure
  void (*dispose)(int16_t module, int32_t param, Handle data);
  Handle (*interpolate)(int16_t module, int32_t param, Handle a, Handle b, double fraction);
  // The whole block to its flat form and back: 0, or -1 with the block as
  // it was.
  int16_t (*flatten)(Handle block);
  int16_t (*unflatten)(Handle block);
};

// Installs the calls and returns those they replace.
DataCalls setDataCalls(const DataCalls &calls);
DataCalls defaultDataCalls();

// After a byte copy of a block: each live data handle becomes a copy of its
// own. False when one could not be copied (its field is then 0).
bool duplicateData(std::span<uint8_t> block);
// Frees the live data handles and clears their fields.
void releaseData(std::span<uint8_t> block);
// The interpolation rule with each arbitrary-data parameter's result made
// through the calls; out holds a byte copy of a whose data is not yet its
// own (the result's data handles are new).
void interpolate(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<uint8_t> out, double fraction);
// The flat flag of the block; false for any other bytes.
bool isFlat(std::span<const uint8_t> block);
int16_t flatten(Handle block);
int16_t unflatten(Handle block);

}  // namespace luma::specs::lx
