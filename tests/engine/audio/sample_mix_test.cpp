// Three-way mixing and accumulate-and-limit mixing: the Part's edge cases,
// and the vectorised loops against references (the 8-bit mix against the
// gain and limiter tables of slots 65 and 66).
#include <algorithm>

#include "engine/audio/audio_tables.hpp"
#include "lumacore/audio_samples.h"
#include "sample_test_support.hpp"

namespace {

using namespace samples_test;

// Format flags: 16-bit samples carry kAudio16Bit and 8-bit ones carry no flag. Some calls below
// also OR in kAudioStereo, and their expected results do not change with it.
constexpr int16_t k16 = kAudio16Bit, k8 = 0;

// Reference for the 16-bit three-way mix. Each term is a × gain / 10000, worked in 64 bits so that
// gains up to INT32_MAX cannot overflow, and C++ division truncates toward zero. The sum is held
// to ±32767, so -32768 is not produced: three sources at -32768 with gain 10000 sum to -98304 and
// come out as -32767.
int16_t mix16Reference(int16_t a, int32_t ga, int16_t b, int32_t gb, int16_t c, int32_t gc) {
  const int64_t sum = int64_t{a} * ga / 10000 + int64_t{b} * gb / 10000 + int64_t{c} * gc / 10000;
  return static_cast<int16_t>(std::clamp<int64_t>(sum, -32767, 32767));
}

TEST(AudioMix16, FullScaleSumsClipSymmetrically) {
  const std::vector<int16_t> high(3, 32767), low(3, -32768);
  std::vector<int16_t> out(3);
  // 6 bytes is three 16-bit samples; 3 × 32767 = 98301, which clips to 32767.
  AudioMix(high.data(), 10000, high.data(), 10000, high.data(), 10000, 6, out.data(), k16);
  EXPECT_EQ(out, (std::vector<int16_t>{32767, 32767, 32767}));
  // The low clip is -32767, mirroring the high one rather than reaching -32768.
  AudioMix(low.data(), 10000, low.data(), 10000, low.data(), 10000, 6, out.data(), k16 | kAudioStereo);
  EXPECT_EQ(out, (std::vector<int16_t>{-32767, -32767, -32767}));
  // Each term is truncated toward zero before the sum: 3 x trunc(-7 x 0.5).
  const std::vector<int16_t> small{-7};
  // 2 bytes is a single sample; trunc(-3.5) is -3 for each term, whereas rounding the exact sum of
  // -10.5 would give a different answer.
  AudioMix(small.data(), 5000, small.data(), 5000, small.data(), 5000, 2, out.data(), k16);
  EXPECT_EQ(out[0], -9);
}

TEST(AudioMix16, MatchesTheReferenceForAnyGain) {
  // A fixed seed keeps the random blocks, and any failure, reproducible.
  std::mt19937 rng(1);
  // Gains whose products fit 32 bits and gains beyond them, negative ones
  // included.
  const int32_t gains[][3] = {{10000, 10000, 10000}, {0, 65535, -65535},       {3333, 7, 20000},
                              {65536, 10000, 0},     {-300000, 123456, 99999}, {INT32_MAX, INT32_MIN, 1}};
  // Lengths run from one sample to several hundred, odd and even, so both whole runs of the
  // vectorised loop and leftover tails are covered.
  for (size_t n : {1u, 32u, 77u, 300u}) {
    const auto a = randomValues<int16_t>(rng, n), b = randomValues<int16_t>(rng, n), c = randomValues<int16_t>(rng, n);
    for (const auto &g : gains) {
      // One sample beyond n, preset to 0x5555, catches any write past the requested count.
      std::vector<int16_t> out(n + 1, 0x5555);
      // 2n + 1 bytes is n whole samples plus a stray byte that must not be mixed.
      AudioMix(a.data(), g[0], b.data(), g[1], c.data(), g[2], static_cast<int32_t>(2 * n + 1), out.data(), k16);
      for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(out[i], mix16Reference(a[i], g[0], b[i], g[1], c[i], g[2])) << n << " " << g[0] << " " << i;
      EXPECT_EQ(out[n], 0x5555) << "an odd byte count mixes whole samples only";
    }
  }
}

TEST(AudioMix16, TheDestinationMayBeASource) {
  std::mt19937 rng(2);
  const auto a = randomValues<int16_t>(rng, 100), b = randomValues<int16_t>(rng, 100);
  auto inPlace = a;
  // 200 bytes covers all 100 samples. b is passed as two sources, weighted 0.2 and 0.1, and the
  // output overwrites the first source.
  AudioMix(inPlace.data(), 7000, b.data(), 2000, b.data(), 1000, 200, inPlace.data(), k16);
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(inPlace[i], mix16Reference(a[i], 7000, b[i], 2000, b[i], 1000)) << i;
}

// Builds the audio tables and keeps pointers to the gain rows and the limiter, so expected 8-bit
// results come from the same tables the mix reads.
class AudioMix8 : public SampleTest {
 protected:
  void SetUp() override {
    SampleTest::SetUp();
    // The tables must exist before their addresses are read from the global slots.
    ASSERT_TRUE(luma::audio::buildAudioTables());
    // The gain table is viewed as an array of rows, each indexed by an unsigned sample byte.
    gain_ = reinterpret_cast<const AudioGainRow *>(GetAGlobal(kSlotAudioGainTable));
    // The limiter is a byte table indexed by the sum of three gain-row entries.
    limiter_ = reinterpret_cast<const uint8_t *>(GetAGlobal(kSlotAudioLimiterTable));
  }
  // The mix as the tables give it, with the rows held to the table.
  uint8_t throughTables(uint8_t a, int32_t ga, uint8_t b, int32_t gb, uint8_t c, int32_t gc) const {
    // The row is the gain divided by 1000, truncated toward zero and held to 0..20: 999 gives row
    // 0, 1500 gives row 1, 25000 gives row 20 and -5000 gives row 0.
    const auto row = [](int32_t g) { return std::clamp(g / 1000, 0, 20); };
    // The three looked-up terms are added first, and only their total passes through the limiter.
    return limiter_[gain_[row(ga)][a] + gain_[row(gb)][b] + gain_[row(gc)][c]];
  }
  const AudioGainRow *gain_ = nullptr;
  const uint8_t *limiter_ = nullptr;
};

TEST_F(AudioMix8, SilenceAndZeroRowsGiveSilence) {
  // 128 is 8-bit silence; loud mixes extreme and middling bytes.
  const std::vector<uint8_t> silence(40, 128), loud{0, 255, 7, 200};
  std::vector<uint8_t> out(40);
  // Unity gains (row 10) on silent sources must give back exactly 128.
  AudioMix(silence.data(), 10000, silence.data(), 10000, silence.data(), 10000, 40, out.data(), k8);
  EXPECT_EQ(out, silence);
  // Gains of 999, 0 and 500 all fall to row 0. With every source on row 0 the output is silence
  // whatever the samples, and the stereo flag does not change that.
  AudioMix(loud.data(), 999, loud.data(), 0, loud.data(), 500, 4, out.data(), kAudioStereo);
  // Only 4 bytes were mixed, so only those are compared.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), std::vector<uint8_t>(4, 128));
}

TEST_F(AudioMix8, EqualsTheTablesForEveryRowAndSample) {
  // Every sample against every row in the first source, the others at
  // random; the limiter clips at both ends on the way.
  std::vector<uint8_t> a(256), b(256), c(256), out(256);
  std::mt19937 rng(3);
  // All 21 rows, in steps of 1000, for the first source.
  for (int32_t g = 0; g <= 20000; g += 1000) {
    for (size_t i = 0; i < 256; ++i) {
      // The first source holds each byte value once, so every cell of the row is read.
      a[i] = static_cast<uint8_t>(i);
      b[i] = static_cast<uint8_t>(rng());
      c[i] = static_cast<uint8_t>(rng());
    }
    // The other two gains fall anywhere in 0..20999, which is rows 0..20.
    const int32_t gb = static_cast<int32_t>(rng() % 21000), gc = static_cast<int32_t>(rng() % 21000);
    AudioMix(a.data(), g, b.data(), gb, c.data(), gc, 256, out.data(), k8);
    for (size_t i = 0; i < 256; ++i) ASSERT_EQ(out[i], throughTables(a[i], g, b[i], gb, c[i], gc)) << g << " " << i;
  }
  // Two sources at row 20 on sample 0 drive the limiter to its floor, 0.
  EXPECT_EQ(throughTables(0, 20000, 0, 20000, 0, 0), 0);
  // Two 255 samples at row 20 plus silence drive the limiter to its ceiling, 255.
  EXPECT_EQ(throughTables(255, 20000, 255, 20000, 128, 0), 255);
}

TEST_F(AudioMix8, GainsBeyondTheTableUseItsLastOrFirstRow) {
  // Rows above 20 and below 0 lie outside the 21-row table: they read as
  // row 20 and row 0.
  std::vector<uint8_t> a(64), out(64), twenty(64), zero(64);
  // Samples 0, 4, ..., 252 span the byte range.
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 4);
  const std::vector<uint8_t> silence(64, 128);
  // These are the references: the top row and the zero row alone, with the other sources silent at
  // gain 0.
  AudioMix(a.data(), 20000, silence.data(), 0, silence.data(), 0, 64, twenty.data(), k8);
  AudioMix(a.data(), 0, silence.data(), 0, silence.data(), 0, 64, zero.data(), k8);
  // INT32_MAX divides to a row far above 20 and still reads as row 20.
  for (int32_t big : {21000, 25000, 1000000, INT32_MAX}) {
    AudioMix(a.data(), big, silence.data(), 0, silence.data(), 0, 64, out.data(), k8);
    EXPECT_EQ(out, twenty) << big;
  }
  // Negative gains, INT32_MIN included, divide to negative rows and read as row 0.
  for (int32_t negative : {-1000, -5000, INT32_MIN}) {
    AudioMix(a.data(), negative, silence.data(), 0, silence.data(), 0, 64, out.data(), k8);
    EXPECT_EQ(out, zero) << negative;
  }
  // Row 0 mutes, so the zero-gain reference is silence throughout.
  EXPECT_EQ(zero, silence);
}

TEST(AudioSum, OneSourceAtUnityComesBackExactly) {
  std::mt19937 rng(4);
  const auto block = randomValues<int16_t>(rng, 333);
  std::vector<int32_t> acc(block.size(), 0);
  // 666 bytes is 333 16-bit samples, and 65536 is unity gain.
  AudioSum(block.data(), acc.data(), 2 * 333, 65536, k16 | kAudioStereo);
  // At unity the term is (sample × (65536 >> 4)) >> 8, which is sample × 16.
  EXPECT_EQ(acc[5], block[5] * 16);
  std::vector<int16_t> out(block.size());
  // The limit shifts back by 4 and clips, so a lone unity source comes back unchanged.
  AudioLimit(acc.data(), out.data(), 2 * 333, k16);
  EXPECT_EQ(out, block);

  // 301 bytes: every byte value plus 45 more after the wrap, so the length is not a round block.
  std::vector<uint8_t> bytes(256 + 45);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  std::vector<int32_t> acc8(bytes.size(), 0);
  AudioSum(bytes.data(), acc8.data(), static_cast<int32_t>(bytes.size()), 65536, k8);
  // 8-bit samples are re-centred on 128 and get no >> 8: (0 - 128) × 4096 = -0x80000, the bottom
  // of the 20-bit range.
  EXPECT_EQ(acc8[0], -128 * 4096);
  std::vector<uint8_t> out8(bytes.size());
  // The 8-bit limit, acc >> 12 held to -128..127 plus 128, undoes the sum exactly.
  AudioLimit(acc8.data(), out8.data(), static_cast<int32_t>(bytes.size()), k8);
  EXPECT_EQ(out8, bytes);
}

TEST(AudioSum, ScalesBySixteenBitsOfTheGain) {
  struct Row {
    const char *what;
    int32_t gain;
    int16_t sample;
    int32_t added;  // to the accumulator
  } rows[] = {
      {"half", 32768, 1000, (1000 * 2048) >> 8},
      {"half of a negative sample rounds down", 32768, -1001, (-1001 * 2048) >> 8},
      {"gain below one step of 16", 15, 30000, 0},
      {"inverting", -65536, 100, -1600},
      {"8x is held just below 8x, not turned into -8x", 8 * 65536, 1000, (1000 * 32767) >> 8},
      {"far beyond", INT32_MAX, 1, 32767 >> 8},
      {"far below", INT32_MIN, 1000, (1000 * -32768) >> 8},
  };
  // Each added term is (sample × g) >> 8, with g = gain >> 4 held to the int16 range. So 32768
  // gives g = 2048 and 15 gives g = 0. -65536 gives -4096, so 100 adds -1600. 8 × 65536 gives
  // 32768, which is held to 32767.
  for (const Row &row : rows) {
    // Starting at 7 shows that the term is added to the accumulator rather than written over it.
    int32_t acc = 7;
    AudioSum(&row.sample, &acc, 2, row.gain, k16);
    EXPECT_EQ(acc, 7 + row.added) << row.what;
  }
  // The 8x gain keeps the sound's sign through the limiter: 1000 becomes
  // 7999, not -8000.
  const int16_t sample = 1000;
  int32_t acc = 0;
  int16_t out = 0;
  // (1000 × 32767) >> 8 = 127996, and the limiter's >> 4 gives 7999.
  AudioSum(&sample, &acc, 2, 8 * 65536, k16);
  AudioLimit(&acc, &out, 2, k16);
  EXPECT_EQ(out, 7999);
  const uint8_t byte = 138;
  acc = 0;
  // One byte: 138 - 128 = 10, times the held g of 32767, with no >> 8.
  AudioSum(&byte, &acc, 1, 8 * 65536, k8);
  EXPECT_EQ(acc, 10 * 32767);
}

TEST(AudioSum, TwoSourcesAddAndClip) {
  const std::vector<int16_t> a{20000, -20000, 100, 32767}, b{20000, -20000, -50, 0};
  std::vector<int32_t> acc(4, 0);
  // Sums build up in the accumulator and clip once, at the limit. 20000 twice is 640000 and -20000
  // twice is -640000, both past the 20-bit range, while 100 - 50 stays exactly 50.
  AudioSum(a.data(), acc.data(), 8, 65536, k16);
  AudioSum(b.data(), acc.data(), 8, 65536, k16);
  std::vector<int16_t> out(4);
  AudioLimit(acc.data(), out.data(), 8, k16);
  EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, 50, 32767}));
}

TEST(AudioLimit, ClipsAtTheEdgesOfTwentyBits) {
  // Values at and just past each 20-bit edge, the int32 extremes, and small values whose shifts
  // floor: -1 >> 4 = -1, 15 >> 4 = 0, -16 >> 4 = -1.
  const std::vector<int32_t> acc{-0x80000, 0x7FFFF, 0x80000, -0x80001, INT32_MAX, INT32_MIN, -1, 15, -16};
  std::vector<int16_t> out(acc.size());
  // The 16-bit count is in bytes, two per accumulator; the 8-bit count is one per accumulator.
  AudioLimit(acc.data(), out.data(), static_cast<int32_t>(2 * acc.size()), k16);
  EXPECT_EQ(out, (std::vector<int16_t>{-32768, 32767, 32767, -32768, 32767, -32768, -1, 0, -1}));
  std::vector<uint8_t> out8(acc.size());
  AudioLimit(acc.data(), out8.data(), static_cast<int32_t>(acc.size()), k8);
  // acc >> 12 held to -128 ... 127, plus 128.
  EXPECT_EQ(out8, (std::vector<uint8_t>{0, 255, 255, 0, 255, 0, 127, 128, 127}));

  // Random sums around full scale, through the vectorised loops.
  std::mt19937 rng(8);
  // Twice the 20-bit range either way, so about half the sums clip.
  std::uniform_int_distribution<int32_t> around(-0x100000, 0x100000);
  std::vector<int32_t> sums(517);
  for (auto &v : sums) v = around(rng);
  std::vector<int16_t> limited(sums.size());
  std::vector<uint8_t> limited8(sums.size());
  AudioLimit(sums.data(), limited.data(), static_cast<int32_t>(2 * sums.size()), k16);
  AudioLimit(sums.data(), limited8.data(), static_cast<int32_t>(sums.size()), k8);
  for (size_t i = 0; i < sums.size(); ++i) {
    const int32_t a = sums[i];
    // 0x80000 must clip first, since 0x80000 >> 4 = 32768 would not fit in an int16.
    ASSERT_EQ(limited[i], a >= 0x80000 ? 32767 : a < -0x80000 ? -32768 : a >> 4) << a;
    ASSERT_EQ(limited8[i], std::clamp(a >> 12, -128, 127) + 128) << a;
  }
}

TEST(AudioSum, CountsOfZeroLeaveEverythingUnchanged) {
  const std::vector<int16_t> block{1, 2, 3};
  std::vector<int32_t> acc{5, 6, 7};
  std::vector<int16_t> out{9, 9, 9};
  // Zero bytes, one byte (less than a 16-bit sample) and a negative count must each leave
  // everything alone.
  for (int32_t bytes : {0, 1, -2}) {
    AudioSum(block.data(), acc.data(), bytes, 65536, k16);
    AudioLimit(acc.data(), out.data(), bytes, k16);
    // Gains of 1 would scale every sample to 0, so any write would show up as zeros in out.
    AudioMix(block.data(), 1, block.data(), 1, block.data(), 1, bytes, out.data(), k16);
  }
  AudioSum(block.data(), acc.data(), 0, 65536, k8);
  AudioLimit(acc.data(), out.data(), 0, k8);
  EXPECT_EQ(acc, (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(out, (std::vector<int16_t>{9, 9, 9}));
}

TEST(AudioSum, VectorLoopMatchesTheReferenceAtRandomGains) {
  std::mt19937 rng(5);
  for (size_t n : {3u, 32u, 95u, 1000u}) {
    const auto block = randomValues<int16_t>(rng, n);
    std::vector<uint8_t> bytes(n);
    for (auto &b : bytes) b = static_cast<uint8_t>(rng());
    const auto start = randomValues<int32_t>(rng, n);
    // Any 32-bit gain, negative ones included.
    const int32_t gain = static_cast<int32_t>(rng());
    // The effective gain: gain >> 4 held to the int16 range, as in the rows above.
    const auto g = static_cast<int16_t>(std::clamp(gain >> 4, -32768, 32767));
    auto acc = start, acc8 = start;
    AudioSum(block.data(), acc.data(), static_cast<int32_t>(2 * n), gain, k16);
    AudioSum(bytes.data(), acc8.data(), static_cast<int32_t>(n), gain, k8);
    for (size_t i = 0; i < n; ++i) {
      // The reference adds in uint32, so a sum past the int32 range wraps round instead of
      // saturating, and the accumulator must match it.
      ASSERT_EQ(acc[i],
                static_cast<int32_t>(static_cast<uint32_t>(start[i]) + static_cast<uint32_t>((block[i] * g) >> 8)))
          << n << " " << i;
      // 8-bit terms are (byte - 128) × g, with no >> 8.
      ASSERT_EQ(acc8[i],
                static_cast<int32_t>(static_cast<uint32_t>(start[i]) + static_cast<uint32_t>((bytes[i] - 128) * g)))
          << n << " " << i;
    }
  }
}

}  // namespace
