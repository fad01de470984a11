// Damaged and hostile files, given to the parsers directly: each is refused
// with its own result, or (cut short) read as far as it is whole.
#include <gtest/gtest.h>

#include <functional>

#include "common/import_results.hpp"
#include "media_writer.hpp"
#include "uncompressed/avi_format.hpp"
#include "uncompressed/bmp_format.hpp"
#include "uncompressed/wave_format.hpp"

namespace media_test {
namespace {

using namespace importers;

// Each of these three helpers runs one parser over in-memory bytes and returns only its result
// code, dropping the parsed info.
int32_t wave(const Bytes &file) {
  WaveInfo info;
  return parseWave(SpanSource(file), info);
}
int32_t bmp(const Bytes &file) {
  BmpInfo info;
  return parseBmp(SpanSource(file), info);
}
int32_t avi(const Bytes &file) {
  AviInfo info;
  return parseAvi(SpanSource(file), info);
}

// PCM tag 1, stereo, 44100 Hz, 16 bits, with 64 bytes of samples.
Bytes goodWave() { return waveFile(waveFormat(1, 2, 44100, 16), Bytes(64, 1)); }
// Only the header takes the size; the rows are always those of a 4 x 3 picture.
Bytes goodBmp(int32_t width = 4, int32_t height = 3) {
  return bmpFile(bitmapInfoHeader(width, height, 24, 0, 0), {}, dibRows(pattern(4, 3, 1, true), 24, false));
}
// Three frames at the spec's own width and height, each from a different pattern seed.
AviSpec smallMovie() {
  AviSpec spec;
  for (uint32_t i = 0; i < 3; ++i) spec.frames.push_back(dibRows(pattern(spec.width, spec.height, i, true), 24, false));
  return spec;
}
// Takes the file by value, so each case damages its own copy.
Bytes changed(Bytes file, const std::function<void(Bytes &)> &change) {
  change(file);
  return file;
}
// Returns the offset of the first four-character id, or the file's size when it is absent.
size_t find(const Bytes &file, const char (&id)[5]) {
  return static_cast<size_t>(std::search(file.begin(), file.end(), id, id + 4) - file.begin());
}

// parse is kept as a std::function, so each damaged file is built only when its test runs.
struct DamageCase {
  const char *name;
  std::function<int32_t()> parse;
  int32_t expected;
};

class DamagedFiles : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFiles, AreRefusedWithTheirResult) { EXPECT_EQ(GetParam().parse(), GetParam().expected); }

// Each case builds a valid file, changes one field, and names the result the parser must return
// for it.
std::vector<DamageCase> cases() {
  // Offsets used: RIFF size at 4; block align at 12 inside the 'fmt ' payload; BMP pixel data
  // offset at 10, bits per pixel at 28, compression at 30. For wave_chunk_past_riff the RIFF size
  // is rewritten to match the file, so only the 'data' size overruns.
  return {
      {"wave_not_riff", [] { return wave(changed(goodWave(), [](Bytes &f) { f[0] = 'X'; })); }, kNotThisFormat},
      {"wave_header_cut", [] { return wave(changed(goodWave(), [](Bytes &f) { f.resize(20); })); }, kTruncatedHeader},
      {"wave_chunk_past_riff",
       [] { return wave(changed(goodWave(), [](Bytes &f) { f.put32(find(f, "data") + 4, 0x7FFFFFF0); f.put32(4, uint32_t(f.size() - 8)); })); },
       kChunkPastEnd},
      {"wave_chunk_past_riff_end_before_data",
       [] {
         // A 'junk' chunk whose size field (4 bytes into the chunk) claims 0xFFFFFFF0 bytes runs
         // past the end of the file.
         return wave(waveFile(waveFormat(1, 1, 8000, 8), Bytes(8, 1),
                              changed(chunk("junk", Bytes(4, 0)), [](Bytes &c) { c.put32(4, 0xFFFFFFF0u); })));
       },
       kChunkPastEnd},
      {"wave_no_data", [] { return wave(list("RIFF", "WAVE", chunk("fmt ", waveFormat(1, 1, 8000, 8)))); }, kMissingChunk},
      {"wave_three_channels", [] { return wave(waveFile(waveFormat(1, 3, 8000, 16), Bytes(12, 0))); }, kUnsupportedVariant},
      {"wave_rate_zero", [] { return wave(waveFile(waveFormat(1, 1, 0, 16), Bytes(12, 0))); }, kUnsupportedVariant},
      {"wave_block_mismatch",
       [] { return wave(waveFile(changed(waveFormat(1, 2, 8000, 16), [](Bytes &f) { f[12] = 3; }), Bytes(12, 0))); },
       kUnsupportedVariant},
      {"bmp_header_cut", [] { return bmp(changed(goodBmp(), [](Bytes &f) { f.resize(30); })); }, kTruncatedHeader},
      {"bmp_zero_by_zero", [] { return bmp(goodBmp(0, 0)); }, kBadFrameSize},
      {"bmp_huge", [] { return bmp(goodBmp(100000, 100000)); }, kBadFrameSize},
      {"bmp_negative_width", [] { return bmp(goodBmp(-4, 3)); }, kBadFrameSize},
      {"bmp_pixels_past_end", [] { return bmp(changed(goodBmp(), [](Bytes &f) { f.put32(10, 1u << 30); })); },
       kIndexOutsideFile},
      {"bmp_pixels_inside_header", [] { return bmp(changed(goodBmp(), [](Bytes &f) { f.put32(10, 20); })); },
       kIndexOutsideFile},
      {"bmp_jpeg_inside", [] { return bmp(changed(goodBmp(), [](Bytes &f) { f.put32(30, 4); })); }, kUnsupportedVariant},
      {"bmp_sixteen_bits", [] { return bmp(changed(goodBmp(), [](Bytes &f) { f[28] = 16; })); }, kUnsupportedVariant},
      {"avi_not_avi", [] { return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f[8] = 'W'; })); }, kNotThisFormat},
      {"avi_header_cut", [] { return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f.resize(100); })); },
       kTruncatedHeader},
      {"avi_zero_by_zero",
       [] { AviSpec s = smallMovie(); s.width = 0; s.height = 0; return avi(aviFile(s)); }, kBadFrameSize},
      {"avi_huge_frames",
       [] { AviSpec s = smallMovie(); s.width = 100000; s.height = 100000; return avi(aviFile(s)); }, kBadFrameSize},
      {"avi_negative_frame_count",
       [] { return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f.put32(find(f, "avih") + 8 + 16, 0xFFFFFFFFu); })); },
       kBadCount},
      {"avi_huge_frame_count",
       [] { return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f.put32(find(f, "strh") + 8 + 32, 0x7FFFFFFFu); })); },
       kBadCount},
      {"avi_index_outside_file",
       [] {
         // 'idx1' entries are 16 bytes with the offset in their third field. Skipping 8 header
         // bytes, then 16, then 8 reaches the second entry's offset; the next case patches the
         // first entry at 8 + 8.
         return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f.put32(find(f, "idx1") + 8 + 16 + 8, 0x40000000u); }));
       },
       kIndexOutsideFile},
      {"avi_first_index_entry_outside_file",
       [] { return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f.put32(find(f, "idx1") + 8 + 8, 0x40000000u); })); },
       kIndexOutsideFile},
      {"avi_movi_past_riff",
       [] { return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f.put32(find(f, "movi") - 4, 0x10000000u); })); },
       kChunkPastEnd},
      {"avi_compressed",
       [] { return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f.put32(find(f, "strf") + 8 + 16, 0x47504A4Du); })); },
       kUnsupportedVariant},
      {"avi_rate_zero",
       [] { AviSpec s = smallMovie(); s.rate = 0; return avi(aviFile(s)); }, kUnsupportedVariant},
      {"avi_no_movi",
       [] { return avi(changed(aviFile(smallMovie()), [](Bytes &f) { f[find(f, "movi")] = 'x'; })); }, kMissingChunk},
  };
}

// cases() runs once, when the tests are registered.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFiles, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Each cut file must parse as kImportOk and keep only what survives whole.
TEST(CutFiles, DeliverWhatIsWhole) {
  // A movie cut inside its third frame, its index lost with its end.
  const Bytes whole = aviFile(smallMovie());
  // Cutting 20 bytes before 'idx1' removes the index and the last 20 bytes of the third 44-byte
  // frame chunk.
  Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(find(whole, "idx1") - 20));
  AviInfo movie;
  ASSERT_EQ(parseAvi(SpanSource(cut), movie), kImportOk);
  EXPECT_TRUE(movie.truncated);
  EXPECT_EQ(movie.frames.size(), 2u);

  // Cut inside the third frame's chunk header (chunks of 8 + 36 bytes).
  const size_t third = find(whole, "00db") + 2 * 44;
  ASSERT_EQ(std::string(whole.begin() + static_cast<std::ptrdiff_t>(third),
                        whole.begin() + static_cast<std::ptrdiff_t>(third + 4)),
            "00db");
  // Keeps the id and only one byte of the third chunk's size field.
  Bytes inHeader(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(third + 5));
  ASSERT_EQ(parseAvi(SpanSource(inHeader), movie), kImportOk);
  EXPECT_EQ(movie.frames.size(), 2u);

  // A movie whose 'idx1' is cut: the list is walked instead.
  Bytes lostIndex(whole.begin(), whole.end() - 10);
  ASSERT_EQ(parseAvi(SpanSource(lostIndex), movie), kImportOk);
  EXPECT_EQ(movie.frames.size(), 3u);

  // Sound whose data chunk claims more than the file holds.
  Bytes sound = waveFile(waveFormat(1, 1, 8000, 16), Bytes(10, 2));
  sound.put32(find(sound, "data") + 4, 1000);
  sound.put32(4, 2000);
  WaveInfo wave;
  ASSERT_EQ(parseWave(SpanSource(sound), wave), kImportOk);
  EXPECT_TRUE(wave.truncated);
  EXPECT_EQ(wave.data.frames, 5);
}

}  // namespace
}  // namespace media_test
