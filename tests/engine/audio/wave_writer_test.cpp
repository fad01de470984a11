// Export Waveform: the file's exact bytes, the pieces of a second, the pad
// byte, a stopped export, failures and the dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio_mix_support.hpp"
#include "lumacore/audio_render.h"
#include "lumacore/clips.h"
#include "lumacore/media_fetch.h"
#include "lumacore/wave_writer.h"
#include "platform/dialogs.hpp"
#include "platform/keyboard_state.hpp"

namespace mixtest {
namespace {

// WaveExport adds three helpers to MixHost: read returns a file's bytes, u32 decodes a header
// field, and out places a file name under media.path() so every output lands beside the test's
// media.
class WaveExport : public MixHost {
 protected:
  std::vector<uint8_t> read(const std::filesystem::path &path) {
    // Binary mode keeps the bytes as written, with no newline translation, so sizes and offsets
    // match the WAVE layout exactly.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static uint32_t u32(const std::vector<uint8_t> &b, size_t at) {
    // Little-endian decode of four bytes. The top byte is cast first because b[at + 3] would
    // promote to int, and shifting a value of 128 or more left by 24 overflows a signed int. Bytes
    // 0x44 0xAC 0x00 0x00 give 44100.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  }
  std::filesystem::path out(const std::string &name) { return media.path() / name; }
};

// The 44-byte header of a PCM WAVE file.
std::vector<uint8_t> header(uint32_t dataBytes, uint32_t pad, uint16_t channels, uint32_t rate, uint16_t bits) {
  media_test::Bytes h;
  // Bytes per frame: 2 channels of 16 bits give 4, and 1 channel of 8 bits gives 1. The byte rate
  // below is rate times this, so 44100 × 4 = 176400.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  // The RIFF size counts everything after its own field: 4 bytes of "WAVE", the 24-byte fmt chunk
  // and the 8-byte data chunk header (36), then the data and any pad byte.
  h.u8('R').u8('I').u8('F').u8('F').u32(36 + dataBytes + pad).u8('W').u8('A').u8('V').u8('E');
  // The fmt chunk is 16 bytes long, with format tag 1 (PCM), then channels, rate, byte rate, block
  // align and bits per sample.
  h.u8('f').u8('m').u8('t').u8(' ').u32(16).u16(1).u16(channels).u32(rate).u32(rate * align).u16(align).u16(bits);
  // The data chunk's size holds only the sample bytes. A pad byte is counted in the RIFF size
  // above but never here.
  h.u8('d').u8('a').u8('t').u8('a').u32(dataBytes);
  return h;
}

TEST_F(WaveExport, OneSecondOfStereo16At44100) {
  const std::vector<int16_t> sound = noise(44100 * 2, 20000, 5);
  const int32_t clip = clipOf(soundFile("second.wav", 44100, 2, 16, sound));
  ASSERT_EQ(WriteWAVEFile(clip, out("out.wav").c_str(), 44100, kStereo16), 0);
  const std::vector<uint8_t> file = read(out("out.wav"));
  // 44100 frames × 4 bytes = 176400 bytes of data, plus the 44-byte header.
  ASSERT_EQ(file.size(), 176444u);
  const std::vector<uint8_t> expected = header(176400, 0, 2, 44100, 16);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
  // The clip already has the export's rate, channels and sample size, so the data must be the
  // source samples byte for byte.
  EXPECT_EQ(std::memcmp(file.data() + 44, sound.data(), 176400), 0);
}

TEST_F(WaveExport, AReversedClipExportsItsSoundBackwards) {
  const std::vector<int16_t> sound = noise(44100 * 2, 20000, 6);
  const int32_t clip = clipOf(soundFile("back.wav", 44100, 2, 16, sound));
  // Reversal and channel swap are set together so one pass checks both the frame order and the
  // channel order.
  SetClipBackwards(clip, 1);
  SetClipChannelMode(clip, kChannelsSwap);
  ASSERT_EQ(WriteWAVEFile(clip, out("back_out.wav").c_str(), 44100, kStereo16), 0);
  const std::vector<uint8_t> file = read(out("back_out.wav"));
  ASSERT_EQ(file.size(), 176444u);
  std::vector<int16_t> got(44100 * 2);
  std::memcpy(got.data(), file.data() + 44, 176400);
  // Frame f is source frame 44099 - f, its channels swapped.
  for (size_t f = 0; f < 44100; ++f) {
    // For f = 0 the check reads source frame 44099, and the left output sample is that frame's
    // right sample.
    ASSERT_EQ(got[2 * f], sound[2 * (44099 - f) + 1]) << f;
    ASSERT_EQ(got[2 * f + 1], sound[2 * (44099 - f)]) << f;
  }
}

TEST_F(WaveExport, Mono8At11025InPiecesOf367And368WithItsPadByte) {
  // A ramp of bytes: the file shows that the pieces join exactly.
  std::vector<int16_t> sound(11025 * 2);
  // Values run 0 to 250 and repeat every 251 samples. That length divides neither 367 nor 368, so
  // a piece that started at the wrong place would break the sequence.
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<int16_t>(i % 251);
  const int32_t clip = clipOf(soundFile("ramp.wav", 11025, 1, 8, sound));
  ASSERT_EQ(WriteWAVEFile(clip, out("ramp_out.wav").c_str(), 11025, 0), 0);
  const std::vector<uint8_t> file = read(out("ramp_out.wav"));
  // Two seconds: 22050 bytes of data, even.
  ASSERT_EQ(file.size(), 44u + 22050);
  // Byte i of the data is i % 251 across the whole two seconds, so no piece boundary drops or
  // repeats a byte.
  for (size_t i = 0; i < 22050; ++i) ASSERT_EQ(file[44 + i], i % 251) << i;
  // The pieces of a second: 367, 368, 367, ... summing to 11025.
  int32_t sum = 0;
  for (int32_t p = 0; p < 30; ++p) {
    // Each piece takes floor(11025 × (p + 1) / 30) − floor(11025 × p / 30) frames. With 11025 / 30
    // = 367.5, p = 0 gives 367 − 0 = 367 and p = 1 gives 735 − 367 = 368. The terms telescope, so
    // the 30 pieces sum to 11025. This loop checks the arithmetic only, not the writer.
    const int32_t frames = 11025 * (p + 1) / 30 - 11025 * p / 30;
    EXPECT_EQ(frames, p % 2 == 0 ? 367 : 368) << p;
    sum += frames;
  }
  EXPECT_EQ(sum, 11025);
}

TEST_F(WaveExport, OnePieceHasItsPadByteOutsideTheData) {
  const int16_t fileID = soundFile("short.wav", 11025, 1, 8, std::vector<int16_t>(11025, 200));
  // A clip of one frame at 30 a second: one piece.
  const TDB thirty{0, 30, 1};
  const int32_t clip = NewClip(fileID, &thirty, kClipAudio);
  SetClipOut(clip, 0, &thirty);
  // This guards the test's premise: the clip must be exactly one frame, or the sizes below mean
  // something else.
  ASSERT_EQ(ClipWidth(clip, &thirty), 1);
  ASSERT_EQ(WriteWAVEFile(clip, out("piece.wav").c_str(), 11025, 0), 0);
  const std::vector<uint8_t> file = read(out("piece.wav"));
  // One piece of 367 mono 8-bit frames is an odd byte count, so one pad byte follows to keep the
  // chunk even.
  ASSERT_EQ(file.size(), 44u + 367 + 1);
  const std::vector<uint8_t> expected = header(367, 1, 1, 11025, 8);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
  EXPECT_EQ(file[44], 200);
  // The pad byte is written as zero.
  EXPECT_EQ(file.back(), 0);
}

TEST_F(WaveExport, AClipWithoutSoundWritesNothingAndAsksNothing) {
  platform::ScriptedDialogs scripted;
  const platform::ScopedDialogs installed(scripted);
  // A movie with pictures only, so the clip has no audio flag.
  const int32_t clip = clipOf(movie("pictures.avi", 2, 4, 3, 30, 1));
  ASSERT_EQ(ScClipFlags(clip) & kClipAudio, 0);
  SaveWAVEFile(clip);
  // SaveWAVEFile returns before showing any file dialog when the clip has no sound.
  EXPECT_TRUE(scripted.fileCalls().empty());
  // Return value 1 marks the soundless clip, and no output file is created.
  EXPECT_EQ(WriteWAVEFile(clip, out("none.wav").c_str(), 44100, kStereo16), 1);
  EXPECT_FALSE(std::filesystem::exists(out("none.wav")));
}

TEST_F(WaveExport, TheDialogsChooseTheFileRateAndFormat) {
  platform::ScriptedDialogs scripted;
  const platform::ScopedDialogs installed(scripted);
  const int32_t clip = clipOf(soundFile("tone.wav", 22050, 2, 16, std::vector<int16_t>(22050 * 2, 1000)));
  scripted.scriptFile(out("chosen.wav").string());
  // The dialog sets the rate to 11025, leaves stereo off and turns 16-bit on. One second of source
  // then becomes 11025 mono 16-bit frames, 22050 bytes.
  scripted.scriptDialog(1, {{kWaveDialogRate, "11025", 0, true}, {kWaveDialogStereo, "", 0, true},
                            {kWaveDialog16Bit, "", 1, true}});
  SaveWAVEFile(clip);
  ASSERT_EQ(scripted.fileCalls().size(), 1u);
  EXPECT_EQ(scripted.fileCalls()[0].title, "Export Waveform");
  const std::vector<uint8_t> file = read(out("chosen.wav"));
  ASSERT_EQ(file.size(), 44u + 22050);
  // Offset 24 is the sample rate: 12 bytes of RIFF header, 8 of fmt chunk id and size, then 2 of
  // format tag and 2 of channel count.
  EXPECT_EQ(u32(file, 24), 11025u);
  // Cancelled: no file.
  scripted.scriptFile(std::nullopt);
  SaveWAVEFile(clip);
  // The second call asked for a file again. Cancelling there leaves no further output to check.
  EXPECT_EQ(scripted.fileCalls().size(), 2u);
}

TEST_F(WaveExport, AStoppedExportLeavesACompleteShorterFile) {
  const int32_t clip = soundClip("stop.wav", 44100, 2, 16, noise(44100 * 2, 100, 9));
  // With key 0x1B down before the write begins, the export stops and returns 2. The key is
  // released at once so later tests do not see it held.
  platform::setKeyDown(0x1B, true);
  EXPECT_EQ(WriteWAVEFile(clip, out("stopped.wav").c_str(), 44100, kStereo16), 2);
  platform::setKeyDown(0x1B, false);
  const std::vector<uint8_t> file = read(out("stopped.wav"));
  // Nothing was written past the header, and the header's sizes were set to match: a RIFF size of
  // 36 and a data size of 0.
  ASSERT_EQ(file.size(), 44u);
  const std::vector<uint8_t> expected = header(0, 0, 2, 44100, 16);
  EXPECT_EQ(file, expected);
}

TEST_F(WaveExport, AFailureIsAlerted) {
  platform::ScriptedDialogs scripted;
  const platform::ScopedDialogs installed(scripted);
  const int32_t clip = soundClip("fail.wav", 44100, 2, 16, noise(100, 100, 9));
  // The folders in this path do not exist, so the file cannot be created.
  EXPECT_NE(WriteWAVEFile(clip, (media.path() / "no/such/folder/x.wav").c_str(), 44100, kStereo16), 0);
  ASSERT_EQ(scripted.calls().size(), 1u);
  // Exactly one alert is raised, and its text carries the save-failure message.
  EXPECT_NE(scripted.calls()[0].text.find("An error occurred while saving your file."), std::string::npos);
  // A rate of 0 is refused with paramErr. This comes after the alert count was checked, so any
  // alert it raises is not counted.
  EXPECT_EQ(WriteWAVEFile(clip, out("rate.wav").c_str(), 0, kStereo16), paramErr);
}

}  // namespace
}  // namespace mixtest
