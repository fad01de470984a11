// GetClipVideo, CheckClipFrame and GetClipAudioSec through our uncompressed
// importer: a clip's speed, its aspect with bands, and clips that have no
// picture or no usable speed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/timeline/clip_table.hpp"
#include "lumacore/clips.h"
#include "lumacore/frame_cache.h"
#include "lumacore/media_fetch.h"
#include "lumacore/pixel_aspect.h"
#include "lumacore/plugin_discovery.h"
#include "media_fetch_support.hpp"

namespace fetchtest {
namespace {

using media_test::pattern;

// The word the frame-less and failed fetches below leave in every pixel: alpha 0xFF with no
// colour, in the 0xAARRGGBB layout that pixel() reads.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Clip tests fix a clip's speed and aspect by writing its ClipRecord through clip(), then read the
// pixels that GetClipVideo draws.
class Clips : public FetchHost {
 protected:
  void SetUp() override {
    FetchHost::SetUp();
    AddPlugins();
  }
  // Dereferences the record without a check, so it is called only after clipOf has returned a
  // positive id.
  static ClipRecord &clip(int32_t clipID) { return *luma::clips::clipRecord(clipID); }
};

// The clip's time is multiplied by speed / 100 and truncated to a movie frame. At 50% both time 4
// and time 5 give frame 2. At 200% time 4 gives frame 8, which is still within the 10 frames.
TEST_F(Clips, TheSpeedScalesTheClipsTime) {
  const int16_t movie = FetchHost::movie("clip.avi", 10, 8, 6, 25, 1);
  ASSERT_NE(movie, 0);
  const int32_t clipID = clipOf(movie);
  ASSERT_GT(clipID, 0);
  const PWorld into = world(8, 6);
  const LRect whole{0, 0, 8, 6};
  struct Row {
    float speed;
    int32_t time;  // frames of the clip's base, 25 per second
    uint32_t frame;
  } rows[] = {{100, 3, 3}, {50, 4, 2}, {50, 5, 2}, {200, 3, 6}, {200, 4, 8}};
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << "speed " << row.speed << ", time " << row.time);
    clip(clipID).rate = row.speed;
    // The destination is the movie's own 8 x 6, so shows() can compare it with pattern frame
    // `row.frame` at (0, 0).
    ASSERT_EQ(GetClipVideo(row.time, clipID, into, &whole, 32), 0);
    EXPECT_TRUE(shows(into, pattern(8, 6, row.frame, true)));
  }
}

TEST_F(Clips, AClipThatKeepsItsAspectIsFittedWithBandsOfItsColour) {
  const int16_t movie = FetchHost::movie("clip.avi", 1, 8, 6, 25, 1);
  const int32_t clipID = clipOf(movie);
  ASSERT_GT(clipID, 0);
  SetClipAspect(clipID, 1);
  clip(clipID).aspectcolor = 0x000000FF;  // red, as a colour reference
  // Aspect colour 0x000000FF comes out in the world as this opaque word, with its bytes in the
  // reverse order and alpha added.
  constexpr uint32_t kRed = 0xFFFF0000u;
  const media_test::Picture picture = pattern(8, 6, 0, true);

  const PWorld wide = world(16, 6);
  // With square pixels the 8 x 6 picture keeps scale 1 in 16 x 6: it is centred at x = 4, and the
  // bands are x 0..4 and 12..16.
  ppixSetPixelAspectRatio(pwGetPPix(wide), kSquarePixelAspect);
  const LRect pillar{0, 0, 16, 6};
  ASSERT_EQ(GetClipVideo(0, clipID, wide, &pillar, 32), 0);
  EXPECT_TRUE(shows(wide, picture, 4, 0));
  EXPECT_TRUE(allPixels(wide, {0, 0, 4, 6}, kRed));
  EXPECT_TRUE(allPixels(wide, {12, 0, 16, 6}, kRed));
  // Drawing a clip leaves the destination's pixel aspect as the caller set it.
  EXPECT_EQ(ppixGetPixelAspectRatio(pwGetPPix(wide)), kSquarePixelAspect);

  const PWorld tall = world(8, 12);
  const LRect letter{0, 0, 8, 12};
  // In 8 x 12 the width fits, so the picture sits at y = 3 with bands at rows 0..3 and 9..12.
  ASSERT_EQ(GetClipVideo(0, clipID, tall, &letter, 32), 0);
  EXPECT_TRUE(shows(tall, picture, 0, 3));
  EXPECT_TRUE(allPixels(tall, {0, 0, 8, 3}, kRed));
  EXPECT_TRUE(allPixels(tall, {0, 9, 8, 12}, kRed));

  // A clip that does not keep its aspect fills the rectangle.
  SetClipAspect(clipID, 0);
  ASSERT_EQ(GetClipVideo(0, clipID, wide, &pillar, 32), 0);
  // Stretched over 16 x 6, the top-left pixel is still the picture's top-left pixel, with no band.
  EXPECT_EQ(pixel(wide, 0, 0), opaquePattern(picture, 0, 0));
}

TEST_F(Clips, CheckClipFrameFindsTheFrameGetClipVideoKept) {
  const int16_t movie = FetchHost::movie("clip.avi", 10, 8, 6, 25, 1);
  const int32_t clipID = clipOf(movie);
  ASSERT_GT(clipID, 0);
  // At 200% time 3 is movie frame 6, and the 16 x 6 rectangle is fitted to 8 x 6.
  clip(clipID).rate = 200;
  SetClipAspect(clipID, 1);
  const PWorld into = world(16, 6);
  const LRect rect{0, 0, 16, 6};
  // Nothing has been cached yet, so the check fails before the first fetch.
  EXPECT_FALSE(CheckClipFrame(3, clipID, &rect, 32));
  ASSERT_EQ(GetClipVideo(3, clipID, into, &rect, 32 | kFetchUseCache), 0);
  // Frame 6, fitted to 8 x 6: at this time and the next at this speed, not
  // at another depth or the frame after.
  EXPECT_TRUE(CheckClipFrame(3, clipID, &rect, 32));
  // A kept 32-bit frame answers a request for 24 bits but not one for 16.
  EXPECT_TRUE(CheckClipFrame(3, clipID, &rect, 24));
  EXPECT_FALSE(CheckClipFrame(3, clipID, &rect, 16));
  EXPECT_FALSE(CheckClipFrame(4, clipID, &rect, 32));
  const LRect fitted{0, 0, 8, 6};
  // The cache is keyed by the file's frame and the fitted size, not by the clip's time or its
  // rectangle.
  EXPECT_NE(FindFrame(movie, 6, &fitted, 32), 0u);
}

TEST_F(Clips, AClipWithoutPicturesIsBlackWithItsAspectNotSet) {
  const int16_t sound =
      file("tone.wav", media_test::waveFile(media_test::waveFormat(1, 1, 8000, 8), std::vector<uint8_t>(800, 128)));
  const int32_t clipID = clipOf(sound);
  ASSERT_GT(clipID, 0);
  const PWorld into = world(4, 2);
  // The aspect is set first so that the check for the value 1 below shows what GetClipVideo leaves
  // there.
  ppixSetPixelAspectRatio(pwGetPPix(into), kSquarePixelAspect);
  const LRect whole{0, 0, 4, 2};
  // A sound-only clip, id 0 and an id with no clip all get the same result, black and nothing
  // kept.
  for (const int32_t id : {clipID, 0, 9999}) {
    EXPECT_EQ(GetClipVideo(0, id, into, &whole, 32), kFetchNothingToDraw);
    EXPECT_TRUE(allPixels(into, whole, kOpaqueBlack));
    EXPECT_EQ(ppixGetPixelAspectRatio(pwGetPPix(into)), 1u);
    EXPECT_FALSE(CheckClipFrame(0, id, &whole, 32));
  }
}

TEST_F(Clips, ASpeedThatIsNoNumberGivesBlackOrSilenceAndAnError) {
  const int16_t movie = FetchHost::movie("clip.avi", 2, 4, 2, 25, 1);
  const int32_t clipID = clipOf(movie);
  ASSERT_GT(clipID, 0);
  const LRect whole{0, 0, 4, 2};
  for (const float speed : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(speed);
    clip(clipID).rate = speed;
    // A fresh white world for each speed, so the black check proves that GetClipVideo wrote it; it
    // is disposed at the end of the loop.
    const PWorld into = world(4, 2, 0xFFFFFFFF);
    EXPECT_EQ(GetClipVideo(1, clipID, into, &whole, 32), kFetchBadRequest);
    EXPECT_TRUE(allPixels(into, whole, kOpaqueBlack));
    EXPECT_FALSE(CheckClipFrame(1, clipID, &whole, 32));
    std::vector<uint8_t> sound(100, 0x55);
    EXPECT_EQ(GetClipAudioSec(0, clipID, sound.data(), 0, 100), kFetchBadRequest);
    // Flags 0 mean 8-bit mono, so a second at rate 100 is 100 bytes, each set to 128, the 8-bit
    // centre.
    EXPECT_EQ(sound, std::vector<uint8_t>(100, 128));
    pwDispose(into);
  }
}

}  // namespace
}  // namespace fetchtest
