// Conversion by stretching: every format conversion, the stretch steps,
// long blocks in chunks, and requests that cannot be met.
#include <string>

#include "lumacore/audio_samples.h"
#include "lumacore/files.h"
#include "sample_test_support.hpp"

namespace {

using namespace samples_test;

// Local format bits for the key: bit 0 is stereo and bit 1 is 16-bit, so formats run 0..3.
constexpr int16_t kStereo = 1, k16 = 2;
// Puts the source format in the high byte and the destination format in the low byte: key(k16 |
// kStereo, k16) is 0x0302.
int16_t key(int16_t from, int16_t to) { return static_cast<int16_t>(from << 8 | to); }
// Bytes per frame: 1 for 8-bit mono, 2 for 8-bit stereo or 16-bit mono, 4 for 16-bit stereo.
int32_t frameBytes(int16_t format) { return (format & kStereo ? 2 : 1) * (format & k16 ? 2 : 1); }

std::vector<uint8_t> b8(std::initializer_list<uint8_t> v) { return v; }
// 16-bit values as their bytes in host order.
std::vector<uint8_t> b16(std::initializer_list<int16_t> v) { return bytesOf(std::vector<int16_t>(v)); }

TEST(StretchAudio, EveryConversionOfOneFrame) {
  // Each row converts one source frame to one destination frame, so only the format conversion is
  // exercised.
  struct Row {
    const char *what;
    int16_t from, to;
    std::vector<uint8_t> in, out;
  } rows[] = {
      {"8 mono copied", 0, 0, b8({0x10}), b8({0x10})},
      {"8 mono to both channels", 0, kStereo, b8({0x10}), b8({0x10, 0x10})},
      {"8 mono widened: u x 257 - 32768", 0, k16, b8({200}), b16({18632})},
      {"8 mono widened into both channels", 0, k16 | kStereo, b8({200}), b16({18632, 18632})},
      {"8 stereo halved sum", kStereo, 0, b8({10, 21}), b8({15})},
      {"8 stereo copied", kStereo, kStereo, b8({10, 21}), b8({10, 21})},
      {"8 stereo halved, then widened", kStereo, k16, b8({10, 21}), b16({15 * 257 - 32768})},
      {"8 stereo widened channel by channel", kStereo, k16 | kStereo, b8({10, 21}), b16({-30198, -27371})},
      {"16 mono high byte, the shift rounding down", k16, 0, b16({-1}), b8({127})},
      {"16 mono high byte into both channels", k16, kStereo, b16({300}), b8({129, 129})},
      {"16 mono copied", k16, k16, b16({1234}), b16({1234})},
      {"16 mono to both channels", k16, k16 | kStereo, b16({-1234}), b16({-1234, -1234})},
      {"16 stereo: high bytes halved", k16 | kStereo, 0, b16({-32768, 32767}), b8({127})},
      {"16 stereo high bytes", k16 | kStereo, kStereo, b16({-1, 256}), b8({127, 129})},
      {"16 stereo halved sum, the shift rounding down", k16 | kStereo, k16, b16({-3, 0}), b16({-2})},
      {"16 stereo copied", k16 | kStereo, k16 | kStereo, b16({5, -6}), b16({5, -6})},
  };
  // Widening maps u to u × 257 - 32768, so 200 gives 18632. Narrowing takes s >> 8 plus 128, so -1
  // gives 127 and 300 gives 129. Stereo to mono halves the sum with a shift, so (-3 + 0) >> 1 is
  // -2.
  for (const Row &row : rows) {
    // One byte beyond the expected output, set to 0xEE, must survive the call.
    std::vector<uint8_t> out(row.out.size() + 1, 0xEE);
    EXPECT_EQ(StretchAudio(row.in.data(), static_cast<int32_t>(row.in.size()), out.data(),
                           static_cast<int32_t>(row.out.size()), key(row.from, row.to)),
              noErr)
        << row.what;
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), row.out) << row.what;
    EXPECT_EQ(out.back(), 0xEE) << row.what;
  }
}

// Each byte becomes u × 257 - 32768 in both channels: 0 gives -32768, 64 gives -16320, 128 gives
// 128 and 255 gives 32767. The bytes are listed low byte first, as on a little-endian host.
TEST(StretchAudio, EightBitMonoToSixteenBitStereoByteForByte) {
  const std::vector<uint8_t> in{0, 64, 128, 255};
  std::vector<uint8_t> out(16);
  ASSERT_EQ(StretchAudio(in.data(), 4, out.data(), 16, key(0, k16 | kStereo)), noErr);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0x80, 0x00, 0x80, 0x40, 0xC0, 0x40, 0xC0, 0x80, 0x00, 0x80, 0x00, 0xFF,
                                       0x7F, 0xFF, 0x7F}));
}

TEST(StretchAudio, LongerAndShorterBlocksRepeatOrSkipFrames) {
  std::vector<int16_t> in(100);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<int16_t>(i * 3);
  std::vector<int16_t> doubled(200), halved(50), same(100);
  // 200 bytes of 16-bit mono become 400: twice the frames, so output frame i reads source frame i
  // / 2.
  ASSERT_EQ(StretchAudio(in.data(), 200, doubled.data(), 400, key(k16, k16)), noErr);
  // Half the frames: output frame i reads source frame 2i.
  ASSERT_EQ(StretchAudio(in.data(), 200, halved.data(), 100, key(k16, k16)), noErr);
  ASSERT_EQ(StretchAudio(in.data(), 200, same.data(), 200, key(k16, k16)), noErr);
  for (size_t i = 0; i < doubled.size(); ++i) ASSERT_EQ(doubled[i], in[i / 2]) << i;
  for (size_t i = 0; i < halved.size(); ++i) ASSERT_EQ(halved[i], in[2 * i]) << i;
  EXPECT_EQ(same, in);
  // 44100 to 48000 frames: frame i takes i x floor(44100 x 65536 / 48000) >> 16.
  std::vector<int16_t> wide(44100), out(48000);
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<int16_t>(i);
  ASSERT_EQ(StretchAudio(wide.data(), 88200, out.data(), 96000, key(k16, k16)), noErr);
  // The 16.16 step is 2890137600 / 48000 = 60211; the product still fits 32 bits before the
  // division.
  const uint64_t step = 44100u * 65536u / 48000u;
  // The last output frame, 47999, reads (47999 × 60211) >> 16 = 44098, inside the 44100 source
  // frames.
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], static_cast<int16_t>((i * step) >> 16)) << i;
}

TEST(StretchAudio, BytesBeyondWholeFramesAreLeftAlone) {
  const std::vector<int16_t> in{100, 200, 300};  // 6 bytes: one whole stereo frame
  std::vector<uint8_t> out(7, 0xEE);
  // One 16-bit stereo frame averages to (100 + 200) >> 1 = 150. 7 destination bytes hold three
  // whole mono frames, all stretched from it, and the odd byte stays untouched.
  ASSERT_EQ(StretchAudio(in.data(), 6, out.data(), 7, key(k16 | kStereo, k16)), noErr);
  EXPECT_EQ(valuesOf<int16_t>(out), (std::vector<int16_t>{150, 150, 150}));
  EXPECT_EQ(out[6], 0xEE);
}

// Long blocks go in chunks of at most 65000 source frames; a frame's
// number in 16-bit stereo (low, high) shows which source frame each output
// frame took.
std::vector<int16_t> numberedFrames(int32_t frames) {
  // Two int16 per frame: the low 16 bits of the frame index on the left, the rest on the right.
  std::vector<int16_t> v(2 * static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i) {
    v[2 * i] = static_cast<int16_t>(i & 0xFFFF);
    v[2 * i + 1] = static_cast<int16_t>(i >> 16);
  }
  return v;
}
int64_t frameNumber(const std::vector<int16_t> &v, size_t i) {
  // Rebuilds the index with the low half read as unsigned: frame 70000 is stored as 4464 and 1.
  return static_cast<uint16_t>(v[2 * i]) | int64_t{v[2 * i + 1]} << 16;
}

TEST(StretchAudio, LongBlocksTakeTheSameFramesInChunks) {
  // 65001 frames is one past the chunk size; the other pairs shrink, shrink hard, and stretch
  // across several chunks.
  for (const auto &[sourceFrames, destinationFrames] :
       std::vector<std::pair<int32_t, int32_t>>{{65001, 65001}, {100000, 70001}, {200000, 44100}, {70000, 300000}}) {
    const auto in = numberedFrames(sourceFrames);
    std::vector<int16_t> out(2 * static_cast<size_t>(destinationFrames));
    ASSERT_EQ(
        StretchAudio(in.data(), 4 * sourceFrames, out.data(), 4 * destinationFrames, key(k16 | kStereo, k16 | kStereo)),
        noErr);
    // The expected step comes from one floating-point ratio, so the chunked output must match a
    // single unbroken walk; 200000 to 44100 gives a step of 297215.
    const auto step = static_cast<int64_t>(static_cast<double>(sourceFrames) / destinationFrames * 65536.0);
    for (int64_t i = 0; i < destinationFrames; ++i)
      ASSERT_EQ(frameNumber(out, static_cast<size_t>(i)), (i * step) >> 16) << sourceFrames << " " << i;
  }
}

TEST(DoAudioMunge, ChunksStartFromTheRecordsStart) {
  const int32_t sourceFrames = 90000, frames = 80000;
  const auto in = numberedFrames(sourceFrames);
  std::vector<int16_t> out(2 * frames);
  SampleDestination destination{out.data(), frames};
  // Starts at source frame 5 plus 123/65536, stepping 70000/65536, about 1.07 frames.
  const int32_t start = 5 * 65536 + 123, step = 70000;
  // Fields in order: the source, its frame count and format, the destination, its format, then the
  // 16.16 start and step.
  const AudioMungeRec record{
      in.data(), sourceFrames, kAudioStereo | kAudio16Bit, &destination, kAudioStereo | kAudio16Bit, start, step};
  ASSERT_EQ(DoAudioMunge(&record), noErr);
  // The last output frame, 79999, reads frame 85453, so the walk crosses a 65000-frame chunk
  // boundary and each chunk must resume from the record's own start.
  for (int64_t i = 0; i < frames; ++i)
    ASSERT_EQ(frameNumber(out, static_cast<size_t>(i)), (start + i * step) >> 16) << i;
}

TEST(DoAudioMunge, FramesOutsideTheSourceAreSilenceAndAnError) {
  const std::vector<uint8_t> in{10, 20, 30, 40};
  struct Row {
    const char *what;
    int32_t sourceFrames, start, step;
    std::vector<uint8_t> out;
    OSErr result;
  } rows[] = {
      {"past the end", 4, 0, 65536, {10, 20, 30, 40, 128, 128}, paramErr},
      {"a half step", 4, 65536, 32768, {20, 20, 30, 30, 40, 40}, noErr},
      {"before the source", 4, -2 * 65536, 65536, {128, 128, 10, 20, 30, 40}, paramErr},
      {"a fraction before the source", 4, -1, 65536, {128, 10, 20, 30, 40, 128}, paramErr},
      {"no step", 4, 0, 0, {128, 128, 128, 128, 128, 128}, paramErr},
      {"a backward step", 4, 3 * 65536, -65536, {128, 128, 128, 128, 128, 128}, paramErr},
      {"no source frames", 0, 0, 65536, {128, 128, 128, 128, 128, 128}, paramErr},
      {"fewer source frames than the record needs", 2, 0, 65536, {10, 20, 128, 128, 128, 128}, paramErr},
  };
  // All rows use 8-bit mono, so silence is 128. A position that floors below 0, or reaches the
  // source frame count, gives silence and paramErr while in-range frames are still copied. For
  // example, start -1 floors to frame -1, then 65535 reads frame 0. A zero or backward step, or no
  // source frames, silences the whole output. A half step from frame 1 reads 1, 1, 2, 2, 3, 3 and
  // stays inside.
  for (const Row &row : rows) {
    // Prefilled with 0xEE so that every byte written shows.
    std::vector<uint8_t> out(6, 0xEE);
    SampleDestination destination{out.data(), 6};
    // Format 0 at both ends: 8-bit mono, one byte per frame.
    const AudioMungeRec record{in.data(), row.sourceFrames, 0, &destination, 0, row.start, row.step};
    EXPECT_EQ(DoAudioMunge(&record), row.result) << row.what;
    EXPECT_EQ(out, row.out) << row.what;
  }
  // 16-bit silence is 0.
  std::vector<int16_t> out16(3, 7);
  SampleDestination destination{out16.data(), 3};
  // A null source claiming 5 frames fails, yet each of the three 16-bit destination frames is set
  // to 0.
  const AudioMungeRec record{nullptr, 5, kAudio16Bit, &destination, kAudio16Bit, 0, 65536};
  EXPECT_EQ(DoAudioMunge(&record), paramErr);
  EXPECT_EQ(out16, (std::vector<int16_t>{0, 0, 0}));
}

TEST(DoAudioMunge, NothingIsWrittenWithoutDestinationFrames) {
  const std::vector<uint8_t> in{10, 20};
  std::vector<uint8_t> out(2, 0xEE);
  // Zero or negative destination frame counts fail without writing.
  for (int32_t frames : {0, -3}) {
    SampleDestination destination{out.data(), frames};
    const AudioMungeRec record{in.data(), 2, 0, &destination, 0, 0, 65536};
    EXPECT_EQ(DoAudioMunge(&record), paramErr);
  }
  SampleDestination noAddress{nullptr, 2};
  const AudioMungeRec record{in.data(), 2, 0, &noAddress, 0, 0, 65536};
  EXPECT_EQ(DoAudioMunge(&record), paramErr);
  const AudioMungeRec noDestination{in.data(), 2, 0, nullptr, 0, 0, 65536};
  EXPECT_EQ(DoAudioMunge(&noDestination), paramErr);
  EXPECT_EQ(DoAudioMunge(nullptr), paramErr);
  // The 0xEE bytes show that none of the five failed calls wrote anything.
  EXPECT_EQ(out, (std::vector<uint8_t>{0xEE, 0xEE}));
}

TEST(StretchAudio, EmptyBlocksGiveSilenceOrNothingAndAnError) {
  const std::vector<int16_t> in{1, 2};
  std::vector<int16_t> out(4, 9);
  // No whole source frame: silence.
  EXPECT_EQ(StretchAudio(in.data(), 3, out.data(), 8, key(k16 | kStereo, k16)), paramErr);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0, 0}));
  out.assign(4, 9);
  // A negative source count and a null source also fail; after both calls the destination reads as
  // zeros again.
  EXPECT_EQ(StretchAudio(in.data(), -4, out.data(), 8, key(k16, k16)), paramErr);
  EXPECT_EQ(StretchAudio(nullptr, 4, out.data(), 8, key(k16, k16)), paramErr);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0, 0}));
  // No whole destination frame: nothing written.
  out.assign(4, 9);
  // 3 bytes cannot hold one 4-byte stereo destination frame; 0 bytes and a null destination
  // likewise leave the 9s alone.
  EXPECT_EQ(StretchAudio(in.data(), 4, out.data(), 3, key(k16, k16 | kStereo)), paramErr);
  EXPECT_EQ(StretchAudio(in.data(), 4, out.data(), 0, key(k16, k16)), paramErr);
  EXPECT_EQ(StretchAudio(in.data(), 4, nullptr, 8, key(k16, k16)), paramErr);
  EXPECT_EQ(out, (std::vector<int16_t>{9, 9, 9, 9}));
}

TEST(StretchAudio, ContiguousAndSteppedLoopsAgree) {
  // A whole-frame step from a whole frame reads frames in order (the
  // vectorised loop); the same step from just short of the next frame
  // picks frame by frame, and takes the same frames.
  std::mt19937 rng(6);
  // All 16 pairings of the four formats.
  for (int16_t from = 0; from < 4; ++from) {
    for (int16_t to = 0; to < 4; ++to) {
      const int32_t frames = 77;
      // 77 frames, not a round block.
      std::vector<uint8_t> in(static_cast<size_t>(frames * frameBytes(from)));
      for (auto &b : in) b = static_cast<uint8_t>(rng());
      std::vector<uint8_t> contiguous(static_cast<size_t>(frames * frameBytes(to))), stepped(contiguous.size());
      SampleDestination a{contiguous.data(), frames}, b{stepped.data(), frames};
      // Formats go in the record's high byte; start 0 with a step of exactly one frame.
      const AudioMungeRec whole{in.data(), frames, static_cast<int16_t>(from << 8), &a, static_cast<int16_t>(to << 8),
                                0,         65536};
      // Start 65535 floors to frame 0 and each later position to the next frame, so the stepped
      // path reads the same 77 frames.
      const AudioMungeRec nearly{in.data(), frames, static_cast<int16_t>(from << 8), &b, static_cast<int16_t>(to << 8),
                                 65535,     65536};
      ASSERT_EQ(DoAudioMunge(&whole), noErr);
      ASSERT_EQ(DoAudioMunge(&nearly), noErr);
      EXPECT_EQ(contiguous, stepped) << from << " to " << to;
    }
  }
}

}  // namespace
