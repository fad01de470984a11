// The two rules that build the parameter block between two keyframes of a
// filter from what its module declares, and the readers of those
// declarations: the 'aPAR' rule walks the parameters of the module's
// property list, the 'FltD' rule the (type, count) pairs of its 'FltD'
// resource. Both write into a block that already holds a copy of the
// earlier keyframe, so what they do not interpolate (parameters not
// flagged, bytes of no known type, bytes after the last parameter) stays as
// the earlier keyframe has it. The declarations come from module files, so
// a value is interpolated only where it lies wholly inside both keyframes
// and the result; the walk stops at the first size that does not fit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "lumacore/parameter_specs.h"

namespace luma::specs {

struct AnimParam {
  int32_t type = 0;
  int32_t flags = 0;
  int32_t size = 0;
};

// 'aFLT' data: the parameter count (options when the data holds them).
std::optional<AnimFilterInfo> parseAnimFilterInfo(std::span<const uint8_t> data);
// 'aPAR' data: nullopt when it is too short to hold the size field.
std::optional<AnimParam> parseAnimParam(std::span<const uint8_t> data);
// 'FltD' data: the whole pairs it holds.
std::vector<FilterDataPair> parseFilterData(std::span<const uint8_t> data);

// The bytes of an image-editor filter's own header at the start of its
// block: 4 when the first 32-bit word is 0, 2 or 5, 8 when it is 1 or 3,
// else none (and none when the block is shorter than the word).
size_t imageEditorHeaderBytes(std::span<const uint8_t> block);

// The bytes the module's parameters add up to (plus the 4-byte header of
// image-editor filters); nullopt when a size is negative or the sum passes
// 32 bits.
std::optional<int32_t> animParamBytes(std::span<const AnimParam> params, bool imageEditor);

void applyAnimParams(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<uint8_t> out,
                     std::span<const AnimParam> params, bool imageEditor, double fraction);
void applyFilterData(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<uint8_t> out,
                     std::span<const FilterDataPair> pairs, bool imageEditor, double fraction);

}  // namespace luma::specs
