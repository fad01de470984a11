// The tables a keying works from: the start-up tables of luma, chroma and
// 8-bit products (global slots 62, 63, 70), and the tables of one call,
// each 256 entries by a byte: the opacity products, the alpha levels and
// the ramps that turn a key index into how much of the source is drawn.
// Divisions truncate toward zero throughout.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/runtime/lookup_tables.hpp"
#include "lumacore/keys.h"

namespace luma::keys {

struct StartupTables {
  const LumaTables *luma;
  const ChromaTables *chroma;
  const uint8_t *products;  // [a * 256 + b] = a * b / 256
};
// The tables of slots 62, 63 and 70, made when a slot is empty (on the main
// thread); nothing when memory runs out.
std::optional<StartupTables> startupTables();

// Y = table1[R] + table2[G] + table3[B] (at most 254); U and V the same over
// the first and the last three chroma tables.
inline int32_t lumaOf(const LumaTables &t, uint32_t r, uint32_t g, uint32_t b) {
  return t.red[r] + t.green[g] + t.blue[b];
}
inline int32_t chromaU(const ChromaTables &t, uint32_t r, uint32_t g, uint32_t b) {
  return t.weight[0][r] + t.weight[1][g] + t.weight[2][b];
}
inline int32_t chromaV(const ChromaTables &t, uint32_t r, uint32_t g, uint32_t b) {
  return t.weight[3][r] + t.weight[4][g] + t.weight[5][b];
}

// v * o / 255 for bytes v and o.
constexpr uint32_t scaleBy(uint32_t v, uint32_t o) { return v * o / 255; }

// Opacity products P(v) = (v * o / 255, v * (255 - o) / 255).
struct OpacityProducts {
  uint8_t source[256];
  uint8_t dest[256];
};
void buildOpacityProducts(OpacityProducts &p, uint32_t o);

// A ramp over a key index k, for two levels a and b and a top value h:
// falling from h at k <= a to 0 at k >= b when a < b, else rising from 0 at
// k <= b to h at k >= a (so with a = b the entry k = a is h). The entry is
// r; what is kept of the destination is 255 - r.
void buildRamp(uint8_t ramp[256], uint32_t a, uint32_t b, uint32_t h);

// The alpha table of the alpha keys: level e = k * (q + 1) / 65536, or
// reversed e = o - k * o / 255 (o = q / 256), inverse 255 - e.
void buildAlphaLevels(ImposeLevel table[256], uint32_t q, bool reversed);

}  // namespace luma::keys
