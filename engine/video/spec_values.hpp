// One parameter value between two keyframes: v = a + (b - a) x fraction,
// computed in double precision. Integers are truncated toward zero, 16.16
// fixed values are interpolated as real numbers and stored x 65536
// truncated, colours byte by byte. Results are held to the type's range and
// a result that is no number keeps a's value, so a fraction outside 0 ... 1
// (the exported call takes any) never converts out of range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace luma::specs {

enum class ValueKind : uint8_t { Int8, Int16, Int32, UInt8, UInt16, UInt32, Fixed, UFixed, Double, Float, Color };

// Bytes one value of the kind takes.
size_t valueWidth(ValueKind kind);

// Writes the value between the ones at a and b (each valueWidth bytes, any
// alignment) to out.
void interpolateValue(ValueKind kind, const uint8_t *a, const uint8_t *b, uint8_t *out, double fraction);

}  // namespace luma::specs
