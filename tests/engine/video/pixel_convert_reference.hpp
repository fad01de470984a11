// Plain byte-by-byte forms of the pixel kernels, written for reading rather
// than speed: the references the vectorised kernels must match byte for
// byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace pixref {

struct Bgra {
  uint8_t b, g, r, a;
};
inline Bgra split(uint32_t p) {
  return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
}
inline uint32_t join(Bgra c) {
  return uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16 | uint32_t(c.a) << 24;
}

inline uint16_t to555(uint8_t r, uint8_t g, uint8_t b) { return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); }
inline uint16_t to555(uint32_t p) {
  const Bgra c = split(p);
  return to555(c.r, c.g, c.b);
}
inline uint32_t from555(uint16_t v) {
  return join({uint8_t((v & 31) * 8), uint8_t(((v >> 5) & 31) * 8), uint8_t(((v >> 10) & 31) * 8), 255});
}
inline uint32_t reversed(uint32_t p) {
  const Bgra c = split(p);
  return join({c.a, c.r, c.g, c.b});
}
inline uint32_t redBlueSwapped(uint32_t p) {
  const Bgra c = split(p);
  return join({c.r, c.g, c.b, c.a});
}
inline uint32_t grey(uint32_t p) {
  const uint8_t a = split(p).a;
  return join({a, a, a, a});
}
// The blend tables: the byte v at level k.
inline uint8_t scaled(uint32_t v, uint32_t k) { return uint8_t((v * k + 127) / 255); }
inline uint32_t blended(uint32_t s, uint32_t d, uint32_t k) {
  const Bgra a = split(s), b = split(d);
  const auto one = [&](uint8_t x, uint8_t y) { return uint8_t(scaled(x, k) + scaled(y, 255 - k)); };
  return join({one(a.b, b.b), one(a.g, b.g), one(a.r, b.r), one(a.a, b.a)});
}

template <typename T>
std::vector<T> randomWords(std::mt19937 &rng, size_t count) {
  std::vector<T> out(count);
  for (T &v : out) v = static_cast<T>(rng());
  return out;
}

}  // namespace pixref
