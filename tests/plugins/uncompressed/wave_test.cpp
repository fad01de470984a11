// WAVE files through the importer's entry: every sample format, delivered
// exactly as the file's own format (8 and 16 bits) or converted to 16 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/import_results.hpp"
#include "importer_module.hpp"
#include "media_writer.hpp"

namespace media_test {
namespace {

constexpr FourCC kWave = LUMA_FOURCC('W', 'A', 'V', 'E');

std::vector<uint8_t> le16(const std::vector<int16_t> &samples) {
  Bytes out;
  for (const int16_t s : samples) out.u16(static_cast<uint16_t>(s));
  return out;
}

struct WaveCase {
  const char *name;
  uint16_t tag;
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
  bool extensible;
  std::vector<uint8_t> stored;     // the file's samples
  std::vector<uint8_t> delivered;  // what the host receives
};

Bytes s24(const std::vector<int32_t> &samples) {
  Bytes out;
  for (const int32_t s : samples) out.u8(s).u8(s >> 8).u8(s >> 16);
  return out;
}
Bytes s32(const std::vector<int32_t> &samples) {
  Bytes out;
  for (const int32_t s : samples) out.u32(static_cast<uint32_t>(s));
  return out;
}
Bytes f32(const std::vector<float> &samples) {
  Bytes out;
  for (const float s : samples) {
    uint32_t bits;
    std::memcpy(&bits, &s, 4);
    out.u32(bits);
  }
  return out;
}

std::vector<WaveCase> cases() {
  const std::vector<uint8_t> eightBit = {0, 1, 127, 128, 129, 255, 64};
  const std::vector<int16_t> sixteen = {0, 1, -1, 32767, -32768, 1234, -4321, 77};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"u8_mono_11025", 1, 1, 11025, 8, false, eightBit, eightBit},
      {"u8_stereo_22050", 1, 2, 22050, 8, false, {0, 255, 128, 128, 10, 20}, {0, 255, 128, 128, 10, 20}},
      {"s16_mono_8000", 1, 1, 8000, 16, false, le16(sixteen), le16(sixteen)},
      {"s16_stereo_44100", 1, 2, 44100, 16, false, le16(sixteen), le16(sixteen)},
      {"s16_stereo_extensible", 1, 2, 48000, 16, true, le16(sixteen), le16(sixteen)},
      // (s + 128) >> 8, clipped: halves round up, the top clips.
      {"s24_mono", 1, 1, 96000, 24, false, s24({0, 127, 128, -128, -129, 0x7FFFFF, -0x800000, 0x123456}),
       le16({0, 0, 1, 0, -1, 32767, -32768, 0x1234})},
      {"s24_stereo_extensible", 1, 2, 96000, 24, true, s24({0x7FFF80, 0x7FFF7F, -0x7FFF81, 256}),
       le16({32767, 32767, -32768, 1})},
      // (s + 32768) >> 16, clipped.
      {"s32_stereo", 1, 2, 192000, 32, false, s32({0, 32767, 32768, -32768, -32769, 0x7FFFFFFF, INT32_MIN, 0x12345678}),
       le16({0, 0, 1, 0, -1, 32767, -32768, 0x1234})},
      // x * 32768 rounded to nearest (halves away from zero), clipped; NaN 0.
      {"f32_mono", 3, 1, 44100, 32, false,
       f32({0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -2.0f, 1.5f / 32768, -1.5f / 32768, 0.25f / 32768, nan}),
       le16({0, 16384, -16384, 32767, -32768, 32767, -32768, 2, -2, 0, 0})},
      {"f32_stereo_extensible", 3, 2, 48000, 32, true, f32({0.75f, -0.75f, 0.0001f, -0.0001f}),
       le16({24576, -24576, 3, -3})},
  };
}

class WaveFiles : public ::testing::TestWithParam<WaveCase> {
 protected:
  ImporterModule importer{UNCOMPRESSED_MODULE};
  TempFolder folder;
};

TEST_P(WaveFiles, DeliverEverySampleExactly) {
  const WaveCase &c = GetParam();
  // An odd unknown chunk before the data: skipped, with its pad byte.
  const auto path = folder.write("sound.wav", waveFile(waveFormat(c.tag, c.channels, c.rate, c.bits, c.extensible),
                                                       c.stored, chunk("junk", {1, 2, 3})));
  const auto opened = importer.open(path, kWave);
  ASSERT_EQ(opened.result, 0);
  EXPECT_NE(opened.fileRef, -1);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info(path, kWave, opened.privateData, *info), 0);
  const bool sixteen = c.bits != 8;
  const size_t frameBytes = (sixteen ? 2u : 1u) * c.channels;
  EXPECT_EQ(+info->hasAudio, 1);
  EXPECT_EQ(+info->hasVideo, 0);
  EXPECT_EQ(+info->audScale, static_cast<int32_t>(c.rate));
  EXPECT_EQ(+info->audSamp, 1);
  EXPECT_EQ(+info->audDuration, static_cast<int32_t>(c.delivered.size() / frameBytes));
  EXPECT_EQ(+info->stereo, c.channels == 2);
  EXPECT_EQ(+info->sixteenBit, sixteen);

  std::vector<uint8_t> all(c.delivered.size());
  ASSERT_EQ(importer.audio(opened.privateData, nullptr, 0, all), 0);
  EXPECT_EQ(all, c.delivered);

  // From the middle of a frame to past the end: the rest is silence.
  std::vector<uint8_t> tail(c.delivered.size() + 3);
  ASSERT_EQ(importer.audio(opened.privateData, nullptr, 1, tail), 0);
  std::vector<uint8_t> expected(c.delivered.begin() + 1, c.delivered.end());
  expected.resize(tail.size(), sixteen ? 0 : 128);
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(importer.close(opened.privateData), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, WaveFiles, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WaveFile, ChunksAroundTheDataAndACutFile) {
  ImporterModule importer{UNCOMPRESSED_MODULE};
  TempFolder folder;
  // 8-bit mono with an odd data length: the pad byte is no sample; a
  // 'LIST' after the data is passed over; 'fmt ' may follow the data.
  Bytes content;
  content.tag("WAVE").add(chunk("data", {10, 20, 30})).add(list("LIST", "INFO", chunk("ISFT", {'x', 0})));
  content.add(chunk("fmt ", waveFormat(1, 1, 8000, 8)));
  Bytes file;
  file.tag("RIFF").u32(static_cast<uint32_t>(content.size())).add(content);
  const auto path = folder.write("odd.wav", file);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info(path, kWave, nullptr, *info), 0);
  EXPECT_EQ(+info->audDuration, 3);
  const Handle state = luma::loadField32<Handle>(&*info, offsetof(ImporterFileInfo, privateData));
  ASSERT_NE(state, nullptr);
  std::vector<uint8_t> out(4);
  ASSERT_EQ(importer.audio(state, nullptr, 0, out), 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{10, 20, 30, 128}));
  importer.close(state);

  // A 16-bit stereo file cut inside its data delivers its whole frames.
  Bytes cut = waveFile(waveFormat(1, 2, 44100, 16), le16({1, 2, 3, 4, 5, 6}));
  cut.resize(cut.size() - 3);
  const auto cutPath = folder.write("cut.wav", cut);
  ASSERT_EQ(importer.info(cutPath, kWave, nullptr, *info), 0);
  EXPECT_EQ(+info->audDuration, 2);
  importer.close(luma::loadField32<Handle>(&*info, offsetof(ImporterFileInfo, privateData)));
}

}  // namespace
}  // namespace media_test
