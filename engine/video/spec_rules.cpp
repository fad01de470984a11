/*
 * Reads a module's 'aFLT', 'aPAR' and 'FltD' declarations and applies them to build an in-between
 * block. Both rules walk their declarations from an offset past any image-editor header. They hand
 * each value to Blocks, which interpolates it only when it fits within the shortest of the two
 * keyframes and the output.
 */
#include "engine/video/spec_rules.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/video/spec_bytes.hpp"
#include "engine/video/spec_values.hpp"

namespace luma::specs {
namespace {

// Types with no known kind give nullopt. The 'aPAR' walk then skips that parameter's value but
// still advances by its size.
std::optional<ValueKind> animParamKind(int32_t type) {
  switch (type) {
    case kParamInt8:
      return ValueKind::Int8;
    case kParamInt16:
      return ValueKind::Int16;
    case kParamInt32:
      return ValueKind::Int32;
    case kParamUInt8:
      return ValueKind::UInt8;
    case kParamUInt16:
      return ValueKind::UInt16;
    case kParamUInt32:
      return ValueKind::UInt32;
    case kParamFixed:
      return ValueKind::Fixed;
    case kParamUFixed:
      return ValueKind::UFixed;
    case kParamDouble:
      return ValueKind::Double;
    case kParamFloat:
      return ValueKind::Float;
    case kParamColor:
      return ValueKind::Color;
    default:
      return std::nullopt;
  }
}

// 'FltD' shares the integer types 1 to 6 with 'aPAR'; its 7 and 8 are
// doubles and 9 is a float.
std::optional<ValueKind> filterDataKind(int16_t type) {
  // Any other type gives nullopt, which ends the 'FltD' walk, because the width of later values is
  // unknown.
  if (type >= kParamInt8 && type <= kParamUInt32) return animParamKind(type);
  if (type == kFltDDouble || type == kFltDDouble + 1) return ValueKind::Double;
  if (type == kFltDFloat) return ValueKind::Float;
  return std::nullopt;
}

// The three blocks' common reach: values are read from a and b and written
// to out.
struct Blocks {
  std::span<const uint8_t> a;
  std::span<const uint8_t> b;
  std::span<uint8_t> out;
  double fraction;

  // The shortest of the three spans, so no read or write can pass any of them.
  size_t reach() const { return std::min({a.size(), b.size(), out.size()}); }
  // Interpolates one value at offset; false when it does not lie inside.
  bool value(ValueKind kind, size_t offset) const {
    const size_t width = valueWidth(kind);
    // The offset is tested first, so reach() - offset cannot wrap. For example, with reach 10,
    // offset 8 and width 4, only 2 bytes remain, and this returns false.
    if (offset > reach() || reach() - offset < width) return false;
    interpolateValue(kind, a.data() + offset, b.data() + offset, out.data() + offset, fraction);
    return true;
  }
};

// The header length is taken from keyframe a alone.
size_t leadingBytes(const Blocks &blocks, bool imageEditor) {
  return imageEditor ? imageEditorHeaderBytes(blocks.a) : 0;
}

}  // namespace

std::optional<AnimFilterInfo> parseAnimFilterInfo(std::span<const uint8_t> data) {
  // Four bytes are enough for the parameter count. Options stay 0 unless the whole struct is
  // present.
  if (data.size() < sizeof(int32_t)) return std::nullopt;
  AnimFilterInfo info{loadAt<int32_t>(data, 0), 0};
  if (data.size() >= sizeof info) info.options = loadAt<int32_t>(data, offsetof(AnimFilterInfo, options));
  return info;
}

std::optional<AnimParam> parseAnimParam(std::span<const uint8_t> data) {
  // Shorter data is rejected rather than read in part.
  if (data.size() < sizeof(AnimParamInfo)) return std::nullopt;
  return AnimParam{loadAt<int32_t>(data, kAnimParamTypeOffset), loadAt<int32_t>(data, kAnimParamFlagsOffset),
                   loadAt<int32_t>(data, kAnimParamSizeOffset)};
}

std::vector<FilterDataPair> parseFilterData(std::span<const uint8_t> data) {
  // Trailing bytes that don't fill a whole pair are dropped. memcpy copies the pairs from data of
  // any alignment.
  std::vector<FilterDataPair> pairs(data.size() / sizeof(FilterDataPair));
  if (!pairs.empty()) std::memcpy(pairs.data(), data.data(), pairs.size() * sizeof(FilterDataPair));
  return pairs;
}

size_t imageEditorHeaderBytes(std::span<const uint8_t> block) {
  if (block.size() < sizeof(int32_t)) return 0;
  // The first 32-bit word chooses the header length; other values give 0.
  switch (loadAt<int32_t>(block, 0)) {
    case 0:
    case 2:
    case 5:
      return 4;
    case 1:
    case 3:
      return 8;
    default:
      return 0;
  }
}

std::optional<int32_t> animParamBytes(std::span<const AnimParam> params, bool imageEditor) {
  // The sum runs in 64 bits and is checked after each addition. Each size is at most the 32-bit
  // maximum, so the sum cannot wrap before the check.
  int64_t total = imageEditor ? 4 : 0;
  for (const AnimParam &param : params) {
    if (param.size < 0) return std::nullopt;
    total += param.size;
    if (total > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return static_cast<int32_t>(total);
}

void applyAnimParams(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<uint8_t> out,
                     std::span<const AnimParam> params, bool imageEditor, double fraction) {
  const Blocks blocks{a, b, out, fraction};
  size_t offset = leadingBytes(blocks, imageEditor);
  for (const AnimParam &param : params) {
    // A negative size or an offset at or past the reach ends the walk; later parameters keep a's
    // bytes.
    if (param.size < 0 || offset >= blocks.reach()) return;
    const auto kind = animParamKind(param.type);
    // Only a flagged parameter of a known kind whose value fits its declared size is interpolated,
    // and only the value at its start. A value that misses the reach is skipped, yet the offset
    // still advances by the declared size.
    if ((param.flags & kAnimParamInterpolated) != 0 && kind && valueWidth(*kind) <= static_cast<size_t>(param.size))
      blocks.value(*kind, offset);
    offset += static_cast<size_t>(param.size);
  }
}

void applyFilterData(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<uint8_t> out,
                     std::span<const FilterDataPair> pairs, bool imageEditor, double fraction) {
  const Blocks blocks{a, b, out, fraction};
  size_t offset = leadingBytes(blocks, imageEditor);
  for (const FilterDataPair &pair : pairs) {
    // A negative count ends the walk.
    if (pair.count < 0) return;
    const auto count = static_cast<size_t>(pair.count);
    // Raw-byte runs are stepped over and keep a's bytes.
    if (pair.type == kFltDBytes) {
      offset += count;
      continue;
    }
    const auto kind = filterDataKind(pair.type);
    if (!kind) return;  // a type of unknown width: the rest stays as it is
    // Values follow one another at their width. The first value outside the reach stops the whole
    // walk.
    for (size_t i = 0; i < count; ++i, offset += valueWidth(*kind)) {
      if (!blocks.value(*kind, offset)) return;
    }
  }
}

}  // namespace luma::specs
