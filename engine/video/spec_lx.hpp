// Parameter blocks of compositing-product ('eFKT') filters: a 536-byte
// header (lumacore/parameter_specs.h, LXSpecHeader) and, for each parameter
// present in the block, its 148-byte definition holding the value, at the
// header's offset for it (counted from the end of the header; -1 when the
// parameter is kept in the other block of the filter). The blocks are
// stored in projects, so only parameters whose definition lies wholly
// inside the block are looked at.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "lumacore/parameter_specs.h"

namespace luma::specs::lx {

inline constexpr size_t kHeaderBytes = sizeof(LXSpecHeader);
inline constexpr size_t kDefinitionBytes = 148;

// Fields of a parameter definition, by byte offset.
inline constexpr size_t kDefType = 12;
inline constexpr size_t kDefName = 16;   // 32 characters
inline constexpr size_t kDefFlags = 48;
inline constexpr size_t kDefValue = 56;  // the value: a 32-bit word, a colour, a point's x, a double
inline constexpr size_t kDefSecond = 60; // a point's y
inline constexpr size_t kDefData = 64;   // a text, or an arbitrary-data handle (4-byte field)
inline constexpr int32_t kNotAnimated = 0x2;

// Parameter types.
enum Type : int32_t {
  kLayer = 0,
  kSlider = 1,
  kFixedSlider = 2,
  kAngle = 3,
  kCheckbox = 4,
  kColor = 5,
  kPoint = 6,
  kPopup = 7,
  kFloatSlider = 10,
  kArbitrary = 11,
  kPath = 12
};

// Whether the bytes begin with the header's magic and type.
bool isBlock(std::span<const uint8_t> bytes);

// The header's fields (the bytes must be a block).
LXSpecHeader header(std::span<const uint8_t> block);
void setFlat(std::span<uint8_t> block, bool flat);

// A parameter present in the block: its index and its definition's offset
// from the block's start.
struct Param {
  int32_t index;
  size_t offset;
};
// The present parameters in index order (at most 127, and not more than
// the header's count).
std::vector<Param> presentParams(std::span<const uint8_t> block);

int32_t paramType(std::span<const uint8_t> block, const Param &param);
int32_t paramFlags(std::span<const uint8_t> block, const Param &param);

// The interpolation rule of these blocks: out holds a copy of a; the
// fraction is held to 0 ... 1. Sliders, fixed sliders and angles (32-bit
// words) and the two coordinates of a point interpolate with truncation,
// colours byte by byte, float sliders as doubles. Parameters marked not
// animated keep a's value, as does every other type. Arbitrary data is
// handed to `arbitrary` with the definitions' offsets in a and b (and
// whether it is animated), which writes the result into out.
using ArbitraryRule = std::function<void(const Param &inA, size_t offsetInB, bool animated, double fraction)>;
void applyRule(std::span<const uint8_t> a, std::span<const uint8_t> b, std::span<uint8_t> out, double fraction,
               const ArbitraryRule &arbitrary);

}  // namespace luma::specs::lx
