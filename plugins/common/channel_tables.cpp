/*
 * Applies the three channel tables. mapRow rewrites one row. mapPicture checks that the two
 * pictures match and hands row bands to the worker threads.
 */
#include "common/channel_tables.hpp"

#include "common/picture_rows.hpp"
#include "lumacore/worker_bands.hpp"

namespace plugins {

void mapRow(const uint32_t *source, uint32_t *destination, int32_t width, const ChannelTables &tables) {
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t p = source[x];
    // Blue sits in the low byte and alpha in the top. 0x80102030 becomes alpha 0x80 with
    // red[0x10], green[0x20] and blue[0x30].
    destination[x] = (p & 0xFF000000u) | uint32_t{tables.red[(p >> 16) & 0xFF]} << 16 |
                     uint32_t{tables.green[(p >> 8) & 0xFF]} << 8 | tables.blue[p & 0xFF];
  }
}

bool mapPicture(PPix source, PPix destination, const ChannelTables &tables) {
  const PictureRows in(source), out(destination);
  if (out.width() == 0 || !in.sameSizeAs(out)) return false;
  lumacore::forEachBand(out.height(), out.width(), [&](int32_t, int32_t first, int32_t end) {
    // Each band maps its own rows first up to end - 1, so bands write disjoint rows.
    for (int32_t y = end - 1; y >= first; --y) mapRow(in.row(y), out.row(y), out.width(), tables);
  });
  return true;
}

}  // namespace plugins
