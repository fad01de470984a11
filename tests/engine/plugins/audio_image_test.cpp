// DrawAudioImage: a clip's waveform from its peak seconds, through our
// uncompressed importer.
#include <gtest/gtest.h>

#include "engine/plugins/media_fetch_seams.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/media_fetch.h"
#include "lumacore/plugin_discovery.h"
#include "media_fetch_support.hpp"

namespace fetchtest {
namespace {

// Standard colours of the test, as colour references and as stored words.
uint32_t testColor(int16_t index) { return static_cast<uint32_t>(index) * 0x010101u; }
uint32_t stored(int16_t index) { return 0xFF000000u | testColor(index); }

class AudioImage : public FetchHost {
 protected:
  void SetUp() override {
    FetchHost::SetUp();
    AddPlugins();
    luma::fetch::FetchSeams seams;
    seams.standardColor = testColor;
    luma::fetch::setFetchSeams(seams);
    // Half a second of full-scale square wave, then silence, 8-bit mono.
    std::vector<uint8_t> samples(8000, 128);
    for (size_t i = 0; i < 4000; ++i) samples[i] = i % 2 == 0 ? 0 : 255;
    sound = file("square.wav", media_test::waveFile(media_test::waveFormat(1, 1, 8000, 8), samples));
    FileInfoRec info{};
    GetFileInfo(sound, &info);
    clip = NewClip(sound, &info.audio, kMediaHasAudio);
  }
  void TearDown() override {
    luma::fetch::setFetchSeams({});
    FetchHost::TearDown();
  }
  int16_t sound = 0;
  int32_t clip = 0;
};

TEST_F(AudioImage, EachColumnSpansThePeaksOfItsUnits) {
  ASSERT_GT(clip, 0);
  // One second (1800 units) across ten columns of nine lines.
  const PWorld into = world(10, 9);
  const LRect whole{0, 0, 10, 9};
  ASSERT_EQ(DrawAudioImage(clip, into, &whole, 0, 1800, 0), 0);
  for (int32_t x = 0; x < 10; ++x) {
    for (int32_t y = 0; y < 9; ++y) {
      // Loud columns reach both edges; silent ones mark the middle line.
      const bool line = x < 5 || y == 4;
      EXPECT_EQ(pixel(into, x, y), stored(line ? 27 : 28)) << x << "," << y;
    }
  }
}

TEST_F(AudioImage, ALinkedClipAndTheBlackBackgroundPreference) {
  ASSERT_GT(clip, 0);
  const int32_t partner = CopyClip(clip);
  AddClipLink(clip, partner);
  SetAGlobal(kSlotPrefBlkA, 1);
  const PWorld into = world(12, 5);
  // Units 1800 ... 2699: silence in a rectangle inside the world.
  const LRect part{2, 1, 6, 4};
  ASSERT_EQ(DrawAudioImage(clip, into, &part, 1800, 900, 0), 0);
  EXPECT_EQ(pixel(into, 3, 2), stored(53));
  EXPECT_EQ(pixel(into, 3, 1), 0xFF000000u);
  EXPECT_EQ(pixel(into, 1, 2), 0xFF123456u);  // outside the rectangle
  EXPECT_EQ(pixel(into, 6, 2), 0xFF123456u);
}

TEST_F(AudioImage, NothingToDrawOrNowhereToDrawIt) {
  const PWorld into = world(4, 4);
  const LRect whole{0, 0, 4, 4}, empty{1, 1, 1, 3};
  EXPECT_EQ(DrawAudioImage(clip, into, &empty, 0, 1800, 0), kFetchNothingToDraw);
  EXPECT_EQ(DrawAudioImage(clip, into, &whole, 0, 0, 0), kFetchNothingToDraw);
  EXPECT_EQ(DrawAudioImage(clip, 0, &whole, 0, 1800, 0), kFetchNoWorld);
  EXPECT_TRUE(allPixels(into, whole, 0xFF123456u));
  // A clip with no file shows silence and tells why.
  EXPECT_EQ(DrawAudioImage(9999, into, &whole, 0, 1800, 0), kFetchUnknownSound);
  EXPECT_EQ(pixel(into, 0, 2), stored(27));
  EXPECT_EQ(pixel(into, 0, 0), stored(28));
}

}  // namespace
}  // namespace fetchtest
