// The utility record of slot 81 that the main frame builds on message 94,
// and the program's per-channel lookup in it.
#include "app/utility_record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/audio/resampler_state.hpp"
#include "lumacore/audio_samples.h"
#include "lumacore/globals.h"
#include "lumacore/image_kernels.h"
#include "lumacore/keys.h"
#include "lumacore/memory.h"
#include "lumacore/motion.h"
#include "lumacore/pixel_copy.h"

namespace {

class UtilityRecordTest : public ::testing::Test {
 protected:
  // Every test starts from a fresh memory manager and freshly set-up globals before building the
  // record.
  void SetUp() override {
    ASSERT_EQ(InitMemoryMgr(), noErr);
    SetupGlobals();
  }
  // The record is read back through its global slot rather than through anything
  // buildUtilityRecord returns.
  static const UtilityRecord *record() {
    return reinterpret_cast<const UtilityRecord *>(GetAGlobal(kSlotUtilityRecord));
  }
};

TEST_F(UtilityRecordTest, CountFirstThenTheRoutines) {
  ASSERT_TRUE(scendra::buildUtilityRecord());
  const UtilityRecord *r = record();
  ASSERT_NE(r, nullptr);
  // The count of 14 matches the 14 routine pointers checked below.
  EXPECT_EQ(r->count, 14);
  EXPECT_EQ(r->bn_StretchBits, &bn_StretchBits);
  EXPECT_EQ(r->DistortPolygon, &DistortPolygon);
  EXPECT_EQ(r->MapPolyToPoly, &MapPolyToPoly);
  EXPECT_EQ(r->DistortFixed, &DistortFixed);
  EXPECT_EQ(r->FixedToFixed, &FixedToFixed);
  EXPECT_EQ(r->StretchAudio, &StretchAudio);
  EXPECT_EQ(r->AudioMix, &AudioMix);
  EXPECT_EQ(r->AudioSum, &AudioSum);
  EXPECT_EQ(r->AudioLimit, &AudioLimit);
  EXPECT_EQ(r->DoResample, &DoResample);
  EXPECT_EQ(r->DoAudioMunge, &DoAudioMunge);
  EXPECT_EQ(r->mapChannels, &scendra::mapChannels);
  EXPECT_EQ(r->DoImageKey, &DoImageKey);
  EXPECT_EQ(r->convolve3x3, &Convolve3x3);
  // Every byte of the trailing unused area must be zero.
  const std::vector<uint8_t> unused(sizeof r->unused, 0);
  EXPECT_EQ(std::memcmp(r->unused, unused.data(), unused.size()), 0);
  // The slot-174 block is cleared and 56 bytes.
  const auto block = reinterpret_cast<Ptr>(GetAGlobal(kSlotMainFrameBlock));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GetPtrSize(block), luma::audio::kMainFrameBlockBytes);
  EXPECT_EQ(std::count(block, block + luma::audio::kMainFrameBlockBytes, 0), luma::audio::kMainFrameBlockBytes);
}

TEST_F(UtilityRecordTest, ARoutineCalledThroughTheRecordWorks) {
  ASSERT_TRUE(scendra::buildUtilityRecord());
  const std::vector<int16_t> a{1000, -1000};
  std::vector<int32_t> acc(2, 0);
  std::vector<int16_t> out(2);
  // The gain 2 * 65536 doubles each sample into the accumulator, and AudioLimit writes it back as
  // 16-bit samples: 1000 and -1000 become 2000 and -2000.
  record()->AudioSum(a.data(), acc.data(), 4, 2 * 65536, kAudio16Bit);
  record()->AudioLimit(acc.data(), out.data(), 4, kAudio16Bit);
  EXPECT_EQ(out, (std::vector<int16_t>{2000, -2000}));
}

// A second build must reuse the slot-174 block rather than replace it, and it keeps the same
// count.
TEST_F(UtilityRecordTest, RebuildingKeepsTheResamplersBlock) {
  ASSERT_TRUE(scendra::buildUtilityRecord());
  const intptr_t block = GetAGlobal(kSlotMainFrameBlock);
  ASSERT_TRUE(scendra::buildUtilityRecord());
  EXPECT_EQ(GetAGlobal(kSlotMainFrameBlock), block);
  EXPECT_EQ(record()->count, 14);
}

TEST_F(UtilityRecordTest, ChannelLookupMapsBlueGreenAndRedAndCopiesAlpha) {
  // Each table differs from the identity and from the others, so a wrong channel or an unmapped
  // byte shows up: red is reversed, green halved, and blue XORed with 0x0F.
  uint8_t red[256], green[256], blue[256];
  for (int i = 0; i < 256; ++i) {
    red[i] = static_cast<uint8_t>(255 - i);
    green[i] = static_cast<uint8_t>(i / 2);
    blue[i] = static_cast<uint8_t>(i ^ 0x0F);
  }
  // Two lines of two pixels, 12 bytes apart; the 4 bytes after each line
  // are not pixels.
  std::vector<uint8_t> source(24), destination(24, 0xEE);
  // Source bytes run from 10 to 33, all valid table indices.
  std::iota(source.begin(), source.end(), uint8_t{10});
  scendra::mapChannels(source.data(), destination.data(), 12, 2, 2, red, green, blue);
  for (size_t line = 0; line < 2; ++line) {
    for (size_t x = 0; x < 2; ++x) {
      // Byte 0 of each pixel goes through the blue table, byte 1 through green and byte 2 through
      // red, and byte 3 is copied unchanged.
      const size_t at = line * 12 + x * 4;
      EXPECT_EQ(destination[at], blue[source[at]]) << at;
      EXPECT_EQ(destination[at + 1], green[source[at + 1]]) << at;
      EXPECT_EQ(destination[at + 2], red[source[at + 2]]) << at;
      EXPECT_EQ(destination[at + 3], source[at + 3]) << at;
    }
    // Bytes 8 to 11 of each 12-byte line lie past the two pixels and keep the 0xEE fill.
    for (size_t pad = 8; pad < 12; ++pad) EXPECT_EQ(destination[line * 12 + pad], 0xEE);
  }
  // In place, the same bytes.
  std::vector<uint8_t> inPlace = source;
  scendra::mapChannels(inPlace.data(), inPlace.data(), 12, 2, 2, red, green, blue);
  // The positions sample both lines and several channels. In place, each byte matches the
  // two-buffer result.
  for (size_t at : {0u, 5u, 14u, 19u}) EXPECT_EQ(inPlace[at], destination[at]) << at;
  // No lines, no width or a missing table: nothing.
  std::vector<uint8_t> untouched(24, 0xEE);
  // A zero in either dimension or a null table returns without writing anything.
  scendra::mapChannels(source.data(), untouched.data(), 12, 0, 2, red, green, blue);
  scendra::mapChannels(source.data(), untouched.data(), 12, 2, 0, red, green, blue);
  scendra::mapChannels(source.data(), untouched.data(), 12, 2, 2, red, nullptr, blue);
  EXPECT_EQ(untouched, std::vector<uint8_t>(24, 0xEE));
}

}  // namespace
