// The per-block steps of the clip's sound: channel modes, the pan law and
// reversal by frames.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/audio/sample_channels.hpp"
#include "lumacore/audio_render.h"

namespace {

using namespace luma::audio;

std::vector<uint8_t> bytesOf(const std::vector<int16_t> &s) {
  // Both helpers copy native-order bytes, so the sample blocks are read as int16_t.
  std::vector<uint8_t> b(s.size() * 2);
  std::memcpy(b.data(), s.data(), b.size());
  return b;
}
std::vector<int16_t> samplesOf(const std::vector<uint8_t> &b) {
  std::vector<int16_t> s(b.size() / 2);
  std::memcpy(s.data(), b.data(), b.size());
  return s;
}

TEST(SampleChannels, PanLaw) {
  struct Row {
    int32_t pan;
    std::vector<int16_t> out;
  };
  // Frames {1000, -999} and {-32768, 32767}.
  for (const Row &row : {Row{0, {1000, -999, -32768, 32767}}, Row{100, {0, -999, 0, 32767}},
                         Row{30, {700, -999, -22937, 32767}}, Row{-50, {1000, -499, -32768, 16383}},
                         Row{-100, {1000, 0, -32768, 0}}}) {
    std::vector<uint8_t> b = bytesOf({1000, -999, -32768, 32767});
    applyPan(b.data(), static_cast<int32_t>(b.size()), kStereo | k16Bit, row.pan);
    EXPECT_EQ(samplesOf(b), row.out) << row.pan;
  }
  // 8-bit about 128; mono blocks are not panned.
  std::vector<uint8_t> eight{228, 28, 0, 255};
  applyPan(eight.data(), 4, kStereo, 50);
  // Scaling is about 128: 228 becomes 128 + 100 / 2 = 178, and 0 becomes 128 - 64 = 64; the right
  // bytes stay.
  EXPECT_EQ(eight, (std::vector<uint8_t>{178, 28, 64, 255}));
  std::vector<uint8_t> mono{228, 28};
  // Without kStereo the block is left as it is.
  applyPan(mono.data(), 2, 0, 100);
  EXPECT_EQ(mono, (std::vector<uint8_t>{228, 28}));
}

TEST(SampleChannels, ChannelModes) {
  struct Row {
    int16_t mode;
    std::vector<int16_t> out;
  };
  for (const Row &row : {Row{kChannelsAsRecorded, {1, 2, 3, 4}}, Row{kChannelsLeftToBoth, {1, 1, 3, 3}},
                         Row{kChannelsRightToBoth, {2, 2, 4, 4}}, Row{kChannelsMuteRight, {1, 0, 3, 0}},
                         Row{kChannelsMuteLeft, {0, 2, 0, 4}}, Row{kChannelsSwap, {2, 1, 4, 3}}}) {
    std::vector<uint8_t> b = bytesOf({1, 2, 3, 4});
    applyChannelMode(b.data(), 8, kStereo | k16Bit, row.mode);
    EXPECT_EQ(samplesOf(b), row.out) << row.mode;
  }
  std::vector<uint8_t> eight{10, 200};
  applyChannelMode(eight.data(), 2, kStereo, kChannelsMuteLeft);
  // Muting 8-bit audio writes 128, its silent middle.
  EXPECT_EQ(eight, (std::vector<uint8_t>{128, 200}));
}

TEST(SampleChannels, ReversalKeepsWholeFrames) {
  std::vector<uint8_t> b = bytesOf({1, -1, 2, -2, 3, -3});
  reverseFrames(b.data(), 12, kStereo | k16Bit);
  EXPECT_EQ(samplesOf(b), (std::vector<int16_t>{3, -3, 2, -2, 1, -1}));
  std::vector<uint8_t> mono8{1, 2, 3};
  // Mono 8-bit frames are single bytes, so each byte is reversed.
  reverseFrames(mono8.data(), 3, 0);
  EXPECT_EQ(mono8, (std::vector<uint8_t>{3, 2, 1}));
}

TEST(SampleChannels, BytesOfTicksAreWholeFrames) {
  // 100 x 44100 / 2997 = 1471 whole frames, truncated, at 4 bytes each is 5884; mono 8-bit is 1
  // byte a frame.
  EXPECT_EQ(bytesOfTicks(100, 2997, 44100, kStereo | k16Bit), 5884);
  EXPECT_EQ(bytesOfTicks(100, 2997, 44100, 0), 1471);
  EXPECT_EQ(bytesOfTicks(-100, 2997, 44100, kStereo | k16Bit), -5884);
  // A zero second argument gives 0 bytes.
  EXPECT_EQ(bytesOfTicks(100, 0, 44100, kStereo), 0);
}

}  // namespace
