// Palette lookups and colour-table conversions.
#include <algorithm>
#include <limits>

#include "engine/video/palette.hpp"

using namespace luma::video::palette;

extern "C" {

void MakePalLookup(uint8_t *lookup, const LumaPalette *palette) {
  if (lookup == nullptr || palette == nullptr) return;
  const int count = std::min<int>(palette->count, 256);
  for (uint32_t cell = 0; cell < kCells; ++cell) {
    // The cell's colour, and the entry nearest to it by squared distance;
    // the lowest index wins a tie.
    const int r = static_cast<int>(cell >> 10) * 8, g = static_cast<int>((cell >> 5) & 31) * 8,
              b = static_cast<int>(cell & 31) * 8;
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
      const PaletteEntry &e = palette->entries[i];
      const int dr = r - e.red, dg = g - e.green, db = b - e.blue;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    lookup[cell] = static_cast<uint8_t>(best);
  }
}

void PalToRGB(const PaletteEntry *entries, DibColor *table, int32_t count) {
  if (entries == nullptr || table == nullptr) return;
  for (int32_t i = 0; i < count; ++i) table[i] = {entries[i].blue, entries[i].green, entries[i].red, 0};
}

void PalToRGBQuad(const LumaPalette *palette, DibColor *table, int32_t first) {
  if (palette == nullptr || table == nullptr || first < 0 || first > 255) return;
  // All 256 entries, those past the palette's own black.
  PaletteEntry work[256] = {};
  std::copy_n(palette->entries, std::min<int>(palette->count, 256), work);
  PalToRGB(work + first, table, 256 - first);
}

}  // extern "C"
