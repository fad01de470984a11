/*
 * Reads compositing-product parameter blocks by offset. presentParams turns the header's offset
 * table into bounds-checked definition offsets. applyRule walks a's present parameters, finds the
 * same index in b and interpolates by type into out, handing arbitrary data to the caller's rule.
 */
#include "engine/video/spec_lx.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/video/spec_bytes.hpp"
#include "engine/video/spec_values.hpp"

namespace luma::specs::lx {
namespace {

// The offset of parameter index's definition among a block's present
// parameters, when it is there.
std::optional<size_t> offsetOf(const std::vector<Param> &params, int32_t index) {
  const auto found = std::ranges::find(params, index, &Param::index);
  if (found == params.end()) return std::nullopt;
  return found->offset;
}

}  // namespace

bool isBlock(std::span<const uint8_t> bytes) {
  return bytes.size() >= kHeaderBytes && loadAt<uint32_t>(bytes, 0) == kLXSpecMagic &&
         loadAt<uint32_t>(bytes, 4) == kLXSpecType;
}

LXSpecHeader header(std::span<const uint8_t> block) {
  LXSpecHeader h;
  std::memcpy(&h, block.data(), sizeof h);
  return h;
}

void setFlat(std::span<uint8_t> block, bool flat) {
  const int32_t value = flat ? 1 : 0;
  // Writes only the 32-bit flat field; the rest of the header is untouched.
  std::memcpy(block.data() + offsetof(LXSpecHeader, flat), &value, sizeof value);
}

std::vector<Param> presentParams(std::span<const uint8_t> block) {
  std::vector<Param> params;
  if (!isBlock(block)) return params;
  const LXSpecHeader h = header(block);
  // A negative or oversized count from a damaged header is held to 0 … kLXMaxParams.
  const int32_t count = std::clamp<int32_t>(h.nParams, 0, kLXMaxParams);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t relative = h.offsets[i];
    if (relative < 0) continue;
    const size_t offset = kHeaderBytes + static_cast<size_t>(relative);
    // Both checks avoid overflow. Example: a 600-byte block with relative offset 0 gives offset
    // 536, leaving 64 bytes, fewer than 148, so the parameter is skipped.
    if (offset > block.size() || block.size() - offset < kDefinitionBytes) continue;
    params.push_back({i, offset});
  }
  return params;
}

int32_t paramType(std::span<const uint8_t> block, const Param &param) {
  return loadAt<int32_t>(block, param.offset + kDefType);
}

int32_t paramFlags(std::span<const uint8_t> block, const Param &param) {
  return loadAt<int32_t>(block, param.offset + kDefFlags);
}

void applyRule(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<uint8_t> out, double fraction,
               const ArbitraryRule &arbitrary) {
  // Results are written at a's offsets, so out must be at least as large as a.
  if (!isBlock(a) || !isBlock(b) || out.size() < a.size()) return;
  // NaN would pass through clamp unchanged, so it is mapped to 0 first, which gives a's value.
  fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  const std::vector<Param> paramsOfB = presentParams(b);
  for (const Param &param : presentParams(a)) {
    const auto inB = offsetOf(paramsOfB, param.index);
    const int32_t type = paramType(a, param);
    // A parameter that b lacks, or holds with another type, keeps a's bytes in out.
    if (!inB || paramType(b, {param.index, *inB}) != type) continue;
    const bool animated = (paramFlags(a, param) & kNotAnimated) == 0;
    const auto value = [&](ValueKind kind, size_t field) {
      interpolateValue(kind, a.data() + param.offset + field, b.data() + *inB + field, out.data() + param.offset + field,
                       fraction);
    };
    // Arbitrary data reaches the callback before the animation check, so the callback decides what
    // a not-animated parameter gets.
    if (type == kArbitrary) {
      arbitrary(param, *inB, animated, fraction);
      continue;
    }
    if (!animated) continue;
    switch (type) {
      case kSlider:
      case kFixedSlider:
      case kAngle:
        value(ValueKind::Int32, kDefValue);
        break;
      case kColor:
        value(ValueKind::Color, kDefValue);
        break;
      case kPoint:
        value(ValueKind::Int32, kDefValue);
        value(ValueKind::Int32, kDefSecond);
        break;
      case kFloatSlider:
        value(ValueKind::Double, kDefValue);
        break;
      default:
        break;
    }
  }
}

}  // namespace luma::specs::lx
