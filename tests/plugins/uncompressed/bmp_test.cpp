// BMP stills through the importer's entry: every depth, both row orders,
// run-length coding, the palette, scaling, and frame stores.
#include <gtest/gtest.h>

#include <random>

#include "importer_module.hpp"
#include "media_writer.hpp"

namespace media_test {
namespace {

// The file type handed to every open and info call in this file.
constexpr FourCC kBmp = LUMA_FOURCC('B', 'M', 'P', ' ');

// A picture of palette indices and its stored rows at 1, 4 or 8 bits.
struct Indexed {
  // Sizes in pixels; indices holds width * height entries, row after row.
  int32_t width, height;
  std::vector<uint8_t> indices;  // top row first
};

// Fills width * height indices from a fixed seed, so every run draws the same picture and a
// failure repeats exactly.
Indexed indexedPicture(int32_t width, int32_t height, int bits, uint32_t seed) {
  std::mt19937 random(seed);
  Indexed picture{width, height, {}};
  // The modulo keeps each index inside the palette: at 1 bit it gives 0 or 1, at 4 bits 0 to 15.
  for (int32_t i = 0; i < width * height; ++i) picture.indices.push_back(static_cast<uint8_t>(random() % (1u << bits)));
  return picture;
}

// Packs the indices most significant bits first into rows padded to a multiple of 4 bytes, and
// emits them in file order: the picture's bottom row first unless topDown.
Bytes indexedRows(const Indexed &picture, int bits, bool topDown) {
  Bytes out;
  // Rounds the row's bits up to whole 32-bit words, in bytes. For width 13: 1 bit gives (13 + 31)
  // / 32 * 4 = 4 bytes, 4 bits gives 83 / 32 * 4 = 8, and 8 bits gives 135 / 32 * 4 = 16.
  const size_t stride = (static_cast<size_t>(picture.width) * bits + 31) / 32 * 4;
  for (int32_t row = 0; row < picture.height; ++row) {
    // A bottom-up file stores the picture's last row first, so its first stored row is y = height
    // - 1.
    const int32_t y = topDown ? row : picture.height - 1 - row;
    std::vector<uint8_t> line(stride, 0);
    for (int32_t x = 0; x < picture.width; ++x) {
      // The leftmost pixel of a byte takes the top bits. At 4 bits an even x shifts by 8 - 4 * 1 =
      // 4 (the high nibble) and an odd x by 0; at 1 bit, x % 8 == 0 shifts by 7.
      const int shift = 8 - bits * (x % (8 / bits) + 1);
      // OR works because the line starts zeroed and the pixels sharing a byte never overlap. For
      // example x = 5 at 4 bits lands in byte 20 / 8 = 2.
      line[static_cast<size_t>(x * bits / 8)] |= static_cast<uint8_t>(picture.indices[y * picture.width + x] << shift);
    }
    out.add(line);
  }
  return out;
}

// Gives 1 << bits opaque entries, one for each possible index. Entry 1, for example, is 0xFF000000
// | (0x010203 + 0x102030) = 0xFF112233.
std::vector<uint32_t> palette(int bits) {
  std::vector<uint32_t> entries;
  for (uint32_t i = 0; i < (1u << bits); ++i) entries.push_back(0xFF000000u | (i * 0x010203u + 0x102030u));
  return entries;
}

// The name becomes the test's suffix. bits is the stored depth, and topDown selects a negative
// stored height.
struct BmpCase {
  const char *name;
  int bits;
  bool topDown;
};

// Each test gets its own loaded importer and its own temporary folder.
class BmpFiles : public ::testing::TestWithParam<BmpCase> {
 protected:
  ImporterModule importer{UNCOMPRESSED_MODULE};
  TempFolder folder;

  // Describes and draws the file at its own size.
  Frame draw(const std::filesystem::path &path, int32_t width, int32_t height, int16_t depth) {
    // privateData from this open is the state that info, image and close all take.
    const auto opened = importer.open(path, kBmp);
    EXPECT_EQ(opened.result, 0);
    Zeroed<ImporterFileInfo> info;
    EXPECT_EQ(importer.info(path, kBmp, opened.privateData, *info), 0);
    EXPECT_EQ(+info->width, width);
    EXPECT_EQ(+info->height, height);
    EXPECT_EQ(+info->depth, depth);
    EXPECT_EQ(+info->isStill, 1);
    EXPECT_EQ(+info->noDuration, 1);
    EXPECT_EQ(+info->vidDuration, 150);  // the host's still length is kept
    // The frame matches the file's size, so the draw is never scaled.
    Frame frame(width, height);
    // Draws at time 0 with scale 30 and sample 1, the only instant a still has.
    EXPECT_EQ(importer.image(opened.privateData, nullptr, frame, 0, 30, 1), 0);
    // Closing here is fine because the returned Frame owns its pixels.
    importer.close(opened.privateData);
    return frame;
  }
};

TEST_P(BmpFiles, DrawEveryPixelExactly) {
  const BmpCase &c = GetParam();
  // At 24 bits a 13-pixel row is 39 bytes and is stored padded to 40.
  const int32_t width = 13, height = 7;  // rows padded at every depth
  // A negative stored height marks a top-down file.
  const int32_t storedHeight = c.topDown ? -height : height;
  // Depths above 8 bits carry no palette, so an empty list is passed and the pixels come from
  // dibRows.
  if (c.bits > 8) {
    const Picture picture = pattern(width, height, 7, c.bits == 24);
    const auto path = folder.write("still.bmp", bmpFile(bitmapInfoHeader(width, storedHeight, c.bits, 0, 0), {},
                                                        dibRows(picture, c.bits, c.topDown)));
    // The importer reports 32-bit files as depth 32 and every other depth as 24.
    const Frame frame = draw(path, width, height, c.bits == 32 ? 32 : 24);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) ASSERT_EQ(frame.at(x, y), picture.at(x, y)) << x << "," << y;
    return;
  }
  const Indexed picture = indexedPicture(width, height, c.bits, 11);
  const auto colours = palette(c.bits);
  const auto path = folder.write("still.bmp", bmpFile(bitmapInfoHeader(width, storedHeight, c.bits, 0, 0), colours,
                                                      indexedRows(picture, c.bits, c.topDown)));
  // Indexed files of any depth are described as 24-bit.
  const Frame frame = draw(path, width, height, 24);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      ASSERT_EQ(frame.at(x, y), colours[picture.indices[y * width + x]]) << x << "," << y;
}

// The lambda names each instance after its case, for example b4_top_down.
INSTANTIATE_TEST_SUITE_P(Depths, BmpFiles,
                         ::testing::Values(BmpCase{"b1_bottom_up", 1, false}, BmpCase{"b1_top_down", 1, true},
                                           BmpCase{"b4_bottom_up", 4, false}, BmpCase{"b4_top_down", 4, true},
                                           BmpCase{"b8_bottom_up", 8, false}, BmpCase{"b8_top_down", 8, true},
                                           BmpCase{"b24_bottom_up", 24, false}, BmpCase{"b24_top_down", 24, true},
                                           BmpCase{"b32_bottom_up", 32, false}, BmpCase{"b32_top_down", 32, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Traced in frame rows, with y = 0 at the top: the first codes fill y = 3. The move starts at x =
// 2 on y = 2 and lands at x = 4 on y = 1. The end code leaves y = 0 unwritten.
TEST_F(BmpFiles, RunLengthCodedRows) {
  // 6 x 4, bottom-up: a run, a literal run of odd length (padded), a line
  // end; a move right and up; the picture's end before the top row.
  const auto colours = palette(8);
  Bytes codes;
  // The literal run of 3 is followed by one 0 byte, which keeps the codes on a 16-bit boundary
  // before the 0, 0 line end.
  codes.add({3, 5, 0, 3, 7, 8, 9, 0, 0, 0});  // bottom row: 5 5 5 7 8 9
  codes.add({2, 1, 0, 2, 2, 1});              // row 1: 1 1, moved 2 right and 1 up
  codes.add({2, 6, 0, 1});                    // row 2 from x 4: 6 6, the end
  // Compression 1 is BMP's 8-bit run-length coding; 256 palette entries follow the header.
  const auto path = folder.write("rle.bmp", bmpFile(bitmapInfoHeader(6, 4, 8, 1, 256), colours, codes));
  const Frame frame = draw(path, 6, 4, 24);
  // Pixels that no code reaches come out opaque black.
  const uint32_t black = 0xFF000000u;
  const uint32_t expected[4][6] = {
      {black, black, black, black, black, black},                    // the top row: never reached
      {black, black, black, black, colours[6], colours[6]},          // after the move
      {colours[1], colours[1], black, black, black, black},          // the row the move left
      {colours[5], colours[5], colours[5], colours[7], colours[8], colours[9]}};
  // EXPECT rather than ASSERT, so every wrong pixel is listed.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(frame.at(x, y), expected[y][x]) << x << "," << y;
}

// Nearest neighbour by truncation: source x = x * 5 / w. At w = 10, x = 7 reads column 3; at w =
// 3, x = 2 reads column 10 / 3 = 3.
TEST_F(BmpFiles, OtherSizesAreScaledByNearestNeighbour) {
  const Picture picture = pattern(5, 3, 3, true);
  const auto path = folder.write("small.bmp", bmpFile(bitmapInfoHeader(5, 3, 24, 0, 0), {}, dibRows(picture, 24, false)));
  const auto opened = importer.open(path, kBmp);
  ASSERT_EQ(opened.result, 0);
  // Enlarged in both directions, shrunk in both, and enlarged in width only.
  for (const auto &[w, h] : {std::pair{10, 6}, std::pair{3, 2}, std::pair{7, 3}}) {
    Frame frame(w, h);
    // One open state serves all three draws.
    ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, 0, 30, 1), 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) ASSERT_EQ(frame.at(x, y), picture.at(x * 5 / w, y * 3 / h)) << w << "x" << h;
    // The spare lines beyond the rectangle are untouched.
    EXPECT_EQ(frame.pixels[size_t(w) * h], 0xDEADBEEFu);
  }
  importer.close(opened.privateData);
}

// A file named like one of a numbered sequence (shot0001) is described as a frame store: a 30 per
// second frame rather than a still.
TEST_F(BmpFiles, AFrameStoreFileIsOneFrameOfItsSequence) {
  const Picture picture = pattern(4, 2, 5, true);
  const auto path = folder.write("shot0001.bmp", bmpFile(bitmapInfoHeader(4, 2, 24, 0, 0), {}, dibRows(picture, 24, false)));
  Zeroed<ImporterFileInfo> info;
  // Called with no open state; the importer makes its own and leaves it in info's privateData,
  // which must be closed afterwards.
  ASSERT_EQ(importer.info(path, kBmp, nullptr, *info, true), 0);
  EXPECT_EQ(+info->isFramestore, 1);
  EXPECT_EQ(+info->isStill, 0);
  EXPECT_EQ(+info->noDuration, 0);
  EXPECT_EQ(+info->vidScale, 30);
  EXPECT_EQ(+info->vidDuration, +info->vidSamp);  // one frame: the host counts the files
  // Reads the state back out of the info record's privateData field so it can be closed.
  importer.close(luma::loadField32<Handle>(&*info, offsetof(ImporterFileInfo, privateData)));
}

// 4 x 4 at 24 bits gives 12-byte rows with no padding. The file is bottom-up, so its last 12 bytes
// are row y = 0 and the 5 bytes before them belong to row y = 1.
TEST_F(BmpFiles, ACutFileShowsItsWholeRowsAndBlackForTheRest) {
  const Picture picture = pattern(4, 4, 9, true);
  Bytes file = bmpFile(bitmapInfoHeader(4, 4, 24, 0, 0), {}, dibRows(picture, 24, false));
  file.resize(file.size() - 12 - 5);  // the top row and part of the next are gone
  const Frame frame = draw(folder.write("cut.bmp", file), 4, 4, 24);
  for (int32_t x = 0; x < 4; ++x) {
    EXPECT_EQ(frame.at(x, 0), 0xFF000000u);
    EXPECT_EQ(frame.at(x, 1), 0xFF000000u);
    EXPECT_EQ(frame.at(x, 2), picture.at(x, 2));
    EXPECT_EQ(frame.at(x, 3), picture.at(x, 3));
  }
}

}  // namespace
}  // namespace media_test
