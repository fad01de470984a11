/*
 * Interpolates a single value of each kind between two keyframes. Each kind reads a and b with
 * memcpy, blends them in double precision and stores the result. Integer and fixed kinds go
 * through truncated, real kinds through narrowed. A NaN result falls back to a's value.
 */
#include "engine/video/spec_values.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace luma::specs {
namespace {

// memcpy reads values from any alignment.
template <class T>
T load(const uint8_t *p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <class T>
void store(uint8_t *p, T value) {
  std::memcpy(p, &value, sizeof value);
}

// For example, a = 10, b = 20 and fraction 0.25 give 12.5.
double between(double a, double b, double fraction) { return a + (b - a) * fraction; }

// v truncated toward zero and held to T's range; NaN gives the fallback.
template <class T>
T truncated(double v, T fallback) {
  // For example, with int8_t, a = 100, b = 120 and fraction 2 give 140, which is held to 127; -3.7
  // truncates to -3.
  if (std::isnan(v)) return fallback;
  const double t = std::trunc(v);
  if (t <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (t >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(t);
}

template <class T>
void integer(const uint8_t *a, const uint8_t *b, uint8_t *out, double fraction) {
  const T va = load<T>(a);
  // a's value is the fallback when the blend is NaN.
  store<T>(out, truncated<T>(between(va, load<T>(b), fraction), va));
}

template <class T>
void fixed(const uint8_t *a, const uint8_t *b, uint8_t *out, double fraction) {
  // For example, a = 0x10000 (1.0), b = 0x30000 (3.0) and fraction 0.5 give 2.0, which is stored
  // as 131072.
  constexpr double kOne = 65536.0;
  const T va = load<T>(a);
  const double v = between(va / kOne, load<T>(b) / kOne, fraction);
  store<T>(out, truncated<T>(v * kOne, va));
}

// A double beyond a float's range becomes an infinity of its sign, never an
// out-of-range conversion.
template <class T>
T narrowed(double v) {
  // For float, values past its maximum become infinities. For double no finite value passes, and
  // an infinite blend stays infinite.
  constexpr double kMax = std::numeric_limits<T>::max();
  if (v > kMax) return std::numeric_limits<T>::infinity();
  if (v < -kMax) return -std::numeric_limits<T>::infinity();
  return static_cast<T>(v);
}

template <class T>
void real(const uint8_t *a, const uint8_t *b, uint8_t *out, double fraction) {
  const T va = load<T>(a);
  const double v = between(va, load<T>(b), fraction);
  // A NaN blend, for example from infinities of opposite signs, keeps a's value.
  store<T>(out, std::isnan(v) ? va : narrowed<T>(v));
}

}  // namespace

size_t valueWidth(ValueKind kind) {
  switch (kind) {
    case ValueKind::Int8:
    case ValueKind::UInt8:
      return 1;
    case ValueKind::Int16:
    case ValueKind::UInt16:
      return 2;
    case ValueKind::Double:
      return 8;
    // Int32, UInt32, Fixed, UFixed, Float and Color all take 4 bytes.
    default:
      return 4;
  }
}

void interpolateValue(ValueKind kind, const uint8_t *a, const uint8_t *b, uint8_t *out, double fraction) {
  switch (kind) {
    case ValueKind::Int8:
      return integer<int8_t>(a, b, out, fraction);
    case ValueKind::Int16:
      return integer<int16_t>(a, b, out, fraction);
    case ValueKind::Int32:
      return integer<int32_t>(a, b, out, fraction);
    case ValueKind::UInt8:
      return integer<uint8_t>(a, b, out, fraction);
    case ValueKind::UInt16:
      return integer<uint16_t>(a, b, out, fraction);
    case ValueKind::UInt32:
      return integer<uint32_t>(a, b, out, fraction);
    case ValueKind::Fixed:
      return fixed<int32_t>(a, b, out, fraction);
    case ValueKind::UFixed:
      return fixed<uint32_t>(a, b, out, fraction);
    case ValueKind::Double:
      return real<double>(a, b, out, fraction);
    case ValueKind::Float:
      return real<float>(a, b, out, fraction);
    case ValueKind::Color:
      // A colour is four independent unsigned bytes, each blended and truncated on its own.
      for (int i = 0; i < 4; ++i) integer<uint8_t>(a + i, b + i, out + i, fraction);
      return;
  }
}

}  // namespace luma::specs
