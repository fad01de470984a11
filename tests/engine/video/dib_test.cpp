// Device-independent bitmaps: blocks made by CreateDIB, bitmaps decoded at
// every depth, RLE8 clipped to the picture, bitmap resources of a module as
// buffers, and buffers written into bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/dib_decode.hpp"
#include "engine/video/dib_rle8.hpp"
#include "lumacore/pixel_copy.h"
#include "lumacore/resources.h"
#include "pixel_convert_reference.hpp"
#include "ppix_test_support.hpp"

namespace {

using namespace pixtest;
using namespace luma::video;

// A bitmap block: header, colour table, lines.
std::vector<uint8_t> block(int32_t width, int32_t height, uint16_t depth, std::vector<uint32_t> table,
                           std::vector<uint8_t> bits, uint32_t compression = kDibRGB) {
  // Writes the header with colorsUsed set to the table size and leaves imageSize at zero. Then
  // come 4-byte table entries and the line bytes exactly as given, so the padding is up to each
  // test.
  DibHeader h{};
  h.size = kDibHeaderSize;
  h.width = width;
  h.height = height;
  h.planes = 1;
  h.bitCount = depth;
  h.compression = compression;
  h.colorsUsed = static_cast<uint32_t>(table.size());
  std::vector<uint8_t> out(sizeof h + 4 * table.size());
  std::memcpy(out.data(), &h, sizeof h);
  if (!table.empty()) std::memcpy(out.data() + sizeof h, table.data(), 4 * table.size());
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

// Decodes a block; pixels top-down for reading.
std::vector<uint32_t> decode(const std::vector<uint8_t> &b) {
  const auto layout = dib::layoutOf(b);
  // A refused block decodes to an empty vector, which no expected picture equals.
  if (!layout) return {};
  std::vector<uint32_t> stored(static_cast<size_t>(layout->width * layout->height));
  std::vector<uint8_t> scratch;
  // decodePixels fills `stored` bottom line first, whatever order the block keeps (see the
  // negative-height case). Walking it from the last line therefore gives the picture top-down.
  EXPECT_TRUE(dib::decodePixels(b, *layout, stored, scratch));
  std::vector<uint32_t> topDown;
  for (int32_t y = layout->height - 1; y >= 0; --y) {
    topDown.insert(topDown.end(), stored.begin() + y * layout->width, stored.begin() + (y + 1) * layout->width);
  }
  return topDown;
}

TEST(Dib, CreateDibMakesHeaderIndexTableAndRoom) {
  // Depth 4 is made at 8 bits. Five bytes a line, padded to a multiple of 4, is 8, so imageSize is
  // 8 × 3 = 24.
  Ptr p = CreateDIB(5, 3, 4);
  ASSERT_NE(p, nullptr);
  DibHeader h;
  std::memcpy(&h, p, sizeof h);
  EXPECT_EQ(h.size, 40u);
  EXPECT_EQ(h.width, 5);
  EXPECT_EQ(h.height, 3);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.bitCount, 8);  // depths up to 8 are made as 8
  EXPECT_EQ(h.compression, 0u);
  EXPECT_EQ(h.imageSize, 8u * 3);
  // After the 40-byte header comes a table of 256 two-byte indices, entry i holding i.
  for (uint16_t i = 0; i < 256; ++i) {
    uint16_t index;
    std::memcpy(&index, p + 40 + 2 * i, 2);
    ASSERT_EQ(index, i);
  }
  ScDisposePtr(p);
  // At 24 bits, 5 pixels are 15 bytes, padded to 16 per line.
  p = CreateDIB(5, 2, 24);
  std::memcpy(&h, p, sizeof h);
  EXPECT_EQ(h.imageSize, 16u * 2);
  ScDisposePtr(p);
  // Wide lines keep their full length (90,000 bytes do not fit 16 bits).
  p = CreateDIB(30000, 1, 24);
  ASSERT_NE(p, nullptr);
  std::memcpy(&h, p, sizeof h);
  EXPECT_EQ(h.imageSize, 90000u);
  ScDisposePtr(p);
  // Zero width and depth 12 are both refused with nullptr.
  EXPECT_EQ(CreateDIB(0, 2, 24), nullptr);
  EXPECT_EQ(CreateDIB(2, 2, 12), nullptr);
}

TEST(Dib, EveryDepthDecodes) {
  const uint32_t t0 = 0x00302010, t1 = 0x77605040;
  struct Case {
    const char *what;
    std::vector<uint8_t> bitmap;
    std::vector<uint32_t> want;  // top-down
  };
  const Case cases[] = {
      {"1-bit, most significant bit first", block(3, 2, 1, {t0, t1}, {0b01000000, 0, 0, 0, 0b10100000, 0, 0, 0}),
       {t1, t0, t1, t0, t1, t0}},
      {"4-bit, high nibble first", block(3, 1, 4, {t0, t1}, {0x10, 0x10, 0, 0}), {t1, t0, t1}},
      {"8-bit, index past the table gives 0", block(2, 1, 8, {t0, t1}, {1, 9, 0, 0}), {t1, 0}},
      {"16-bit 5-5-5, fourth byte 0", block(2, 1, 16, {}, {0x1F, 0x80, 0x00, 0x7C}), {0x000000F8, 0x00F80000}},
      {"24-bit, fourth byte 0", block(1, 1, 24, {}, {1, 2, 3, 0}), {0x00030201}},
      {"32-bit copied", block(1, 1, 32, {}, {1, 2, 3, 4}), {0x04030201}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode(c.bitmap), c.want);
  }
  // A top-down bitmap (negative height) keeps its first line on top.
  EXPECT_EQ(decode(block(1, -2, 8, {t0, t1}, {0, 0, 0, 0, 1, 0, 0, 0})), (std::vector<uint32_t>{t0, t1}));
}

TEST(Dib, MalformedHeadersAreRefused) {
  struct Case {
    const char *what;
    std::vector<uint8_t> bitmap;
  };
  auto shortHeader = block(2, 2, 8, {0}, {0, 0, 0, 0, 0, 0, 0, 0});
  shortHeader[0] = 12;
  // "lines missing": 2 pixels at 8 bits pad to 4 bytes, so 3 lines need 12 bytes and only 8 are
  // given. Three hundred colours is more than 8 bits can index.
  const Case cases[] = {
      {"header size under 40", shortHeader},
      {"zero width", block(0, 2, 8, {0}, {})},
      {"depth 12", block(2, 2, 12, {}, std::vector<uint8_t>(16))},
      {"RLE8 at 4 bits", block(2, 2, 4, {0}, {0, 1}, kDibRLE8)},
      {"300 colours", block(1, 1, 8, std::vector<uint32_t>(300), {0, 0, 0, 0})},
      {"lines missing", block(2, 3, 8, {0}, {0, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(dib::layoutOf(c.bitmap).has_value());
  }
  // A header alone, and a colour table one byte short.
  const auto withTable = block(2, 2, 8, {0, 0, 0}, {});
  // 40 bytes is the header without its 12-byte table, and 51 is one byte short of 52.
  EXPECT_FALSE(dib::layoutOf(std::span(withTable).first(40)).has_value());
  EXPECT_FALSE(dib::layoutOf(std::span(withTable).first(51)).has_value());
}

TEST(Rle8, RunsLiteralsAndEscapes) {
  // 4 x 3 indices, stored lines first.
  const std::vector<uint8_t> data = {
      2, 7,                // run of two 7s
      0, 3, 1, 2, 3, 0,    // literal 1 2 3, padded to even length
      0, 0,                // end of line (already full)
      0, 2, 1, 1,          // skip right 1, up 1: line 2, x 1
      1, 9,                // one 9
      0, 1,                // end of bitmap
      4, 4};               // never read
  // Prefilling with 0xEE shows which pixels the decoder never wrote.
  std::vector<uint8_t> out(12, 0xEE);
  dib::decodeRle8(data, 4, 3, out);
  const std::vector<uint8_t> want = {7, 7, 1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 9, 0xEE, 0xEE};
  EXPECT_EQ(out, want);
}

TEST(Rle8, EverythingIsClippedToThePicture) {
  struct Case {
    const char *what;
    std::vector<uint8_t> data;
    std::vector<uint8_t> want;  // 3 x 2
  };
  const Case cases[] = {
      {"a run longer than the line does not wrap", {5, 1, 0, 0, 1, 2}, {1, 1, 1, 2, 0, 0}},
      {"a literal longer than the line", {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 1, 6}, {1, 2, 3, 6, 0, 0}},
      {"a skip past the last line ends it", {0, 2, 0, 5, 1, 4, 0, 0, 1, 4}, {0, 0, 0, 0, 0, 0}},
      {"a skip past the line end drops what follows on it", {0, 2, 200, 0, 2, 4, 0, 0, 1, 5}, {0, 0, 0, 5, 0, 0}},
      {"a literal cut off by the data's end", {1, 3, 0, 6, 9, 9}, {3, 9, 9, 0, 0, 0}},
      {"a skip cut off by the data's end", {1, 3, 0, 2, 1}, {3, 0, 0, 0, 0, 0}},
      {"an odd byte at the end", {1, 3, 2}, {3, 0, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case decodes into a zeroed 3 × 2 picture, stored line first, so any byte left at 0 was
    // never written.
    std::vector<uint8_t> out(6, 0);
    dib::decodeRle8(c.data, 3, 2, out);
    EXPECT_EQ(out, c.want);
  }
}

class BitmapResourceTest : public PixTest {
 protected:
  void SetUp() override {
    PixTest::SetUp();
    SetAGlobal(kSlotOpenFileBudget, 100);
    // Opens the test module's resources, which every test in this fixture reads and TearDown
    // closes.
    module_ = OpenResFile(DIB_TEST_MODULE);
    ASSERT_NE(module_, -1);
  }
  void TearDown() override { CloseResFile(module_); }

  // Copies the buffer one line after another, each clipped to the buffer's width.
  static std::vector<uint32_t> pixels(PPix pix) {
    std::vector<uint32_t> out;
    const PixView v = pixView(pix);
    for (int32_t y = 0; y < v.height; ++y) out.insert(out.end(), v.line32(y), v.line32(y) + v.width);
    return out;
  }
  int32_t module_ = 0;
};

TEST_F(BitmapResourceTest, EightBitBitmapBecomesABuffer) {
  PixOwner pix(Bmp2PPix(128, module_, nullptr));
  ASSERT_TRUE(pix);
  const uint32_t t0 = 0x00302010, t1 = 0x77605040, t2 = 0x00FFFFFF;
  EXPECT_EQ(pixels(pix.get()), (std::vector<uint32_t>{t2, t2, t1, t0, t0, t1, t2, 0}));
}

TEST_F(BitmapResourceTest, RleRunsAndSkipsStayInsideTheBuffer) {
  // The run of six covers the bottom line only; the skip past the picture
  // and the runs after it are dropped; the top line keeps index 0.
  PixOwner pix(Bmp2PPix(129, module_, nullptr));
  ASSERT_TRUE(pix);
  const uint32_t red = 0x00FF0000, green = 0x0000FF00;
  EXPECT_EQ(pixels(pix.get()), (std::vector<uint32_t>{red, red, red, red, green, green, green, green}));
}

TEST_F(BitmapResourceTest, ScaledToARectangleMissingAndShortBitmaps) {
  // A rectangle twice the bitmap's size scales it to width 8. One of the same size keeps width 4
  // whatever its origin.
  const LRect twice = rect(0, 0, 8, 4);
  PixOwner big(Bmp2PPix(128, module_, &twice));
  ASSERT_TRUE(big);
  EXPECT_EQ(pixView(big.get()).width, 8);
  EXPECT_EQ(word(big.get(), 0, 0), 0x00FFFFFFu);
  const LRect same = rect(10, 10, 14, 12);
  PixOwner kept(Bmp2PPix(128, module_, &same));
  ASSERT_TRUE(kept);
  EXPECT_EQ(pixView(kept.get()).width, 4);

  EXPECT_EQ(Bmp2PPix(127, module_, nullptr), nullptr);
  // Resource 127 is absent. Resource 130 has too few bytes for its lines, so it is refused like a
  // malformed block.
  EXPECT_EQ(Bmp2PPix(130, module_, nullptr), nullptr);  // lines missing
}

class PixToDibTest : public PixTest {};

TEST_F(PixToDibTest, TrueColourDepthsAndLineOrder) {
  PixOwner pix = newPix(3, 2);
  const uint32_t top[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, bottom[3] = {0x80FFFFFF, 0, 0x12345678};
  for (int x = 0; x < 3; ++x) {
    pixView(pix.get()).line32(0)[x] = top[x];
    pixView(pix.get()).line32(1)[x] = bottom[x];
  }
  for (int32_t depth : {16, 24, 32}) {
    SCOPED_TRACE(depth);
    Ptr p = CreateDIB(3, 2, depth);
    auto *h = reinterpret_cast<DibHeader *>(p);
    ASSERT_EQ(PPixToDib(pix.get(), h, nullptr), 0);
    const uint8_t *bits = reinterpret_cast<uint8_t *>(p) + 40;
    // Line length padded to 4 bytes: 6 → 8 at 16 bits, 9 → 12 at 24, and 12 at 32.
    const size_t row = (3 * depth / 8 + 3) / 4 * 4;
    for (int x = 0; x < 3; ++x) {
      // The first stored line is the bottom one.
      if (depth == 16) {
        uint16_t v;
        std::memcpy(&v, bits + 2 * x, 2);
        EXPECT_EQ(v, pixref::to555(bottom[x]));
        std::memcpy(&v, bits + row + 2 * x, 2);
        EXPECT_EQ(v, pixref::to555(top[x]));
      } else {
        // Only three bytes of each top pixel are compared. The bottom pixel is compared over depth
        // / 8 bytes, so at 32 bits its alpha must come through too.
        EXPECT_EQ(std::memcmp(bits + row + x * depth / 8, &top[x], 3), 0);
        EXPECT_EQ(std::memcmp(bits + x * depth / 8, &bottom[x], depth / 8), 0);
      }
    }
    ScDisposePtr(p);
  }
  Ptr wrongSize = CreateDIB(2, 2, 32);
  // A 2 × 2 bitmap cannot take a 3 × 2 buffer, so PPixToDib returns -50.
  EXPECT_EQ(PPixToDib(pix.get(), reinterpret_cast<DibHeader *>(wrongSize), nullptr), -50);
  ScDisposePtr(wrongSize);
}

TEST_F(PixToDibTest, EightBitsWithAGivenPaletteOrTheHistogramsOwn) {
  PixOwner pix = newPix(4, 1);
  const uint32_t colours[4] = {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF};  // red, red, blue, blue
  for (int x = 0; x < 4; ++x) pixView(pix.get()).line32(0)[x] = colours[x];
  // An 8-bit bitmap with a colour table of 256 entries.
  std::vector<uint8_t> b = block(4, 1, 8, std::vector<uint32_t>(256, 0xDEADBEEF), std::vector<uint8_t>(4, 0xEE));
  auto *h = reinterpret_cast<DibHeader *>(b.data());

  LumaPalette given{};
  given.version = 0x300;
  given.count = 3;
  given.entries[0] = {0, 0, 0, 0};
  given.entries[1] = {0, 0, 250, 0};  // blue
  given.entries[2] = {250, 0, 0, 0};  // red
  ASSERT_EQ(PPixToDib(pix.get(), h, &given), 0);
  // The line bytes start after the 40-byte header and 256 × 4 bytes of table.
  const uint8_t *bits = b.data() + 40 + 1024;
  // Red matches palette entry 2 and blue matches entry 1.
  EXPECT_EQ(std::vector<uint8_t>(bits, bits + 4), (std::vector<uint8_t>{2, 2, 1, 1}));
  DibColor entry;
  std::memcpy(&entry, b.data() + 40 + 4 * 2, 4);
  EXPECT_EQ(entry.red, 250);
  std::memcpy(&entry, b.data() + 40 + 4 * 3, 4);  // past the palette: black
  EXPECT_EQ(entry.red + entry.green + entry.blue, 0);

  // Without a palette, the colours come from the buffer's own histogram and are written into the
  // same table.
  ASSERT_EQ(PPixToDib(pix.get(), h, nullptr), 0);
  // Two boxes, equal in count; each index names its own colour. A channel
  // of cell value v comes out as (v N + N / 2) * 255 / N >> 5: 251 for 31,
  // 3 for 0.
  for (int x = 0; x < 4; ++x) {
    std::memcpy(&entry, b.data() + 40 + 4 * bits[x], 4);
    const bool red = x < 2;
    EXPECT_EQ(entry.red, red ? 251 : 3) << x;
    EXPECT_EQ(entry.blue, red ? 3 : 251) << x;
  }
  // Red and blue land in different boxes, so they get different indices.
  EXPECT_NE(bits[0], bits[2]);
}

}  // namespace
