// GetVideo through our uncompressed importer: frames of movies and stills
// written here, the frame cache, clipping, and what cannot be fetched.
#include <gtest/gtest.h>

#include <climits>

#include "lumacore/audio_samples.h"
#include "lumacore/frame_cache.h"
#include "lumacore/media_fetch.h"
#include "lumacore/plugin_discovery.h"
#include "media_fetch_support.hpp"
#include "platform/modules.hpp"
#include "platform/surface.hpp"

namespace fetchtest {
namespace {

using media_test::pattern;
using media_test::Picture;

// Full alpha byte with zero colour bytes: what a destination must read after a fetch that fails,
// in the error test and on the device surface.
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Discovery runs in every set-up, so the uncompressed importer is registered before any test calls
// GetVideo.
class Video : public FetchHost {
 protected:
  void SetUp() override {
    FetchHost::SetUp();
    AddPlugins();
  }
};

TEST_F(Video, AFrameAtAnyTimeOfAnUncompressedMovie) {
  const int16_t movie = FetchHost::movie("clip.avi", 5, 8, 6, 25, 1);
  ASSERT_NE(movie, 0);
  const PWorld into = world(8, 6);
  const LRect whole{0, 0, 8, 6};
  // Each row pairs a time, read as value/scale seconds, with the frame whose pattern must appear,
  // and the rows fit frames of 0.04 s each: 119/600 = 0.198 s gives 4.96, so frame 4, and
  // 2002/30000 = 0.067 s gives 1.67, so frame 1.
  struct Row {
    const char *what;
    TDB time;
    uint32_t frame;
  } rows[] = {
      {"the start", {0, 600, 1}, 0},
      {"the end of the first frame", {23, 600, 1}, 0},
      {"the third frame's start", {48, 600, 1}, 2},
      {"late in the last frame", {119, 600, 1}, 4},
      {"another time base", {2002, 30000, 1001}, 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    TDB time = row.time;
    EXPECT_EQ(GetVideo(&time, movie, into, &whole, 32, nullptr), 0);
    EXPECT_TRUE(shows(into, pattern(8, 6, row.frame, true)));
  }
}

TEST_F(Video, TheSameFrameTwiceCostsOneImportAndLoadsNoModuleAgain) {
  const int16_t movie = FetchHost::movie("clip.avi", 3, 8, 6, 25, 1);
  ASSERT_NE(movie, 0);
  const LRect whole{0, 0, 8, 6};
  const PWorld first = world(8, 6), second = world(8, 6);
  const uint64_t loads = platform::modulesLoaded();
  // 40/1000 = 0.04 s is the first instant of frame 1 and 79/1000 = 0.079 s is still short of frame
  // 2 at 0.08 s, so the two differ as times but not as frames.
  TDB early{40, 1000, 1}, late{79, 1000, 1};  // both in frame 1
  ASSERT_EQ(GetVideo(&early, movie, first, &whole, 32 | kFetchUseCache, nullptr), 0);
  ASSERT_EQ(GetVideo(&late, movie, second, &whole, 32 | kFetchUseCache, nullptr), 0);
  // takeDebug returns and empties the importer's call lines, so one line means the second fetch
  // came from the cache, and the later count of 2 covers only the two fetches after this take.
  EXPECT_EQ(takeDebug("imImportImage").size(), 1u);
  EXPECT_TRUE(shows(first, pattern(8, 6, 1, true)));
  EXPECT_TRUE(shows(second, pattern(8, 6, 1, true)));
  // Another frame, or the frame at another size, is imported again.
  TDB other{80, 1000, 1};
  const LRect smaller{0, 0, 4, 3};
  // 80/1000 = 0.08 s is the first instant of frame 2, a frame not yet cached.
  ASSERT_EQ(GetVideo(&other, movie, second, &whole, 32 | kFetchUseCache, nullptr), 0);
  // Same time as before but a 4 x 3 rectangle, so the cached 8 x 6 frame does not serve it.
  ASSERT_EQ(GetVideo(&late, movie, second, &smaller, 32 | kFetchUseCache, nullptr), 0);
  EXPECT_EQ(takeDebug("imImportImage").size(), 2u);
  // None of the four fetches, imported or cached, loaded a module.
  EXPECT_EQ(platform::modulesLoaded(), loads);
}

TEST_F(Video, ADepth24RequestIsOpaqueAndIsServedByTheDepth32Frame) {
  // A 32-bit movie whose alpha varies.
  media_test::AviSpec spec;
  spec.width = 4;
  spec.height = 2;
  spec.bits = 32;
  spec.scale = 1;
  spec.rate = 25;
  const Picture picture = pattern(4, 2, 9, false);
  // The single frame is written as 32-bit rows from the same picture the checks compare against.
  spec.frames.push_back(media_test::dibRows(picture, 32, false));
  const int16_t movie = file("alpha.avi", media_test::aviFile(spec));
  ASSERT_NE(movie, 0);
  const LRect whole{0, 0, 4, 2};
  const PWorld into = world(4, 2);
  TDB time{0, 25, 1};
  ASSERT_EQ(GetVideo(&time, movie, into, &whole, 32 | kFetchUseCache, nullptr), 0);
  // At depth 32 the stored frame's varying alpha comes through as stored.
  EXPECT_EQ(pixel(into, 1, 1), picture.at(1, 1));
  // Same time and rectangle at depth 24: the frame cached at depth 32 answers it, so the import
  // count stays at one.
  ASSERT_EQ(GetVideo(&time, movie, into, &whole, 24 | kFetchUseCache, nullptr), 0);
  EXPECT_EQ(takeDebug("imImportImage").size(), 1u);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixel(into, x, y), opaquePattern(picture, x, y));
  }
  // Depth 0 asks for 24 bits.
  const PWorld fresh = world(4, 2);
  // No cache flag and a fresh world, so this pixel comes from a new fetch.
  ASSERT_EQ(GetVideo(&time, movie, fresh, &whole, 0, nullptr), 0);
  EXPECT_EQ(pixel(fresh, 3, 0), opaquePattern(picture, 3, 0));
}

TEST_F(Video, AStillIsCachedAtFrameZeroWhateverTheTime) {
  const Picture picture = pattern(3, 2, 4, true);
  const int16_t still = file("still.bmp", media_test::bmpFile(media_test::bitmapInfoHeader(3, 2, 24, 0, 0), {},
                                                              media_test::dibRows(picture, 24, false)));
  ASSERT_NE(still, 0);
  ASSERT_TRUE(GetFileIsStill(still));
  const LRect whole{0, 0, 3, 2};
  const PWorld into = world(3, 2);
  for (const int32_t seconds : {0, 10, 3600}) {
    // 0, 10 and 3600 seconds at scale 30 are values 0, 300 and 108000.
    TDB time{seconds * 30, 30, 1};
    // With kFetchCacheStills, the single import counted after the loop shows all three times were
    // served by one cached frame.
    ASSERT_EQ(GetVideo(&time, still, into, &whole, 32 | kFetchCacheStills, nullptr), 0);
    // GetVideo rewrites the caller's time to frame zero for a still.
    EXPECT_EQ(time.value, 0);
    EXPECT_TRUE(shows(into, picture));
  }
  EXPECT_EQ(takeDebug("imImportImage").size(), 1u);
  // The cache holds the still under frame 0 for this rectangle at depth 32.
  EXPECT_NE(FindFrame(still, 0, &whole, 32), 0u);
}

TEST_F(Video, ARectangleReachingOutsideTheDestinationIsClipped) {
  const int16_t movie = FetchHost::movie("clip.avi", 1, 8, 6, 25, 1);
  ASSERT_NE(movie, 0);
  // The destination starts filled with 0xFF123456, so a pixel left unwritten would show.
  const PWorld into = world(6, 4, 0xFF123456);
  // The frame's rectangle starts two columns left of and one line above
  // the destination and ends past its right edge and bottom.
  const LRect outside{-2, -1, 6, 5};
  const PPix pix = pwGetPPix(into);
  // The twelve words after the 6 x 4 visible pixels must keep their fill after both fetches,
  // showing no write past the destination's pixels.
  auto *spare = static_cast<uint32_t *>(ppixGetPixels(pix)) + 6 * 4;  // the two spare lines
  std::fill(spare, spare + 12, 0xCAFEF00Du);
  // The uncached and the cached path must clip alike.
  for (const int16_t flags : {32, 32 | kFetchUseCache}) {
    TDB time{0, 25, 1};
    ASSERT_EQ(GetVideo(&time, movie, into, &outside, flags, nullptr), 0);
    const Picture picture = pattern(8, 6, 0, true);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(pixel(into, x, y), opaquePattern(picture, x + 2, y + 1));
    }
    EXPECT_TRUE(std::all_of(spare, spare + 12, [](uint32_t word) { return word == 0xCAFEF00Du; }));
  }
}

TEST_F(Video, WhatCannotBeFetchedIsBlackAndAnError) {
  const int16_t movie = FetchHost::movie("clip.avi", 2, 4, 2, 25, 1);
  ASSERT_NE(movie, 0);
  // A copy of the movie's description, put back before each row and after the loop so one row's
  // damage never reaches the next.
  const FileInfoRec described = record(movie).info;
  // A row may damage the description, then fetches at its time from fileID (0 meaning the movie)
  // and expects its result; INT32_MAX seconds at 25 frames a second is about 5.4e10 frames, past
  // 2^32, about 4.3e9.
  struct Row {
    const char *what;
    void (*damage)(FileInfoRec &);
    TDB time;
    int16_t fileID;
    int16_t result;
  } rows[] = {
      {"a frame duration of 0", [](FileInfoRec &i) { i.video.samp = 0; }, {0, 25, 1}, 0, kFetchBadRequest},
      {"a time base of 0", [](FileInfoRec &i) { i.video.scale = 0; }, {0, 25, 1}, 0, kFetchBadRequest},
      {"a movie of no frames", [](FileInfoRec &i) { i.video.value = 0; }, {0, 25, 1}, 0, kFetchBadRequest},
      {"a time of scale 0", nullptr, {5, 0, 1}, 0, kFetchBadRequest},
      {"a position past 32 bits", nullptr, {INT32_MAX, 1, 1}, 0, kFetchBadRequest},
      {"an unknown file", nullptr, {0, 25, 1}, 999, kFetchUnknownFile},
  };
  const LRect whole{0, 0, 4, 2};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    record(movie).info = described;
    if (row.damage != nullptr) row.damage(record(movie).info);
    // White-filled, so black afterwards shows the failing fetch cleared it.
    const PWorld into = world(4, 2, 0xFFFFFFFF);
    TDB time = row.time;
    EXPECT_EQ(GetVideo(&time, row.fileID != 0 ? row.fileID : movie, into, &whole, 32, nullptr), row.result);
    // Every failure in the table blackens the whole rectangle, whatever its result code.
    EXPECT_TRUE(allPixels(into, whole, kOpaqueBlack));
    // A fresh world per row keeps one row's black from passing the next row's check.
    pwDispose(into);
  }
  record(movie).info = described;
  // Nothing to draw, or nowhere to draw it: nothing is drawn.
  const PWorld into = world(4, 2, 0xFFFFFFFF);
  TDB time{0, 25, 1};
  // left equals right, so the rectangle is zero wide.
  const LRect empty{2, 0, 2, 2};
  EXPECT_EQ(GetVideo(&time, movie, into, &empty, 32, nullptr), kFetchNothingToDraw);
  EXPECT_EQ(GetVideo(&time, movie, 0, &whole, 32, nullptr), kFetchNoWorld);
  EXPECT_EQ(GetVideo(nullptr, movie, into, &whole, 32, nullptr), kFetchBadRequest);
  // After these three calls at least the world's top line reads black.
  EXPECT_TRUE(allPixels(into, {0, 0, 4, 1}, kOpaqueBlack));
  // No import was attempted anywhere in this test; every call failed before reaching the importer.
  EXPECT_TRUE(takeDebug("imImportImage").empty());
}

TEST_F(Video, SyntheticBarsAndToneComeThroughTheirImporter) {
  const int16_t bars = AddFile("Bars and Tone", 0, 0, fourCC("BARS"));
  ASSERT_NE(bars, 0);
  ASSERT_EQ(GetInfo(bars, nullptr, 1), 0);
  const PWorld into = world(14, 2);
  const LRect whole{0, 0, 14, 2};
  // 90 at scale 30 is 3 s into the file.
  TDB time{90, 30, 1};
  ASSERT_EQ(GetVideo(&time, bars, into, &whole, 32 | kFetchUseCache, nullptr), 0);
  const uint32_t colours[7] = {0xFFBFBFBF, 0xFFBFBF00, 0xFF00BFBF, 0xFF00BF00, 0xFFBF00BF, 0xFFBF0000, 0xFF0000BF};
  // Seven bars across 14 columns, bar i filling columns 2i and 2i + 1 on both lines.
  for (int32_t bar = 0; bar < 7; ++bar) EXPECT_TRUE(allPixels(into, {2 * bar, 0, 2 * bar + 2, 2}, colours[bar]));
  // A quarter period of the 1 kHz tone at -20 dBFS is sample 12.
  std::vector<int16_t> tone(48000 * 2);
  ASSERT_EQ(GetAudioSec(0, bars, tone.data(), kAudioStereo | kAudio16Bit, 48000, 100), 0);
  // Elements 24 and 25 are sample 12's left and right values; -20 dBFS is amplitude 0.1, and 32767
  // x 0.1 = 3276.7 rounds to 3277.
  EXPECT_EQ(tone[24], 3277);
  EXPECT_EQ(tone[25], 3277);
  // Sample 0 is the sine's zero crossing.
  EXPECT_EQ(tone[0], 0);
}

TEST_F(Video, AWorldOfADeviceContextIsDrawnThroughABuffer) {
  const int16_t movie = FetchHost::movie("clip.avi", 2, 8, 6, 25, 1);
  ASSERT_NE(movie, 0);
  const platform::SurfaceId surface = platform::createSurface(10, 8, 32);
  PWorld device = 0;
  const LRect bounds{0, 0, 10, 8}, rect{1, 2, 9, 8};
  ASSERT_EQ(pwNew(&device, &bounds, &surface, kPWorldOffscreen), 0);
  const Picture picture = pattern(8, 6, 1, true);
  // rect places frame pixel (x, y) at surface (x + 1, y + 2), and the surface's pixels are
  // compared with the picture's colour with its top byte masked off.
  const auto showsOnSurface = [&] {
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        if (platform::surfacePixel(surface, x + 1, y + 2) != (picture.at(x, y) & 0x00FFFFFFu)) return false;
      }
    }
    return true;
  };
  // Imported, then from the cache; an error leaves black.
  for (int round = 0; round < 2; ++round) {
    TDB time{40, 1000, 1};
    ASSERT_EQ(GetVideo(&time, movie, device, &rect, 32 | kFetchUseCache, nullptr), 0);
    EXPECT_TRUE(showsOnSurface());
  }
  // Two rounds, one import: the second round came from the cache.
  EXPECT_EQ(takeDebug("imImportImage").size(), 1u);
  // White without alpha over the surface, so the error's black inside rect and untouched white
  // outside it can both be told apart.
  platform::fillSolid(surface, nullptr, 0x00FFFFFF);
  TDB never{0, 0, 1};
  // Scale 0 is refused; (4, 4), inside rect, turns black while (0, 0), outside it, keeps its
  // white.
  EXPECT_EQ(GetVideo(&never, movie, device, &rect, 32, nullptr), kFetchBadRequest);
  EXPECT_EQ(platform::surfacePixel(surface, 4, 4), 0u);
  EXPECT_EQ(platform::surfacePixel(surface, 0, 0), 0x00FFFFFFu);
  // The world is disposed before the surface it draws on.
  pwDispose(device);
  platform::destroySurface(surface);
}

TEST_F(Video, AFramestoreShowsTheStillOfTheFrame) {
  std::vector<Picture> stills;
  for (uint32_t i = 0; i < 3; ++i) {
    stills.push_back(pattern(3, 2, 20 + i, true));
    media.write("shot" + std::to_string(i + 1) + ".bmp",
                media_test::bmpFile(media_test::bitmapInfoHeader(3, 2, 24, 0, 0), {},
                                    media_test::dibRows(stills.back(), 24, false)));
  }
  const std::string first = (media.path() / "shot1.bmp").string();
  // Only shot1 is added; fetches of frames 1 and 2 show shot2 and shot3 through the framestore.
  const int16_t store = AddFile(first.c_str(), 0, 0, fourCC("BMP "));
  ASSERT_NE(store, 0);
  // Marked as a framestore before GetInfo, which then describes a sequence of three.
  SetFileIsFramestore(store, 1);
  ASSERT_EQ(GetInfo(store, nullptr, 1), 0);
  TDB base{};
  GetFileTimeBase(store, &base, 0);
  ASSERT_GT(base.samp, 0);
  // Duration over one frame's duration counts the frames: 3 for the three stills.
  ASSERT_EQ(base.value / base.samp, 3);
  const LRect whole{0, 0, 3, 2};
  const PWorld into = world(3, 2);
  // Frames past the last show the last still.
  for (const int32_t frame : {2, 0, 1, 9}) {
    SCOPED_TRACE(frame);
    // frame x samp at the base's scale is that frame's start, so frame 2 is value 2 x samp.
    TDB time{frame * base.samp, base.scale, base.samp};
    ASSERT_EQ(GetVideo(&time, store, into, &whole, 32, nullptr), 0);
    EXPECT_TRUE(shows(into, stills[static_cast<size_t>(std::min(frame, 2))]));
    char path[kFSSpecPathBytes] = {};
    GetFSSpecPath(store, path);
    // Fetching later stills leaves the file's path naming shot1.
    EXPECT_EQ(path, first);
    EXPECT_EQ(GetFileIsFramestore(store), 1);
    // Described again, the first still keeps the sequence's length.
    TDB after{};
    GetFileTimeBase(store, &after, 0);
    EXPECT_EQ(after.value, base.value);
  }
}

}  // namespace
}  // namespace fetchtest
