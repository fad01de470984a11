// AVI movies through the importer's entry: 24 and 32 bits in both row
// orders with PCM sound interleaved, every frame's pixels and every sample.
#include <gtest/gtest.h>

#include "importer_module.hpp"
#include "media_writer.hpp"

namespace media_test {
namespace {

// The AVI type, which the importer lists at index 2 of imGetIndFormat.
constexpr FourCC kAvi = LUMA_FOURCC('A', 'V', 'I', 'V');

struct AviCase {
  const char *name;
  int bits;
  bool topDown;
  bool index;  // with 'idx1', else the 'movi' list is walked
};

// Each test loads the importer afresh and gets its own temporary folder, removed when the test
// ends.
class AviFiles : public ::testing::TestWithParam<AviCase> {
 protected:
  ImporterModule importer{UNCOMPRESSED_MODULE};
  TempFolder folder;
};

TEST_P(AviFiles, DeliverEveryFrameAndSample) {
  const AviCase &c = GetParam();
  AviSpec spec;
  // Seven pixels at 24 bits take 21 bytes, so each stored row carries 3 pad bytes; at 32 bits
  // there are none.
  spec.width = 7;  // 24-bit rows padded
  spec.height = 5;
  spec.bits = c.bits;
  spec.topDown = c.topDown;
  spec.index = c.index;
  // The sound is 8 kHz 16-bit stereo, so one stereo frame is 4 bytes, and audDuration counts these
  // frames.
  spec.audioFormat = waveFormat(1, 2, 8000, 16);
  std::vector<Picture> pictures;
  Bytes sound;  // every sample, in order
  for (uint32_t i = 0; i < 4; ++i) {
    // Pictures are opaque only at 24 bits, whose rows hold no alpha. At 32 bits the random alpha
    // must come back unchanged.
    pictures.push_back(pattern(spec.width, spec.height, 100 + i, c.bits == 24));
    spec.frames.push_back(dibRows(pictures.back(), c.bits, c.topDown));
    Bytes chunkSound;  // chunks of 3, 4, 5 and 6 stereo frames
    // Frame i gets 2 * (3 + i) 16-bit values: 6, 8, 10 and 12, that is 12, 16, 20 and 24 bytes.
    // The values 1000 * i + 7 * s + 1 never repeat, so a misplaced sample shows.
    for (uint32_t s = 0; s < 2 * (3 + i); ++s) chunkSound.u16(1000 * i + 7 * s + 1);
    spec.audio.push_back(chunkSound);
    sound.add(chunkSound);
  }
  const auto path = folder.write("movie.avi", aviFile(spec));
  const auto opened = importer.open(path, kAvi);
  ASSERT_EQ(opened.result, 0);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info(path, kAvi, opened.privateData, *info), 0);
  EXPECT_EQ(+info->hasVideo, 1);
  EXPECT_EQ(+info->width, spec.width);
  EXPECT_EQ(+info->height, spec.height);
  EXPECT_EQ(+info->depth, c.bits);
  EXPECT_EQ(+info->vidScale, 30000);  // dwRate
  EXPECT_EQ(+info->vidSamp, 1001);    // dwScale
  // Four frames of 1001 units each in the 30000 time base.
  EXPECT_EQ(+info->vidDuration, 4 * 1001);
  EXPECT_EQ(+info->noDuration, 0);
  EXPECT_EQ(+info->hasAudio, 1);
  EXPECT_EQ(+info->audScale, 8000);
  EXPECT_EQ(+info->audDuration, 3 + 4 + 5 + 6);
  EXPECT_EQ(+info->stereo, 1);
  EXPECT_EQ(+info->sixteenBit, 1);

  // Odd frames are asked for 1000 units into their 1001-unit span, for example frame 1 at 2002 and
  // frame 3 at 4004, still before the next frame begins.
  for (int32_t i = 0; i < 4; ++i) {
    Frame frame(spec.width, spec.height);
    // Any position inside the frame's span shows it.
    ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, i * 1001 + (i % 2) * 1000, 30000, 1001), 0);
    for (int32_t y = 0; y < spec.height; ++y)
      for (int32_t x = 0; x < spec.width; ++x)
        ASSERT_EQ(frame.at(x, y), pictures[i].at(x, y)) << "frame " << i << " at " << x << "," << y;
  }
  Frame past(spec.width, spec.height);
  // 4 * 1001 is where a fifth frame would start, beyond the movie, so the request must fail.
  EXPECT_NE(importer.image(opened.privateData, nullptr, past, 4 * 1001, 30000, 1001), 0);

  std::vector<uint8_t> all(sound.size());
  // A buffer the size of the whole sound, 72 bytes, read from position 0 must return every chunk
  // in order.
  ASSERT_EQ(importer.audio(opened.privateData, nullptr, 0, all), 0);
  EXPECT_EQ(all, sound);
  // Across the chunks' borders, from a position inside a frame.
  std::vector<uint8_t> across(30);
  // The position counts bytes. Since 9 is not a multiple of 4, the read starts inside a sample.
  // Bytes 9 to 38 span the end of the first chunk (0 to 11), all of the second (12 to 27) and part
  // of the third (28 to 47).
  ASSERT_EQ(importer.audio(opened.privateData, nullptr, 9, across), 0);
  EXPECT_EQ(across, std::vector<uint8_t>(sound.begin() + 9, sound.begin() + 39));
  importer.close(opened.privateData);
}

// Each instance is named by its case. The two walked cases make the importer find frames and sound
// without 'idx1'.
INSTANTIATE_TEST_SUITE_P(Layouts, AviFiles,
                         ::testing::Values(AviCase{"b24_bottom_up", 24, false, true},
                                           AviCase{"b24_top_down", 24, true, true},
                                           AviCase{"b32_bottom_up", 32, false, true},
                                           AviCase{"b32_top_down", 32, true, true},
                                           AviCase{"b24_walked", 24, false, false},
                                           AviCase{"b32_walked", 32, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AviFile, AnEmptyChunkRepeatsTheFrameBefore) {
  ImporterModule importer{UNCOMPRESSED_MODULE};
  TempFolder folder;
  AviSpec spec;
  const Picture first = pattern(spec.width, spec.height, 1, true);
  // The second frame's chunk is empty. Position 1001 falls on it and must still yield the first
  // frame's pixels, using the spec's defaults of 4 x 3 pixels, bottom-up.
  spec.frames = {dibRows(first, 24, false), Bytes{}};
  const auto opened = importer.open(folder.write("dropped.avi", aviFile(spec)), kAvi);
  ASSERT_EQ(opened.result, 0);
  Frame frame(spec.width, spec.height);
  ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, 1001, 30000, 1001), 0);
  EXPECT_EQ(frame.at(2, 1), first.at(2, 1));
  importer.close(opened.privateData);
}

TEST(UncompressedImporter, CapabilitiesFormatsAndFilesItCannotRead) {
  ImporterModule importer{UNCOMPRESSED_MODULE};
  ImporterCaps caps{};
  caps.importerKey = LUMA_FOURCC('U', 'N', 'C', 'M');
  ASSERT_EQ(importer.call(imInit, &caps, static_cast<void *>(nullptr)), 0);
  EXPECT_EQ(caps.opensOwnFiles, 1);
  EXPECT_EQ(caps.deferrable, 1);
  EXPECT_EQ(caps.isSynthetic, 0);
  EXPECT_EQ(caps.hasSetup, 0);
  // Index 3 lies past the last format and must still succeed with a zero fileType, which ends the
  // list.
  const FourCC types[] = {LUMA_FOURCC('W', 'A', 'V', 'E'), LUMA_FOURCC('B', 'M', 'P', ' '), kAvi, 0};
  for (int32_t index = 0; index < 4; ++index) {
    ImporterFormatRec format{};
    ASSERT_EQ(importer.call(imGetIndFormat, index, reinterpret_cast<intptr_t>(&format)), 0);
    EXPECT_EQ(+format.fileType, types[index]);
  }
  ImporterFormatRec movie{};
  importer.call(imGetIndFormat, 2, reinterpret_cast<intptr_t>(&movie));
  EXPECT_STREQ(movie.extensions, "avi");
  EXPECT_EQ(movie.extensions[4], '\0');  // the list's closing empty name

  TempFolder folder;
  // Five bytes with no RIFF structure are refused with -2001, and a path that does not exist gives
  // fnfErr.
  EXPECT_EQ(importer.open(folder.write("notes.avi", Bytes{'h', 'e', 'l', 'l', 'o'}), kAvi).result, -2001);
  EXPECT_EQ(importer.open(folder.path() / "gone.avi", kAvi).result, fnfErr);
  // A request without the file's private data.
  Frame frame(4, 3);
  // Without private data, the image request is expected to return -2011.
  EXPECT_EQ(importer.image(nullptr, nullptr, frame, 0, 30, 1), -2011);
}

TEST(AviFile, AQuietFileReadsOnAndReopens) {
  ImporterModule importer{UNCOMPRESSED_MODULE};
  TempFolder folder;
  AviSpec spec;
  const Picture picture = pattern(spec.width, spec.height, 4, true);
  spec.frames = {dibRows(picture, 24, false)};
  const auto path = folder.write("quiet.avi", aviFile(spec));
  const auto opened = importer.open(path, kAvi);
  ASSERT_EQ(opened.result, 0);
  // The slot carries the reference left by the open and an access record built for the same path
  // and type. After imQuietFile, the same private data must still serve image requests.
  ImporterFileSlot slot{};
  slot.fileRef = opened.fileRef;
  slot.access = accessRecord(path, kAvi);
  ASSERT_EQ(importer.call(imQuietFile, reinterpret_cast<intptr_t>(&slot), reinterpret_cast<intptr_t>(opened.privateData)),
            0);
  Frame frame(spec.width, spec.height);
  ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, 0, 30000, 1001), 0);
  EXPECT_EQ(frame.at(3, 2), picture.at(3, 2));
  // Opening again keeps the private data and gives a reference.
  const auto again = importer.open(path, kAvi, opened.privateData);
  ASSERT_EQ(again.result, 0);
  EXPECT_EQ(again.privateData, opened.privateData);
  EXPECT_NE(again.fileRef, -1);
  importer.close(opened.privateData);
}

}  // namespace
}  // namespace media_test
