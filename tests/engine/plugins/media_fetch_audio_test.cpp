// GetAudioSec, GetClipAudioSec and GetAudio through our uncompressed
// importer, the scriptable test importer ('TIMA') and media-access module
// ('TIMD'): rates, preroll, peaks, the audio-second cache, and what cannot
// be fetched.
#include <gmock/gmock.h>

#include <climits>
#include <cmath>

#include "engine/timeline/clip_table.hpp"
#include "lumacore/audio_samples.h"
#include "lumacore/clips.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/media_fetch.h"
#include "lumacore/plugin_discovery.h"
#include "media_fetch_support.hpp"

namespace fetchtest {
namespace {

using importertest::kKeyA;
using importertest::kKeyD;
using media_test::waveFile;
using media_test::waveFormat;
using ::testing::ElementsAre;

constexpr int16_t kStereo16 = kAudioStereo | kAudio16Bit;

// 16-bit stereo frames whose left sample is the frame number (held to 15
// bits) and whose right sample is its negative.
std::vector<uint8_t> ramp(int32_t frames) {
  media_test::Bytes bytes;
  for (int32_t n = 0; n < frames; ++n) bytes.u16(static_cast<uint16_t>(n & 0x7FFF)).u16(static_cast<uint16_t>(-(n & 0x7FFF)));
  return bytes;
}

class Sound : public FetchHost {
 protected:
  // Discovery of our importers and the test ones; the test importer's and
  // the media-access module's files get 44.1 kHz 16-bit stereo sound.
  void SetUp() override {
    FetchHost::SetUp();
    discover();
  }
  int16_t scriptedSound(const std::string &name, FourCC key) {
    const int16_t fileID = mediaFile(name, key);
    GetInfo(fileID, nullptr, 1);
    FileInfoRec &info = record(fileID).info;
    info.flags = kMediaHasAudio;
    info.audio = TDB{441000, 44100, 1};
    info.audflags = kStereo16;
    takeLog();
    return fileID;
  }
  // The log without the calls that open and describe files.
  std::vector<std::string> reads() {
    std::vector<std::string> lines;
    for (const std::string &line : takeLog()) {
      if (line.find(" audio ") == 4 || line.find(" draw 2 ") == 4) lines.push_back(line);
    }
    return lines;
  }
};

TEST_F(Sound, ASecondAt48000Or44100HzIntoA48000HzProject) {
  const int16_t at48 = file("48k.wav", waveFile(waveFormat(1, 2, 48000, 16), ramp(96000)));
  const int16_t at44 = file("44k.wav", waveFile(waveFormat(1, 2, 44100, 16), ramp(88200)));
  ASSERT_NE(at48, 0);
  ASSERT_NE(at44, 0);
  constexpr int16_t kCanary = 0x5A5A;
  std::vector<int16_t> out(48000 * 2 + 8, kCanary);
  // The same rate and format: the file's own bytes of the second.
  ASSERT_EQ(GetAudioSec(1, at48, out.data(), kStereo16, 48000, 100), 0);
  for (int32_t i = 0; i < 48000; i += 997) {
    EXPECT_EQ(out[2 * static_cast<size_t>(i)], (48000 + i) & 0x7FFF) << i;
    EXPECT_EQ(out[2 * static_cast<size_t>(i) + 1], -((48000 + i) & 0x7FFF)) << i;
  }
  // 44.1 kHz: output frame i takes source frame i x 44100 / 48000 of the
  // second, in steps of 16.16 (the project's lowest quality).
  ASSERT_EQ(GetAudioSec(1, at44, out.data(), kStereo16, 48000, 100), 0);
  const int64_t step = int64_t{44100} * 65536 / 48000;
  for (int32_t i = 0; i < 48000; ++i) {
    const auto expected = static_cast<int16_t>((44100 + (i * step >> 16)) & 0x7FFF);
    ASSERT_EQ(out[2 * static_cast<size_t>(i)], expected) << i;
  }
  EXPECT_THAT(std::vector<int16_t>(out.end() - 8, out.end()), ::testing::Each(kCanary));
}

TEST_F(Sound, AnImportersSecondIsReadWithPrerollAndSilenceBeforeTheStart) {
  const int16_t sound = scriptedSound("tone.tia", kKeyA);
  std::vector<uint8_t> out(48000 * 4);
  // 44100 frames of 4 bytes and a preroll of 44100 / 24 = 1837 frames on
  // each side; before the file's start the preroll is silence, not read.
  ASSERT_EQ(GetAudioSec(0, sound, out.data(), kStereo16, 48000, 100), 0);
  ASSERT_EQ(GetAudioSec(1, sound, out.data(), kStereo16, 48000, 100), 0);
  EXPECT_THAT(reads(), ElementsAre("TIMA audio pos=0 count=183748", "TIMA audio pos=169052 count=191096"));
  // The debug line of each read.
  EXPECT_THAT(takeDebug("imImportAudio"),
              ElementsAre(::testing::EndsWith("in=0, out=0, sample=0, size=183748"),
                          ::testing::EndsWith("in=0, out=0, sample=169052, size=191096")));
}

TEST_F(Sound, AMediaAccessModuleReadsWithPrerollOnlyWhileSlot170IsSet) {
  const int16_t sound = scriptedSound("tone.tid", kKeyD);
  std::vector<uint8_t> out(48000 * 4);
  ASSERT_EQ(GetAudioSec(1, sound, out.data(), kStereo16, 48000, 100), 0);
  SetAGlobal(kSlotAudioPreroll, 1);
  ASSERT_EQ(GetAudioSec(1, sound, out.data(), kStereo16, 48000, 100), 0);
  SetAGlobal(kSlotAudioPreroll, 0);
  const std::string id = std::to_string(sound);
  EXPECT_THAT(reads(), ElementsAre("TIMD draw 2 " + id + " pos=176400 count=176400",
                                   "TIMD draw 2 " + id + " pos=169052 count=191096"));
  // Raw bytes in the file's own format.
  std::vector<uint8_t> raw(6);
  EXPECT_EQ(GetAudio(sound, 1000, 6, raw.data()), 0);
  EXPECT_THAT(raw, ElementsAre(0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED));
  EXPECT_THAT(reads(), ElementsAre("TIMD draw 2 " + id + " pos=1000 count=6"));
}

TEST_F(Sound, PeaksAreNeverTheSamplesOfASecondOfTheSameSize) {
  // One second of a full-scale square wave, then one of silence, 8-bit mono
  // at 3600 Hz: a second of samples has the bytes of a second of peaks.
  std::vector<uint8_t> samples(7200, 128);
  for (size_t i = 0; i < 3600; ++i) samples[i] = i % 2 == 0 ? 0 : 255;
  const int16_t sound = file("square.wav", waveFile(waveFormat(1, 1, 3600, 8), samples));
  ASSERT_NE(sound, 0);
  std::vector<uint8_t> out(kFetchPeakRate);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);  // the second round is served by the cache
    ASSERT_EQ(GetAudioSec(0, sound, out.data(), kFetchAudioUseCache, kFetchPeakRate, 100), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(samples.begin(), samples.begin() + 3600));
    ASSERT_EQ(GetAudioSec(0, sound, out.data(), kFetchAudioPeaks | kFetchAudioUseCache, kFetchPeakRate, 100), 0);
    EXPECT_THAT(out, ::testing::Each(::testing::AnyOf(0x80, 0x7F)));
    EXPECT_EQ(out[0], 0x80);  // -128 through the linear table
    EXPECT_EQ(out[1], 0x7F);
    // The compressed curve maps -128 to -127.
    ASSERT_EQ(GetAudioSec(0, sound, out.data(), kFetchAudioPeaks | kFetchAudioPeakCurve | kFetchAudioUseCache,
                          kFetchPeakRate, 100),
              0);
    EXPECT_EQ(out[0], 0x81);
    EXPECT_EQ(out[1], 0x7F);
  }
  // A silent 8-bit second gives centre pairs.
  ASSERT_EQ(GetAudioSec(1, sound, out.data(), kFetchAudioPeaks, kFetchPeakRate, 100), 0);
  EXPECT_THAT(out, ::testing::Each(0));
}

TEST_F(Sound, AnImportersPeaksComeFromTheCachedSecondOfItsOwnFormat) {
  const int16_t sound = scriptedSound("tone.tia", kKeyA);
  std::vector<uint8_t> own(44100 * 4), peaks(kFetchPeakRate);
  ASSERT_EQ(GetAudioSec(2, sound, own.data(), kStereo16 | kFetchAudioUseCache, 44100, 100), 0);
  EXPECT_THAT(reads(), ElementsAre("TIMA audio pos=352800 count=176400"));
  ASSERT_EQ(GetAudioSec(2, sound, peaks.data(), kFetchAudioPeaks, kFetchPeakRate, 100), 0);
  EXPECT_THAT(reads(), ::testing::IsEmpty());
  ASSERT_EQ(GetAudioSec(3, sound, peaks.data(), kFetchAudioPeaks, kFetchPeakRate, 100), 0);
  EXPECT_THAT(reads(), ElementsAre("TIMA audio pos=529200 count=176400"));
}

TEST_F(Sound, AClipsSpeedIsHeldToOneToAThousandPerCent) {
  const int16_t sound = file("tone.wav", waveFile(waveFormat(1, 1, 8000, 8), std::vector<uint8_t>(80000, 100)));
  FileInfoRec info{};
  GetFileInfo(sound, &info);
  const int32_t clipID = NewClip(sound, &info.audio, kMediaHasAudio);
  ASSERT_GT(clipID, 0);
  struct Row {
    float speed;
    int32_t used;
  } rows[] = {{100, 100}, {0.5f, 1}, {2000, 1000}, {-20, 1}, {55.9f, 55}};
  std::vector<uint8_t> out(1000);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.speed);
    luma::clips::clipRecord(clipID)->rate = row.speed;
    ASSERT_EQ(GetClipAudioSec(0, clipID, out.data(), kFetchAudioUseCache, 1000), 0);
    EXPECT_NE(FindAudioSec(sound | (row.used << 16), 0, kFetchAudioUseCache, 1000), 0u);
  }
}

TEST_F(Sound, WhatCannotBeFetchedIsSilenceAndAnError) {
  const int16_t sound = file("tone.wav", waveFile(waveFormat(1, 1, 8000, 8), std::vector<uint8_t>(16000, 100)));
  ASSERT_NE(sound, 0);
  const FileInfoRec described = record(sound).info;
  struct Row {
    const char *what;
    void (*damage)(FileInfoRec &);
    int16_t fileID;
    int32_t second, rate, speed;
    int16_t flags;
    int16_t result;
    uint8_t silence;
  } rows[] = {
      {"a sample rate of 0", [](FileInfoRec &i) { i.audio.scale = 0; }, 0, 0, 100, 100, 0, kFetchBadRequest, 128},
      {"a speed of 0", nullptr, 0, 0, 100, 0, kAudio16Bit, kFetchBadRequest, 0},
      {"a second that rounds to no sample", [](FileInfoRec &i) { i.audio.scale = 50; }, 0, 0, 100, 1, 0,
       kFetchBadRequest, 128},
      {"a second larger than any conversion", [](FileInfoRec &i) { i.audio.scale = 1 << 30; }, 0, 0, 100, 100, 0,
       kFetchBadRequest, 128},
      {"a position past 32 bits", nullptr, 0, 1 << 20, 100, 100, kFetchAudioPeaks, kFetchBadRequest, 0},
      {"a second before the start", nullptr, 0, -1, 100, 100, kStereo16, kFetchBadRequest, 0},
      {"an unknown file", nullptr, 999, 0, 100, 100, 0, kFetchUnknownSound, 128},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    record(sound).info = described;
    if (row.damage != nullptr) row.damage(record(sound).info);
    std::vector<uint8_t> out(400, 0x55);
    const size_t bytes = static_cast<size_t>(row.rate) * ((row.flags & kAudio16Bit) != 0 ? 2 : 1) *
                         ((row.flags & kAudioStereo) != 0 ? 2 : 1);
    EXPECT_EQ(GetAudioSec(row.second, row.fileID != 0 ? row.fileID : sound, out.data(), row.flags, row.rate,
                          row.speed),
              row.result);
    EXPECT_THAT(std::vector<uint8_t>(out.begin(), out.begin() + static_cast<ptrdiff_t>(bytes)),
                ::testing::Each(row.silence));
    EXPECT_THAT(std::vector<uint8_t>(out.begin() + static_cast<ptrdiff_t>(bytes), out.end()), ::testing::Each(0x55));
  }
  record(sound).info = described;
  // A rate of 0 or no buffer writes nothing.
  std::vector<uint8_t> out(16, 0x55);
  EXPECT_EQ(GetAudioSec(0, sound, out.data(), 0, 0, 100), kFetchBadRequest);
  EXPECT_EQ(GetAudioSec(0, sound, nullptr, 0, 100, 100), kFetchBadRequest);
  EXPECT_THAT(out, ::testing::Each(0x55));
  EXPECT_EQ(GetAudio(999, 0, 4, out.data()), kFetchUnknownSound);
  EXPECT_EQ(GetAudio(sound, -4, 4, out.data()), kFetchBadRequest);
}

}  // namespace
}  // namespace fetchtest
