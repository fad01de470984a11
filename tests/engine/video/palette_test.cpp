// Palette reduction: histograms, the box-splitting palette, nearest-colour
// lookups and 8-bit bitmaps made through them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "engine/video/palette.hpp"
#include "lumacore/memory.h"
#include "lumacore/pixel_copy.h"
#include "pixel_convert_reference.hpp"
#include "ppix_test_support.hpp"

namespace {

using namespace pixtest;
using namespace luma::video;

std::vector<uint8_t> bitmap(int32_t width, int32_t height, uint16_t depth, std::vector<uint32_t> table,
                            std::vector<uint8_t> bits) {
  DibHeader h{};
  h.size = 40;
  h.width = width;
  h.height = height;
  h.planes = 1;
  h.bitCount = depth;
  h.colorsUsed = static_cast<uint32_t>(table.size());
  std::vector<uint8_t> out(40 + 4 * table.size());
  std::memcpy(out.data(), &h, 40);
  if (!table.empty()) std::memcpy(out.data() + 40, table.data(), 4 * table.size());
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}
const DibHeader *header(const std::vector<uint8_t> &b) { return reinterpret_cast<const DibHeader *>(b.data()); }

struct Histogram {
  Histogram() : counts(InitHistogram(nullptr)) {}
  ~Histogram() { FreeHistogram(counts); }
  uint32_t *counts;
};

class PaletteTest : public PixTest {};

TEST_F(PaletteTest, HistogramCountsCellsOfEveryDepthInsideTheRectangle) {
  Histogram h;
  ASSERT_NE(h.counts, nullptr);
  // 24-bit, 2 x 2, lines padded to 8 bytes; the top line is stored second.
  const auto rgb = bitmap(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, /* top */ 255, 0, 0, 255, 0, 0, 0, 0});
  ASSERT_EQ(DibHistogram(header(rgb), nullptr, 0, 0, -1, -1, h.counts), 1);
  EXPECT_EQ(h.counts[31 << 10], 1u);  // red
  EXPECT_EQ(h.counts[31 << 5], 1u);   // green
  EXPECT_EQ(h.counts[31], 2u);        // blue, twice
  // Only the top-right pixel; a rectangle partly outside is clipped.
  InitHistogram(h.counts);
  ASSERT_EQ(DibHistogram(header(rgb), nullptr, 1, 0, 5, 1, h.counts), 1);
  EXPECT_EQ(h.counts[31], 1u);
  EXPECT_EQ(h.counts[31 << 10], 0u);

  // 8-bit pixels through their table; an index past it counts as black.
  InitHistogram(h.counts);
  const auto indexed = bitmap(3, 1, 8, {0x00FF0000}, {0, 0, 7, 0});
  DibHistogram(header(indexed), nullptr, 0, 0, -1, -1, h.counts);
  EXPECT_EQ(h.counts[31 << 10], 2u);
  EXPECT_EQ(h.counts[0], 1u);
  // 16-bit pixels count by their 15 bits; a full count stays full.
  InitHistogram(h.counts);
  h.counts[0x1234] = 0xFFFFFFFF;
  const auto wide = bitmap(2, 1, 16, {}, {0x34, 0x92, 0x34, 0x12});
  DibHistogram(header(wide), nullptr, 0, 0, -1, -1, h.counts);
  EXPECT_EQ(h.counts[0x1234], 0xFFFFFFFFu);
  EXPECT_EQ(DibHistogram(nullptr, nullptr, 0, 0, -1, -1, h.counts), 0);
  EXPECT_EQ(DibHistogram(header(wide), nullptr, 0, 0, -1, -1, nullptr), 0);
}

TEST_F(PaletteTest, FewColoursComeBackExactlyOrderedByCount) {
  Histogram h;
  // Three cells: all counts are halved until the largest is below 65,536
  // (three times), then each cell gets its own box, ordered by count.
  h.counts[rows::cellOf(255, 0, 0)] = 5000;
  h.counts[rows::cellOf(0, 255, 0)] = 300000;
  h.counts[rows::cellOf(0, 0, 255)] = 48;
  std::vector<uint8_t> lookup(32768, 0xEE);
  LumaPalette *p = HistogramPalette(h.counts, lookup.data(), 236);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->count, 3);
  EXPECT_EQ(p->version, 0x300);
  // A channel of cell value v: (v N + N / 2) * 255 / N >> 5, which is 251
  // for 31 (N even) and 3 for 0.
  const PaletteEntry want[3] = {{3, 251, 3, 0}, {251, 3, 3, 0}, {3, 3, 251, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p->entries[i].red, want[i].red) << i;
    EXPECT_EQ(p->entries[i].green, want[i].green) << i;
    EXPECT_EQ(p->entries[i].blue, want[i].blue) << i;
  }
  EXPECT_EQ(h.counts[rows::cellOf(0, 255, 0)], 300000u >> 3);
  EXPECT_EQ(h.counts[rows::cellOf(255, 0, 0)], 625u);
  // Every cell is in a box.
  for (uint8_t index : lookup) ASSERT_LT(index, 3);
  EXPECT_EQ(lookup[rows::cellOf(0, 255, 0)], 0);
  EXPECT_EQ(lookup[rows::cellOf(255, 0, 0)], 1);
  EXPECT_EQ(lookup[rows::cellOf(0, 0, 255)], 2);
  ScDisposePtr(reinterpret_cast<Ptr>(p));
}

TEST_F(PaletteTest, MoreThan236ColoursAddTheSystemColours) {
  Histogram h;
  h.counts[rows::cellOf(100, 100, 100)] = 10;
  LumaPalette *p = HistogramPalette(h.counts, nullptr, 256);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 256);
  EXPECT_EQ(p->entries[0].red, 0);
  EXPECT_EQ(p->entries[9].blue, 240);   // the last of the first ten
  EXPECT_EQ(p->entries[10].red, 99);    // the one box: (12 * 10 + 5) * 255 / 10 >> 5
  EXPECT_EQ(p->entries[11].red + p->entries[245].green, 0);
  EXPECT_EQ(p->entries[246].green, 251);
  EXPECT_EQ(p->entries[255].blue, 255);
  ScDisposePtr(reinterpret_cast<Ptr>(p));
}

TEST_F(PaletteTest, ManyColoursUseEveryBoxAndSplitByVariance) {
  // A gradient over red and blue: all 236 boxes are used, each cell maps to
  // a box whose colour is near the cell.
  Histogram h;
  for (uint32_t r = 0; r < 32; ++r)
    for (uint32_t b = 0; b < 32; ++b) h.counts[r << 10 | b] = 1 + r + b;
  std::vector<uint8_t> lookup(32768);
  LumaPalette *p = HistogramPalette(h.counts, lookup.data(), 236);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 236);
  std::set<uint8_t> used;
  for (uint32_t r = 0; r < 32; ++r) {
    for (uint32_t b = 0; b < 32; ++b) {
      const PaletteEntry &e = p->entries[lookup[r << 10 | b]];
      used.insert(lookup[r << 10 | b]);
      EXPECT_LE(std::abs(int(e.red) - int(r * 8)), 48) << r << "," << b;
      EXPECT_LE(std::abs(int(e.blue) - int(b * 8)), 48) << r << "," << b;
    }
  }
  EXPECT_EQ(used.size(), 236u);
  ScDisposePtr(reinterpret_cast<Ptr>(p));
}

TEST_F(PaletteTest, LookupTakesTheNearestEntryAndTheLowestOnATie) {
  LumaPalette p{};
  p.count = 3;
  p.entries[0] = {0, 0, 0, 0};
  p.entries[1] = {16, 0, 0, 0};
  p.entries[2] = {16, 0, 0, 0};  // the same colour again: never chosen
  std::vector<uint8_t> lookup(32768, 0xEE);
  MakePalLookup(lookup.data(), &p);
  EXPECT_EQ(lookup[rows::cellOf(0, 0, 0)], 0);
  EXPECT_EQ(lookup[rows::cellOf(8, 0, 0)], 0);  // 8 from both: the lower index
  EXPECT_EQ(lookup[rows::cellOf(16, 0, 0)], 1);
  EXPECT_EQ(lookup[rows::cellOf(255, 255, 255)], 1);
  for (uint8_t index : lookup) ASSERT_NE(index, 2);
}

TEST_F(PaletteTest, DibReduceMakesAnEightBitBitmap) {
  // 24-bit 3 x 2 (lines of 12 bytes): red, green, blue over white, black, red.
  const auto src = bitmap(3, 2, 24, {},
                          {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0,  // bottom line
                           0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0});  // top line
  LumaPalette p{};
  p.version = 0x300;
  p.count = 4;
  p.entries[0] = {255, 0, 0, 0};
  p.entries[1] = {0, 255, 0, 0};
  p.entries[2] = {0, 0, 255, 0};
  p.entries[3] = {255, 255, 255, 0};
  std::vector<uint8_t> lookup(32768);
  MakePalLookup(lookup.data(), &p);
  Ptr out = DibReduce(header(src), nullptr, &p, lookup.data());
  ASSERT_NE(out, nullptr);
  DibHeader h;
  std::memcpy(&h, out, 40);
  EXPECT_EQ(h.bitCount, 8);
  EXPECT_EQ(h.height, 2);
  EXPECT_EQ(h.colorsUsed, 4u);
  EXPECT_EQ(h.imageSize, 8u);  // 3 rounded up to 4, two lines
  DibColor c;
  std::memcpy(&c, out + 40 + 4 * 3, 4);
  EXPECT_EQ(c.red + c.green + c.blue, 3 * 255);
  const uint8_t *bits = reinterpret_cast<uint8_t *>(out) + 40 + 16;
  const uint8_t want[8] = {3, 0, 0, 0, 0, 1, 2, 0};
  EXPECT_EQ(std::memcmp(bits, want, 3), 0);
  EXPECT_EQ(std::memcmp(bits + 4, want + 4, 3), 0);
  ScDisposePtr(out);
}

TEST_F(PaletteTest, ColourTablesFromPalettes) {
  LumaPalette p{};
  p.count = 2;
  p.entries[0] = {1, 2, 3, 9};
  p.entries[1] = {4, 5, 6, 9};
  DibColor table[256];
  std::memset(table, 0xEE, sizeof table);
  PalToRGBQuad(&p, table, 1);
  EXPECT_EQ(table[0].red, 4);
  EXPECT_EQ(table[0].blue, 6);
  EXPECT_EQ(table[0].reserved, 0);
  EXPECT_EQ(table[1].red + table[1].green + table[1].blue, 0);  // past the palette
  EXPECT_EQ(table[254].red, 0);
  EXPECT_EQ(table[255].red, 0xEE);  // 255 entries from index 1
}

}  // namespace
