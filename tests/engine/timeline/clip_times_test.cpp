// Clip times in other bases, marks, widths, rates and media sizes.
#include <climits>

#include "clip_test_support.hpp"
#include "engine/timeline/clip_times.hpp"

namespace clips_test {
namespace {

using luma::clips::convertTime;

// One conversion case: a label, the time, the source and target bases, whether the time is an out
// point, and the expected result.
struct Conversion {
  const char *what;
  int32_t time;
  TDB from;
  TDB to;
  bool isOut;
  int32_t expected;
};

// The "large time" case needs wider arithmetic, because 1000000007 × 2997 is far beyond 32 bits.
TEST(ClipTimeConversion, FollowsTheNearestFrameStartRule) {
  const Conversion cases[] = {
      {"a frame start at 30 to 29.97", 300, k30, kNtsc, false, 30000},
      {"an out point as the end of its frame", 299, k30, kNtsc, true, 29900},
      {"29.97 back to 30", 30000, kNtsc, k30, false, 300},
      {"to the nearer frame start (5.83 -> 6)", 7, k30, k25, false, 6},
      {"an exact half goes up", 3, k30, k25, false, 3},
      {"an odd frame length: 1.67 ticks is nearer 3 than 0", 2, k30, {0, 25, 3}, false, 3},
      {"a large time, exactly", 1000000007, {0, 30000, 1001}, kNtsc, false, 99900000},
      {"beyond 32 bits saturates", INT32_MAX, {0, 1, 1}, {0, 48000, 1}, false, INT32_MAX},
      {"0 stays 0", 0, k30, {0, 25, 7}, false, 0},
      {"a source without a scale leaves the time", 123, {0, 0, 1}, k30, false, 123},
      {"a target frame of 0 leaves the time", 123, k30, {0, 25, 0}, false, 123},
      {"equal bases leave the time (value ignored)", 29870, {5, 2997, 100}, {9, 2997, 100}, false, 29870},
      {"an unset time stays unset", -1, k30, kNtsc, true, -1},
  };
  // The label is streamed into each failure message so the failing row can be identified.
  for (const Conversion &c : cases) EXPECT_EQ(convertTime(c.time, c.from, c.to, c.isOut), c.expected) << c.what;
}

using ClipTimes = ClipTable;

// Width is out - in + 1, which is 300 frames at 30, or 30000 ticks at 29.97. The out point
// converts as the end of its frame: 30000 less one 100-tick frame is 29900. Clip 0 gives 0.
TEST_F(ClipTimes, WidthOfThreeHundredFramesInItsOwnAndA2997Base) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299, k30);
  EXPECT_EQ(ClipWidth(clip, nullptr), 300);
  EXPECT_EQ(ClipWidth(clip, &k30), 300);
  EXPECT_EQ(ClipWidth(clip, &kNtsc), 30000);
  EXPECT_EQ(GetClipOut(clip, &kNtsc), 29900);
  EXPECT_EQ(GetClipIn(clip, &kNtsc), 0);
  EXPECT_EQ(ClipWidth(0, nullptr), 0);
}

// In these calls, 1 selects the video marks and 2 the audio marks. Video marks 60 to 89 give a
// width of 89 - 60 + 1 = 30. The unset audio marks fall back to 30 and 299, giving 270.
TEST_F(ClipTimes, UnsetMarksReadAsTheInAndOutPoints) {
  const int32_t clip = addClip(addFile("movie.mov"), 30, 299, k30);
  EXPECT_EQ(GetClipMarkIn(clip, nullptr, 1), 30);
  EXPECT_EQ(GetClipMarkOut(clip, nullptr, 2), 299);
  SetClipMarkIn(clip, 60, nullptr, 1);
  SetClipMarkOut(clip, 89, nullptr, 1);
  EXPECT_EQ(GetClipMarkIn(clip, nullptr, 1), 60);
  EXPECT_EQ(GetClipMarkIn(clip, nullptr, 2), 30) << "the audio mark is still unset";
  EXPECT_EQ(ClipMarkWidth(clip, nullptr, 1), 30);
  EXPECT_EQ(ClipMarkWidth(clip, &kNtsc, 1), 3000);
  EXPECT_EQ(ClipMarkWidth(clip, nullptr, 2), 270);
}

// 3000 ticks at 29.97 is 30 frames at 30. With 2, only the audio mark changes and the video mark
// stays -1.
TEST_F(ClipTimes, SettersConvertFromTheCallersBaseAndKeepUnsetAsIs) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299, k30);
  SetClipIn(clip, 3000, &kNtsc);
  SetClipOut(clip, 20900, &kNtsc);
  EXPECT_EQ(record(clip).markers[0], 30);
  EXPECT_EQ(record(clip).markers[1], 209) << "the end of frame 20900 is tick 210";
  SetClipMarkIn(clip, 6000, &kNtsc, 2);
  EXPECT_EQ(record(clip).audMarkIn, 60);
  EXPECT_EQ(record(clip).vidMarkIn, -1);
  SetClipMarkIn(clip, -1, &kNtsc, 2);
  EXPECT_EQ(record(clip).audMarkIn, -1) << "unset is stored without conversion";
}

// Both marks are reset with 3 before each row. The table shows that 1 and 4 select video, 2
// selects audio, 3 and 6 select both, and 0 and 8 select neither.
TEST_F(ClipTimes, TheMarkSetterChoosesMarksByItsBits) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299, k30);
  struct Row {
    int16_t which;
    bool video;
    bool audio;
  };
  for (const Row row : {Row{0, false, false}, Row{1, true, false}, Row{2, false, true}, Row{3, true, true},
                        Row{4, true, false}, Row{6, true, true}, Row{8, false, false}}) {
    SetClipMarkIn(clip, -1, nullptr, 3);
    SetClipMarkOut(clip, -1, nullptr, 3);
    SetClipMarkIn(clip, 10, nullptr, row.which);
    SetClipMarkOut(clip, 20, nullptr, row.which);
    EXPECT_EQ(record(clip).vidMarkIn == 10 && record(clip).vidMarkOut == 20, row.video) << row.which;
    EXPECT_EQ(record(clip).audMarkIn == 10 && record(clip).audMarkOut == 20, row.audio) << row.which;
  }
}

// Video marks 30 and 59 at 30 become 3000 and 5900: 60 frames are 6000 ticks, less one 100-tick
// frame. The source's unset audio marks fall back to its in point 0 and its out point 299, which
// becomes 29900.
TEST_F(ClipTimes, SyncMasterMarkersCopiesTheSourcesMarksAcrossBases) {
  const int16_t file = addFile("movie.mov");
  const int32_t source = addClip(file, 0, 299, k30);
  const int32_t clip = addClip(file, 0, 29900, kNtsc);
  SetClipMarkIn(source, 30, nullptr, 1);
  SetClipMarkOut(source, 59, nullptr, 1);
  SyncMasterMarkers(clip, source);
  const ClipRecord &r = record(clip);
  EXPECT_EQ(r.vidMarkIn, 3000);
  EXPECT_EQ(r.vidMarkOut, 5900);
  EXPECT_EQ(r.audMarkIn, 0) << "the source's unset audio mark reads as its in point";
  EXPECT_EQ(r.audMarkOut, 29900);
  SyncMasterMarkers(clip, 99);
  EXPECT_EQ(record(clip).vidMarkIn, 3000) << "an unknown source changes nothing";
}

// At 50 the times double. The in point goes 0 to 0 and the out goes (299 + 1) × 2 - 1 = 599. The
// poster frame goes 150 to 300, the list entry 75 to 150, and the video mark in 31 to 62.
TEST_F(ClipTimes, HalfSpeedDoublesTheMarkersInWholeFrames) {
  const int32_t clip = addClip(addFile("movie.mov"), 0, 299, k30);
  ScSetClipPosterFrame(150, clip, nullptr);
  ClipMarkerRequest add{clip, kClipAddMarker, 75, nullptr};
  ScSetClipMarker(&add);
  SetClipMarkIn(clip, 31, nullptr, 1);
  SetClipRate(clip, 50.0f);
  const ClipRecord &r = record(clip);
  EXPECT_EQ(r.markers[0], 0);
  EXPECT_EQ(r.markers[1], 599);
  EXPECT_EQ(r.markers[2], 300);
  EXPECT_EQ(ScGetClipMarker(clip, 12, nullptr), 150);
  EXPECT_EQ(r.vidMarkIn, 62);
  EXPECT_EQ(r.markers[3], -1) << "unset markers stay unset";
  EXPECT_EQ(ClipRate(clip), 50.0f);
}

// The clip's base has 100-tick frames, so each scaled time is rounded down to a multiple of 100.
TEST_F(ClipTimes, ARateChangeRoundsDownToFramesOfTheClipsBase) {
  const int32_t clip = addClip(addFile("movie.mov"), 100, 29900, kNtsc);
  ScSetClipPosterFrame(1000, clip, nullptr);
  SetClipRate(clip, 33.0f);
  const ClipRecord &r = record(clip);
  EXPECT_EQ(r.markers[0], 300) << "100 x 100 / 33 + 0.5 = 303.5 -> 300";
  EXPECT_EQ(r.markers[1], 90800) << "(29900 + 100) x 100 / 33 + 0.5 -> 90909 -> 90900, less a frame";
  EXPECT_EQ(r.markers[2], 3000) << "3030.8 -> 3000";
}

// At these rates the scaled out point falls on or below the in point, and it is raised to in + 1.
TEST_F(ClipTimes, AFasterRateKeepsTheOutPointAfterTheIn) {
  const struct {
    const char *what;
    int32_t in, out;
    float rate;
  } rows[] = {
      {"the out point scales onto the in", 30, 59, 10000.0f},
      {"the out point scales to -1, the unset value", 0, 299, 100000.0f},
  };
  const int16_t file = addFile("movie.mov");
  for (const auto &row : rows) {
    const int32_t clip = addClip(file, row.in, row.out, k30);
    SetClipRate(clip, row.rate);
    EXPECT_EQ(record(clip).markers[0], 0) << row.what;
    EXPECT_EQ(record(clip).markers[1], 1) << row.what;
  }
}

// A rate of 0, 100, a negative rate or NaN leaves the markers and the stored rate of 100
// untouched.
TEST_F(ClipTimes, RatesThatChangeNothing) {
  const int32_t clip = addClip(addFile("movie.mov"), 30, 299, k30);
  for (const float rate : {0.0f, 100.0f, -50.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SetClipRate(clip, rate);
    EXPECT_EQ(record(clip).markers[1], 299) << rate;
    EXPECT_EQ(ClipRate(clip), 100.0f) << rate;
  }
}

// The default Media has 300 video frames at 30 and 480000 audio samples. The video clip measures
// 300, or 30000 ticks at 29.97. At a rate of 50 the length doubles to 600.
TEST_F(ClipTimes, ClipSizeIsTheMediaLengthAtTheClipsRate) {
  const int16_t file = addFile("movie.mov");
  const int32_t video = addClip(file, 0, 29, k30, kClipVideo);
  const int32_t sound = addClip(file, 0, 47999, {0, 48000, 1}, kClipAudio);
  EXPECT_EQ(ClipSize(video, nullptr), 300);
  EXPECT_EQ(ClipSize(video, &kNtsc), 30000);
  EXPECT_EQ(ClipSize(sound, nullptr), 480000) << "a sound clip measures the audio";
  AddClipLink(video, sound);
  EXPECT_EQ(ClipSize(sound, nullptr), 300) << "linked to a clip of its file, it measures the video";
  SetClipRate(video, 50.0f);
  EXPECT_EQ(ClipSize(video, nullptr), 600);
  SetClipRate(video, 0.5f);
  EXPECT_EQ(ClipSize(video, nullptr), 0) << "a rate below 1 percent";
  EXPECT_EQ(ClipSize(99, nullptr), 0);
}

}  // namespace
}  // namespace clips_test
