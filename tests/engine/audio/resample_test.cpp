// The band-limited resampler: the filter design's figures, the dither
// generator, and DoResample against a plain transcription of the wing sums
// on random sound, for both filters, every kind of ratio and the formats;
// then the other paths (equal rates, stretching) and requests that cannot
// be met.
#include <cmath>
#include <numbers>

#include "engine/audio/resample_filter.hpp"
#include "engine/audio/resampler_state.hpp"
#include "lumacore/audio_samples.h"
#include "lumacore/files.h"
#include "sample_test_support.hpp"

namespace {

using namespace samples_test;
using luma::audio::FilterSpec;
using luma::audio::FilterTable;

// Format flags as DoResample reads them: stereo and 16-bit bits, with 0 meaning 8-bit mono.
constexpr int16_t kStereo = kAudioStereo, k16 = kAudio16Bit;

// Bytes per frame: 1 for 8-bit mono, 2 for 8-bit stereo or 16-bit mono, 4 for 16-bit stereo.
int32_t frameBytes(int16_t format) { return (format & kStereo ? 2 : 1) * (format & k16 ? 2 : 1); }

// Compares the ratio, not the difference, so the large values at x = 10 are held to the same
// relative 1e-14.
TEST(ResampleFilter, BesselI0MatchesTheLibrary) {
  for (double x : {0.0, 0.5, 1.0, 2.5, 4.0, 10.0})
    EXPECT_NEAR(luma::audio::besselI0(x) / std::cyl_bessel_i(0.0, x), 1.0, 1e-14) << x;
}

// Each row pins a designed table at chosen indices and its gain, for the four specs the reference
// below uses.
TEST(ResampleFilter, DesignedTablesAndGains) {
  // Figures of the four filters the qualities use (the wing computed in
  // double precision in the same order of operations, independently).
  struct Row {
    FilterSpec spec;
    int32_t gain;
    int16_t v0, v1, v128, v255, v256, v300, v1000, last;
  } rows[] = {
      {{13, 0.5, 4.0}, 16384, 32767, 32766, 20677, 124, 0, -4357, -434, 2},
      {{13, 0.41, 4.0}, 13377, 32767, 32766, 24215, 6711, 6578, 1266, -1088, -118},
      {{27, 0.5, 4.0}, 16384, 32767, 32766, 20814, 127, 0, -4520, -675, 0},
      {{27, 0.46, 4.0}, 15085, 32767, 32766, 22446, 2929, 2795, -2321, -2422, 27},
  };
  // The memory manager is started before any table is designed; each table is handed back with
  // releaseFilter at the end of its row.
  ASSERT_EQ(InitMemoryMgr(), noErr);
  for (const Row &r : rows) {
    FilterTable t;
    ASSERT_EQ(luma::audio::designFilter(r.spec, false, t), noErr);
    // Thirteen taps give 14 x 128 = 1792 entries, 27 taps give 3584.
    EXPECT_EQ(t.length, (r.spec.taps + 1) * 128);
    EXPECT_EQ(t.gain, r.gain) << r.spec.taps << " " << r.spec.cutoff;
    const int16_t want[] = {r.v0, r.v1, r.v128, r.v255, r.v256, r.v300, r.v1000, r.last};
    // The last index checks the table's far end, where the window has nearly closed.
    const int32_t at[] = {0, 1, 128, 255, 256, 300, 1000, t.length - 1};
    for (size_t i = 0; i < std::size(at); ++i) EXPECT_EQ(t.values[at[i]], want[i]) << r.spec.taps << " " << at[i];
    luma::audio::releaseFilter(t);
  }
}

TEST(ResampleFilter, TheTableFollowsTheWindowedSinc) {
  // Every value within one step of the formula taken with the library's I0.
  ASSERT_EQ(InitMemoryMgr(), noErr);
  const FilterSpec spec{27, 0.46, 4.0};
  FilterTable t;
  ASSERT_EQ(luma::audio::designFilter(spec, false, t), noErr);
  // The sinc term tends to 2 x cutoff as i nears 0, so this scale makes the centre 32767.
  const double scale = 32767.0 / (2 * spec.cutoff);
  // Starts at 1 because the formula divides by i; entry 0 is checked in the test above.
  for (int32_t i = 1; i < t.length; ++i) {
    // A Kaiser window: 1 at the centre, falling to 1 / I0(beta) at the table's end.
    const double w = std::cyl_bessel_i(0.0, spec.beta * std::sqrt(1.0 - std::pow(double(i) / t.length, 2))) /
                     std::cyl_bessel_i(0.0, spec.beta);
    // 256 entries per unit of the sinc's argument, matching the reference's 256-entry step per
    // source frame.
    const double h = std::sin(2 * std::numbers::pi * spec.cutoff * i / 256) / (std::numbers::pi * i / 256) * w;
    ASSERT_NEAR(t.values[i], std::trunc(h * scale + 0.5), 1.0) << i;
  }
  luma::audio::releaseFilter(t);
}

TEST(ResampleDither, FirstValuesFromSeedZero) {
  luma::audio::Dither dither;
  // The values follow seed x 256 / 259200 as a signed byte: 54773 gives 54, and 185612 gives 183,
  // which reads as -73.
  const int32_t seeds[] = {54773, 55966, 21579, 185612, 220465, 14538, 190631, 32344};
  const int8_t values[] = {54, 55, 21, -73, -39, 14, -68, 31};
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(dither.next(), values[i]) << i;
    EXPECT_EQ(dither.seed, seeds[i]) << i;
  }
}

// ---- The reference: the resampler as its description reads -----------------

struct Case {
  // Names the case in failure messages.
  const char *what;
  int16_t from, to;
  int32_t sourceRate, outputRate;
  // pad frames precede the source in the buffer and after frames follow it; the filter reads into
  // both, and outFrames is the output's length.
  int32_t pad, sourceFrames, after, outFrames;
};

// Below 128 the step is 256, above it 32767 / 127: 0 gives -32768, 129 gives 258, 255 gives 32767.
int16_t expanded(uint8_t u) { return static_cast<int16_t>(u < 128 ? (u - 128) * 256 : (u - 128) * 32767 / 127); }

// Computes the expected output directly, frame by frame; seed and previous carry the dither across
// runs like the resampler's own state.
struct Reference {
  const Case &c;
  const std::vector<uint8_t> &buffer;
  int32_t quality;
  int32_t seed = 0;
  int32_t previous = 0;

  // Every frame the buffer holds; the wings may read anywhere in it, not only the source frames.
  int32_t bufferFrames() const { return c.pad + c.sourceFrames + c.after; }
  // 16-bit samples are little-endian pairs; 8-bit ones pass through the expansion.
  int16_t raw(int64_t sampleIndex) const {
    if (c.from & k16) return static_cast<int16_t>(buffer[2 * sampleIndex] | buffer[2 * sampleIndex + 1] << 8);
    return expanded(buffer[sampleIndex]);
  }
  // Working sample of channel `channel` at source frame k; 0 outside the buffer.
  int16_t working(int channel, int64_t k) const {
    // Frames outside the buffer count as silence, so the wings may run past either end.
    if (k < 0 || k >= bufferFrames()) return 0;
    if (!(c.from & kStereo)) return raw(k);
    if (c.to & kStereo) return raw(2 * k + channel);
    // Stereo into a mono output averages with an arithmetic shift, rounding down: -300 and -301
    // give -301.
    return static_cast<int16_t>((raw(2 * k) + raw(2 * k + 1)) >> 1);
  }
  // Rounds half up at bit 14: a product of 24576 gives (24576 + 8192) >> 14 = 2, and 16384 gives
  // 1.
  static int32_t term(int16_t value, int16_t sample) {
    const int32_t product = value * sample;
    return (product + 8192 * ((product >> 13) & 1)) >> 14;
  }
  // Subtracts the previous dither value before dropping 8 bits; on silence the first three steps
  // 54, 55 - 54 and 21 - 55 give 128, 128 and 127.
  uint8_t dithered(int16_t v) {
    seed = (seed * 7141 + 54773) % 259200;
    const auto b = static_cast<int8_t>(seed * 256 / 259200);
    const int32_t reduced = std::clamp((v + b - previous) >> 8, -128, 127) + 128;
    previous = b;
    return static_cast<uint8_t>(reduced);
  }

  std::vector<uint8_t> run(bool dither) {
    // The output-to-source ratio; upsampling is decided on frame counts, so equal counts count as
    // up.
    const double x = static_cast<double>(c.outFrames) / c.sourceFrames;
    const bool up = c.outFrames >= c.sourceFrames;
    FilterSpec spec = quality == 1 ? FilterSpec{13, 0.41, 4.0} : FilterSpec{27, 0.46, 4.0};
    // Upsampling opens the cutoff to 0.5 whichever quality is set.
    if (up) spec.cutoff = 0.5;
    FilterTable t;
    EXPECT_EQ(luma::audio::designFilter(spec, false, t), noErr);
    const int32_t n = t.length;
    const int16_t *h = t.values;
    int32_t g = t.gain;
    // Downsampling lowers the gain by the ratio so the wider sums keep their level.
    if (x < 1) g = static_cast<int32_t>(std::trunc(x * g + 0.5));
    // Source step per output frame in 15-bit fixed point: 2205 to 2400 frames gives 32768 x 2205 /
    // 2400 = 30105.6, rounded to 30106.
    const auto advance = static_cast<int64_t>(std::trunc(32768 / x + 0.5));
    // Table stride per source frame in 1/128 entries: 32768 (256 entries) when up; 2400 to 2205
    // frames gives 235.2 x 128 = 30105.6, rounded to 30106.
    const auto s = static_cast<int32_t>(std::trunc(std::min(x * 256, 256.0) * 128 + 0.5));
    // Two channels are filtered only when both formats are stereo; otherwise one, mixed down or
    // mono.
    const int channels = (c.from & kStereo) && (c.to & kStereo) ? 2 : 1;
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < c.outFrames; ++i) {
      // Position starts at the pad's first frame; the low 15 bits are the fraction p, the rest the
      // frame.
      const int64_t position = (int64_t{c.pad} << 15) + i * advance;
      const auto p = static_cast<int32_t>(position & 0x7FFF);
      const int64_t frame = position >> 15;
      int16_t v[2];
      for (int ch = 0; ch < channels; ++ch) {
        int32_t left = 0, right = 0;
        // The right wing's fraction is the distance to the next frame,
        // 32768 - p, taken in 15 bits: 0 when p is 0.
        const int32_t q = (32768 - p) & 0x7FFF;
        // Up, the left wing starts at p >> 7 and steps 256 entries per frame back.
        if (up) {
          for (int32_t k = 0, index = p >> 7; index < n; ++k, index += 256)
            left += term(h[index], working(ch, frame - k));
          // At p = 0 the next frame is a whole frame away, so the right wing starts at entry 256,
          // not 0.
          int32_t index = p == 0 ? 256 : q >> 7;
          for (int32_t k = 0; index < n - 1; ++k, index += 256) right += term(h[index], working(ch, frame + 1 + k));
        } else {
          // Down, the position in the table is scaled by s, and each index is the position >> 7.
          for (int32_t k = 0, at = (p * s) >> 15; (at >> 7) < n; ++k, at += s)
            left += term(h[at >> 7], working(ch, frame - k));
          int32_t at = (q * s) >> 15;
          if (p == 0) at += s;
          for (int32_t k = 0; (at >> 7) < n - 1; ++k, at += s) right += term(h[at >> 7], working(ch, frame + 1 + k));
        }
        // The product g x (sum >> 2) >> 13 is about g x sum / 32768; it is clamped to 16 bits.
        v[ch] = static_cast<int16_t>(std::clamp<int64_t>((int64_t{g} * ((left + right) >> 2)) >> 13, -32768, 32767));
      }
      // A mono result feeding a stereo output is written to both channels.
      for (int out_ch = 0; out_ch < ((c.to & kStereo) ? 2 : 1); ++out_ch) {
        const int16_t value = v[channels == 2 ? out_ch : 0];
        if (c.to & k16) {
          out.push_back(static_cast<uint8_t>(value));
          out.push_back(static_cast<uint8_t>(value >> 8));
        } else {
          // Without dither, 8-bit output is the high byte offset by 128.
          out.push_back(dither ? dithered(value) : static_cast<uint8_t>((value >> 8) + 128));
        }
      }
    }
    luma::audio::releaseFilter(t);
    return out;
  }
};

class Resample : public SampleTest {
 protected:
  // Random bytes over the pad and the after frames as well, so the wings read real sound at both
  // edges.
  std::vector<uint8_t> randomBuffer(const Case &c) {
    std::vector<uint8_t> buffer(static_cast<size_t>((c.pad + c.sourceFrames + c.after) * frameBytes(c.from)));
    for (auto &b : buffer) b = static_cast<uint8_t>(rng_());
    return buffer;
  }
  // DoResample of the case; the output and the result.
  std::pair<std::vector<uint8_t>, int16_t> resample(const Case &c, const std::vector<uint8_t> &buffer,
                                                    int32_t outputStart = 0, int32_t secondOffset = 0) {
    // One byte past the output is set to 0xEE and checked after the call, to catch writes beyond
    // outFrames.
    std::vector<uint8_t> out(static_cast<size_t>(c.outFrames * frameBytes(c.to)) + 1, 0xEE);
    SampleDestination destination{out.data(), c.outFrames};
    const ResampleRequest request{buffer.data(),  c.pad,        c.pad + c.sourceFrames + c.after,
                                  c.sourceFrames, c.from,       &destination,
                                  c.to,           c.sourceRate, c.outputRate,
                                  outputStart,    secondOffset};
    const int16_t result = DoResample(&request);
    EXPECT_EQ(out.back(), 0xEE) << c.what << ": nothing past the output";
    out.pop_back();
    return {out, result};
  }
  std::mt19937 rng_{7};
};

// Rates match the frame counts: 2205 to 2400 frames is 44.1 to 48 kHz over 50 ms.
const Case kCases[] = {
    {"44.1 to 48 kHz, 16-bit stereo", k16 | kStereo, k16 | kStereo, 44100, 48000, 60, 2205, 60, 2400},
    {"48 to 44.1 kHz, 16-bit stereo", k16 | kStereo, k16 | kStereo, 48000, 44100, 60, 2400, 60, 2205},
    {"doubling, so that every other position is a whole frame", k16, k16, 22050, 44100, 40, 1000, 40, 2000},
    {"halving", k16, k16, 44100, 22050, 80, 2000, 80, 1000},
    {"eight-bit mono to 16-bit stereo, 5.5 times", 0, k16 | kStereo, 8000, 44000, 30, 400, 30, 2200},
    {"16-bit stereo to 8-bit mono, to a fifth", k16 | kStereo, 0, 40000, 8000, 200, 3000, 200, 600},
    {"8-bit stereo, an odd ratio", kStereo, kStereo, 997, 1009, 50, 997, 50, 1009},
    {"16-bit mono to stereo, no frames around the source", k16, k16 | kStereo, 32000, 48000, 0, 1500, 0, 2250},
    {"a long block, refilled many times", k16 | kStereo, k16 | kStereo, 44100, 48000, 100, 44100, 100, 48000},
};

// Byte-for-byte equality with no tolerance, so any change of rounding or summing order in the
// resampler shows.
TEST_F(Resample, BothFiltersMatchTheWingSumsOnRandomSound) {
  for (int32_t quality : {1, 2}) {
    setProjectResampling(quality, false);
    for (const Case &c : kCases) {
      const auto buffer = randomBuffer(c);
      const auto [out, result] = resample(c, buffer);
      ASSERT_EQ(result, noErr) << c.what;
      Reference reference{c, buffer, quality};
      const auto want = reference.run(false);
      ASSERT_EQ(out.size(), want.size());
      for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], want[i]) << c.what << ", quality " << quality << ", byte " << i;
    }
  }
}

// The resampler's dither continues from call to call; each reference run starts from the seed and
// previous the last one left.
TEST_F(Resample, DitheredEightBitOutputFollowsTheGeneratorAcrossCalls) {
  setProjectResampling(2, true);
  const Case c{"16-bit stereo to 8-bit stereo", k16 | kStereo, kStereo, 44100, 48000, 40, 1000, 40, 1088};
  int32_t seed = 0, previous = 0;
  for (int call = 0; call < 3; ++call) {
    const auto buffer = randomBuffer(c);
    const auto [out, result] = resample(c, buffer);
    ASSERT_EQ(result, noErr);
    Reference reference{c, buffer, 2, seed, previous};
    EXPECT_EQ(out, reference.run(true)) << "call " << call;
    seed = reference.seed;
    previous = reference.previous;
  }
  // The generator must have moved on, or the carry across calls would go unchecked.
  EXPECT_NE(seed, 0);
}

TEST_F(Resample, SteadyLevelsAndTonesBelowTheCutoffPassAndTonesAboveItAreStopped) {
  setProjectResampling(2, false);
  const auto tone = [](double cyclesPerFrame, int32_t frames) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
      v[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * std::numbers::pi * cyclesPerFrame * i)));
    return v;
  };
  const auto rms = [](const std::vector<int16_t> &v, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(to - from));
  };
  // 48 to 16 kHz; the RMS windows leave out the edges where the filter reads beyond the block.
  const Case down{"48 to 16 kHz", k16, k16, 48000, 16000, 0, 4800, 0, 1600};
  // 1 kHz and 12 kHz at 48 kHz; the output's band ends at 8 kHz.
  for (const auto &[cycles, low, high] :
       {std::tuple{1000.0 / 48000, 0.97, 1.03}, std::tuple{12000.0 / 48000, 0.0, 0.02}}) {
    const auto in = tone(cycles, 4800);
    const auto [out, result] = resample(down, bytesOf(in));
    ASSERT_EQ(result, noErr);
    // Output frames 100 ... 1500 cover the same time as input frames 300 ... 4500.
    const double ratio = rms(valuesOf<int16_t>(out), 100, 1500) / rms(in, 300, 4500);
    EXPECT_GE(ratio, low) << cycles * 48000;
    EXPECT_LE(ratio, high) << cycles * 48000;
  }
  const Case up{"44.1 to 48 kHz", k16, k16, 44100, 48000, 0, 441, 0, 480};
  const std::vector<int16_t> steady(441, 10000);
  const auto [out, result] = resample(up, bytesOf(steady));
  ASSERT_EQ(result, noErr);
  const auto values = valuesOf<int16_t>(out);
  // Within half a percent once the filter is past the block's edges.
  for (size_t i = 40; i < 440; ++i) ASSERT_NEAR(values[i], 10000, 50) << i;
}

TEST_F(Resample, EqualRatesOnlyConvertFromThePad) {
  setProjectResampling(1, false);
  // 8-bit samples widen through the expansion table: 255 reaches 32767.
  const std::vector<uint8_t> bytes{9, 9, 0, 127, 128, 129, 255, 9};
  // Pad 2, source 5, after 1: the output starts at the pad, not at the buffer's start.
  const Case widen{"8 to 16 bits", 0, k16, 22050, 22050, 2, 5, 1, 5};
  const auto [wide, ok] = resample(widen, bytes);
  EXPECT_EQ(ok, noErr);
  // The 8-bit values 0, 127, 128, 129, 255 widen through the expansion rule above.
  EXPECT_EQ(valuesOf<int16_t>(wide), (std::vector<int16_t>{-32768, -256, 0, 258, 32767}));
  // Stereo to mono averages; 16 to 8 bits takes the high byte.
  const std::vector<int16_t> stereo{-300, -301, 1000, 3000, 32767, 32767};
  const Case narrow{"16-bit stereo to 8-bit mono", k16 | kStereo, 0, 8000, 8000, 0, 3, 0, 3};
  const auto [low, ok2] = resample(narrow, bytesOf(stereo));
  EXPECT_EQ(ok2, noErr);
  // -301 >> 8 = -2 gives 126; the average 2000 >> 8 = 7 gives 135; 32767 gives 255.
  EXPECT_EQ(low, (std::vector<uint8_t>{(-301 >> 8) + 128, (2000 >> 8) + 128, 255}));
  // Past the buffer the output is silence and the request fails.
  const Case longer{"more output than buffer", k16, k16, 8000, 8000, 1, 2, 0, 4};
  const auto [tail, failed] = resample(longer, bytesOf(std::vector<int16_t>{5, 6, 7}));
  EXPECT_EQ(failed, paramErr);
  EXPECT_EQ(valuesOf<int16_t>(tail), (std::vector<int16_t>{6, 7, 0, 0}));
}

TEST_F(Resample, DitherOfSilenceShowsTheGeneratorsSteps) {
  // c = 0 + b - a for the values 54, 55, 21, -73, -39, 14, -68, 31: the
  // byte is 127 where the step is negative.
  setProjectResampling(1, true);
  const Case c{"16-bit silence to 8 bits", k16, 0, 11025, 11025, 0, 8, 0, 8};
  const auto [out, result] = resample(c, bytesOf(std::vector<int16_t>(8, 0)));
  EXPECT_EQ(result, noErr);
  EXPECT_EQ(out, (std::vector<uint8_t>{128, 128, 127, 127, 128, 128, 127, 128}));
}

// Step 44100 / 48000 x 65536 truncates 60211.2 to 60211; over 144000 frames that loses 28800, so
// start = 6553600 - 28800 = 6524800, which is frame 99.
TEST_F(Resample, LowestQualityStretchesFromThePad) {
  // Quality 0 and rates more than ten times apart both stretch; the start
  // is outputStart x step - secondOffset x 65536 after the pad frame.
  const Case c{"stretching", k16, k16, 44100, 48000, 100, 2000, 100, 2177};
  std::vector<int16_t> numbered(2200);
  for (size_t i = 0; i < numbered.size(); ++i) numbered[i] = static_cast<int16_t>(i);
  const int64_t step = static_cast<int64_t>(44100.0 / 48000 * 65536);
  const int32_t outputStart = 48000 * 3, secondOffset = 44100 * 3;
  const int64_t start = 100 * 65536 + step * outputStart - int64_t{secondOffset} * 65536;
  setProjectResampling(0, true);
  const auto [out, result] = resample(c, bytesOf(numbered), outputStart, secondOffset);
  EXPECT_EQ(result, noErr);
  const auto values = valuesOf<int16_t>(out);
  EXPECT_EQ(values[0], 99) << "the drift of the truncated step reaches back before the pad";
  for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], (start + int64_t(i) * step) >> 16) << i;

  setProjectResampling(2, false);
  // 8000 to 96000 is twelve times apart, so even quality 2 stretches: the step 5461 starts at pad
  // 10.
  const Case far{"twelve times", k16, k16, 8000, 96000, 10, 100, 10, 1200};
  const auto [farOut, farResult] = resample(far, bytesOf(numbered));
  EXPECT_EQ(farResult, noErr);
  const int64_t farStep = static_cast<int64_t>(8000.0 / 96000 * 65536);
  const auto farValues = valuesOf<int16_t>(farOut);
  for (size_t i = 0; i < farValues.size(); ++i) ASSERT_EQ(farValues[i], 10 + ((int64_t(i) * farStep) >> 16)) << i;
}

// Qualities 3, -1 and 1000 must give quality 1's bytes, and quality 2 must differ, so the check is
// not empty.
TEST_F(Resample, QualitiesOutsideTheRangeCountAsOne) {
  const Case c{"44.1 to 48 kHz", k16, k16, 44100, 48000, 30, 441, 30, 480};
  const auto buffer = randomBuffer(c);
  setProjectResampling(1, false);
  const auto one = resample(c, buffer).first;
  for (int32_t quality : {3, -1, 1000}) {
    setProjectResampling(quality, false);
    EXPECT_EQ(resample(c, buffer).first, one) << quality;
  }
  setProjectResampling(2, false);
  EXPECT_NE(resample(c, buffer).first, one);
}

// Each row breaks one field of the good case; the output is 8-bit stereo, so silence is 128.
TEST_F(Resample, RequestsThatCannotBeMetGiveSilenceAndAnError) {
  setProjectResampling(2, false);
  const Case good{"good", k16 | kStereo, kStereo, 44100, 48000, 10, 441, 10, 480};
  const auto buffer = randomBuffer(good);
  struct Row {
    const char *what;
    Case c;
  } rows[] = {
      {"no output rate", {"", k16 | kStereo, kStereo, 44100, 0, 10, 441, 10, 480}},
      {"a negative source rate", {"", k16 | kStereo, kStereo, -44100, 48000, 10, 441, 10, 480}},
      {"no source frames", {"", k16 | kStereo, kStereo, 44100, 48000, 10, 0, 10, 480}},
      {"fewer source frames than twice the filter's reach", {"", k16 | kStereo, kStereo, 44100, 48000, 10, 47, 10, 51}},
      {"a negative pad", {"", k16 | kStereo, kStereo, 44100, 48000, -1, 441, 10, 480}},
  };
  for (const Row &row : rows) {
    const auto [out, result] = resample(row.c, buffer);
    EXPECT_EQ(result, paramErr) << row.what;
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 128)) << row.what;
  }
  // Fifteen frames from a million: the table would not advance.
  setProjectResampling(1, false);
  // The output is 16-bit here, so its silence is zero bytes.
  const Case tiny{"", k16, k16, 44100, 48000, 0, 1000000, 0, 15};
  const std::vector<int16_t> long16(1000000, 1000);
  const auto [tinyOut, tinyResult] = resample(tiny, bytesOf(long16));
  EXPECT_EQ(tinyResult, paramErr);
  EXPECT_EQ(tinyOut, std::vector<uint8_t>(tinyOut.size(), 0));
  setProjectResampling(2, false);
  // Twice the reach, 2 x (14 + 10) frames, is enough.
  const auto [enough, fine] = resample({"", k16 | kStereo, kStereo, 44100, 48000, 10, 48, 10, 52}, buffer);
  EXPECT_EQ(fine, noErr);
  EXPECT_NE(enough, std::vector<uint8_t>(enough.size(), 128));

  // A buffer shorter than the pad and the frames it claims.
  std::vector<uint8_t> out(8, 0xEE);
  SampleDestination destination{out.data(), 4};
  // Pad 10 plus 95 source frames needs 105 frames, more than the 100 claimed; the 4 output frames
  // become 8 bytes of 128.
  ResampleRequest claims{buffer.data(), 10, 100, 95, k16 | kStereo, &destination, kStereo, 44100, 48000, 0, 0};
  EXPECT_EQ(DoResample(&claims), paramErr);
  EXPECT_EQ(out, std::vector<uint8_t>(8, 128));
  // A missing source with a plausible frame count fails the same way, with silence written.
  claims.source = nullptr;
  claims.sourceFrames = 50;
  out.assign(8, 0xEE);
  EXPECT_EQ(DoResample(&claims), paramErr);
  EXPECT_EQ(out, std::vector<uint8_t>(8, 128));
  // Without destination frames nothing is written.
  out.assign(8, 0xEE);
  // Each of these requests has nowhere to write, so the output keeps its 0xEE bytes.
  destination.frames = 0;
  claims.source = buffer.data();
  EXPECT_EQ(DoResample(&claims), paramErr);
  destination = {nullptr, 4};
  EXPECT_EQ(DoResample(&claims), paramErr);
  claims.destination = nullptr;
  EXPECT_EQ(DoResample(&claims), paramErr);
  EXPECT_EQ(DoResample(nullptr), paramErr);
  EXPECT_EQ(out, std::vector<uint8_t>(8, 0xEE));
}

// No resampler state exists before the first call; the first DoResample makes the main frames
// block and puts the state in it.
TEST_F(Resample, TheStateLivesInTheMainFramesBlock) {
  setProjectResampling(1, false);
  EXPECT_EQ(GetAGlobal(kSlotMainFrameBlock), 0);
  const Case c{"", k16, k16, 44100, 48000, 0, 441, 0, 480};
  ASSERT_EQ(resample(c, randomBuffer(c)).second, noErr);
  const auto block = reinterpret_cast<Ptr>(GetAGlobal(kSlotMainFrameBlock));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GetPtrSize(block), luma::audio::kMainFrameBlockBytes);
  luma::audio::ResamplerState *state = nullptr;
  // The state's address is stored inside the block at a fixed offset and must match
  // resamplerState().
  std::memcpy(&state, block + luma::audio::kResamplerStateOffset, sizeof state);
  ASSERT_EQ(state, luma::audio::resamplerState());
  EXPECT_EQ(state->expansion[0], -32768);
  EXPECT_EQ(state->expansion[255], 32767);
  // Quality 1 upsampling uses 13 taps with the cutoff opened to 0.5.
  EXPECT_EQ(state->filters[0].spec, (FilterSpec{13, 0.5, 4.0}));
  // The most recently used filter comes first.
  const Case down{"", k16, k16, 48000, 44100, 0, 480, 0, 441};
  ASSERT_EQ(resample(down, randomBuffer(down)).second, noErr);
  // A downsampling call moves its filter to the front and the earlier one to second place.
  EXPECT_EQ(state->filters[0].spec, (FilterSpec{13, 0.41, 4.0}));
  EXPECT_EQ(state->filters[1].spec, (FilterSpec{13, 0.5, 4.0}));
  ASSERT_EQ(resample(c, randomBuffer(c)).second, noErr);
  EXPECT_EQ(state->filters[0].spec, (FilterSpec{13, 0.5, 4.0}));
  // Two filters used so far: the third place is still empty.
  EXPECT_EQ(state->filters[2].length, 0);
}

}  // namespace
