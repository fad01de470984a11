/*
 * startupTables reads the luma, chroma and product tables from their global slots and builds them
 * once when any is absent. The build functions fill the 256-entry tables a single keying call
 * needs.
 */
#include "engine/video/key_tables.hpp"

#include "lumacore/globals.h"

namespace luma::keys {

std::optional<StartupTables> startupTables() {
  auto read = [] {
    return StartupTables{reinterpret_cast<const LumaTables *>(GetAGlobal(kSlotLumaTables)),
                         reinterpret_cast<const ChromaTables *>(GetAGlobal(kSlotChromaTables)),
                         reinterpret_cast<const uint8_t *>(GetAGlobal(kSlotProductTable))};
  };
  StartupTables tables = read();
  // Even one missing slot frees and rebuilds all three, so the set stays consistent.
  if (!tables.luma || !tables.chroma || !tables.products) {
    // Only the engine's own start-up is left out by callers that key
    // without it (tests, tools): make what it would have made.
    freeLookupTables();
    buildLookupTables();
    tables = read();
  }
  // Still missing after a rebuild means building failed.
  if (!tables.luma || !tables.chroma || !tables.products) return std::nullopt;
  return tables;
}

void buildOpacityProducts(OpacityProducts &p, uint32_t o) {
  for (uint32_t v = 0; v < 256; ++v) {
    // For example o = 128 gives source[255] = 128 and dest[255] = 127.
    p.source[v] = static_cast<uint8_t>(scaleBy(v, o));
    p.dest[v] = static_cast<uint8_t>(scaleBy(v, 255 - o));
  }
}

void buildRamp(uint8_t ramp[256], uint32_t a, uint32_t b, uint32_t h) {
  for (uint32_t k = 0; k < 256; ++k) {
    uint32_t r;
    if (a < b)
      r = k <= a ? h : k >= b ? 0 : h - h * (k - a) / (b - a);
    else
      r = k >= a ? h : k <= b ? 0 : h * (k - b) / (a - b);
    ramp[k] = static_cast<uint8_t>(r);
  }
}

void buildAlphaLevels(ImposeLevel table[256], uint32_t q, bool reversed) {
  const uint32_t o = q >> 8;
  for (uint32_t k = 0; k < 256; ++k) {
    // With q = 65535, k = 255 gives e = 255. Reversed with o = 255, k = 0 gives 255 and k = 255
    // gives 0.
    const uint32_t e = reversed ? o - scaleBy(k, o) : k * (q + 1) / 65536;
    table[k] = {static_cast<uint8_t>(e), static_cast<uint8_t>(255 - e)};
  }
}

}  // namespace luma::keys
