// The lookup tables built at start-up: their listed entries, and the slots
// they live in.
#include "engine/audio/audio_tables.hpp"
#include "lumacore/audio_samples.h"
#include "sample_test_support.hpp"

namespace {

using namespace samples_test;

// Builds the audio tables before each test and stops the test at once if building fails, so every
// check below reads tables that exist.
class AudioTables : public SampleTest {
 protected:
  void SetUp() override {
    SampleTest::SetUp();
    ASSERT_TRUE(luma::audio::buildAudioTables());
  }
  // The slot holds the table's address as an integer; this reads it back as a pointer to the
  // table's element type.
  template <typename T>
  const T *slot(int32_t number) const {
    return reinterpret_cast<const T *>(GetAGlobal(number));
  }
};

// Each checked entry equals 256 plus row x (sample - 128) / 10: row 5, sample 0 gives 256 - 64 =
// 192, and row 20, sample 255 gives 256 + 254 = 510.
TEST_F(AudioTables, GainRowsScaleTheDistanceFromSilenceInTenths) {
  const auto *gain = slot<AudioGainRow>(kSlotAudioGainTable);
  struct Row {
    int32_t row, sample;
    int16_t entry;
  } rows[] = {{0, 0, 256},    {0, 255, 256},   {10, 0, 128},    {10, 255, 383},  {10, 128, 256},
              {20, 0, 0},     {20, 255, 510},  {20, 128, 256},  {5, 0, 192},     {5, 255, 319},
              {3, 127, 256},  {3, 125, 256},   {3, 124, 255},   {7, 131, 258},   {13, 1, 91}};
  // 3 x -1 / 10 and 3 x -3 / 10 are 0 toward zero; 3 x -4 / 10 is -1;
  // 13 x -127 / 10 = -165.1 gives -165.
  for (const Row &r : rows) EXPECT_EQ(gain[r.row][r.sample], r.entry) << r.row << " " << r.sample;
}

// The checked entries fit index - 640 held within 0 ... 255: 641 gives 1, 768 gives 128, and from
// 895 on the entry stays 255.
TEST_F(AudioTables, LimiterTurnsThreeSilentEntriesInto128) {
  const auto *limiter = slot<uint8_t>(kSlotAudioLimiterTable);
  struct Row {
    int32_t index;
    uint8_t entry;
  } rows[] = {{0, 0}, {639, 0}, {640, 0}, {641, 1}, {768, 128}, {895, 255}, {896, 255}, {1535, 255}};
  for (const Row &r : rows) EXPECT_EQ(limiter[r.index], r.entry) << r.index;
}

// The peak table is read as signed bytes; the level table is linear, each entry being its index
// minus 128.
TEST_F(AudioTables, PeakTables) {
  const auto *compressed = slot<int8_t>(kSlotAudioPeakTable);
  const auto *linear = slot<int8_t>(kSlotAudioLevelTable);
  // trunc(sign(s) x 127 x (|s| / 127)^0.6), s = i - 128: s = 1 gives
  // 127 / 127^0.6 = 6.94, s = 64 gives 84.2, s = -128 gives -127.6.
  struct Row {
    int32_t index;
    int8_t entry;
  } rows[] = {{128, 0}, {129, 6}, {127, -6}, {192, 84}, {64, -84}, {255, 127}, {0, -127}, {1, -127}};
  for (const Row &r : rows) EXPECT_EQ(compressed[r.index], r.entry) << r.index;
  // Apart from the listed points, the compressed table must never fall as the index rises.
  for (int32_t i = 1; i < 256; ++i) EXPECT_LE(compressed[i - 1], compressed[i]) << "rises with the sample at " << i;
  for (int32_t i : {0, 1, 127, 128, 200, 255}) EXPECT_EQ(linear[i], i - 128) << i;
}

// Freeing must zero each of the five slots, the scratch block's included, after the scratch block
// was checked at its full size.
TEST_F(AudioTables, ScratchBlockAndFreeing) {
  const auto scratch = reinterpret_cast<Ptr>(GetAGlobal(kSlotAudioScratch));
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(GetPtrSize(scratch), kAudioScratchBytes);
  luma::audio::freeAudioTables();
  for (int32_t s : {kSlotAudioScratch, kSlotAudioGainTable, kSlotAudioLimiterTable, kSlotAudioPeakTable,
                    kSlotAudioLevelTable})
    EXPECT_EQ(GetAGlobal(s), 0) << s;
}

}  // namespace
