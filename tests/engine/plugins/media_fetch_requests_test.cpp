// The requests GetVideo makes of the scriptable test importer ('TIMA')
// and media-access module ('TIMD'): positions and spans, field renders,
// interpolated frames, the cache bits of a file, and errors.
#include <gmock/gmock.h>

#include "engine/plugins/media_fetch_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/frame_cache.h"
#include "lumacore/media_fetch.h"
#include "lumacore/media_files.h"
#include "lumacore/project_settings.h"
#include "media_fetch_support.hpp"

namespace fetchtest {
namespace {

using importertest::kKeyA;
using importertest::kKeyD;
using ::testing::ElementsAre;

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The colour the test importer draws for a request at pos.
constexpr uint32_t drawnAt(int32_t pos) { return 0xFF000000u | static_cast<uint32_t>(pos); }

class Requests : public FetchHost {
 protected:
  void TearDown() override {
    luma::fetch::setFetchSeams({});
    FetchHost::TearDown();
  }
  // Discovery with both test importers scripted to describe an 8 x 6 movie
  // of 300 frames at 30 per second (and the script's other lines), then a
  // file of 'TIMA' (or of the key given).
  int16_t scriptedMovie(const std::vector<std::string> &more = {}, FourCC key = kKeyA) {
    // The script's last line of a name counts.
    std::vector<std::string> lines;
    for (const char *importer : {"TIMA", "TIMB"}) {
      for (const char *line : {"info.video=1", "info.width=8", "info.height=6", "info.vidScale=30", "info.vidSamp=1",
                               "info.vidDuration=300"}) {
        lines.push_back(std::string(importer) + "." + line);
      }
    }
    lines.insert(lines.end(), more.begin(), more.end());
    script(lines);
    discover();
    return describedFile(key == kKeyA ? "clip.tia" : "clip.tib", key);
  }
  int16_t describedFile(const std::string &name, FourCC key) {
    const int16_t fileID = mediaFile(name, key);
    EXPECT_EQ(GetInfo(fileID, nullptr, 1), 0);
    takeLog();
    return fileID;
  }
  // The field type of the project's settings block.
  static void setProjectFieldType(int32_t fieldType) {
    ASSERT_NE(InitProjectSettings(), nullptr);
    reinterpret_cast<ProjectSettings *>(*psetGetGlobalSetting())->video.fieldtype = fieldType;
  }
  // The image requests logged since the last take, without the key.
  std::vector<std::string> images() {
    std::vector<std::string> lines;
    for (const std::string &line : takeLog()) {
      if (line.find(" image ") == 4) lines.push_back(line.substr(11));
    }
    return lines;
  }
};

TEST_F(Requests, TheImageRequestCarriesThePositionTheSpanAndTheCallersFlag) {
  const int16_t movie = scriptedMovie();
  const PWorld into = world(8, 6);
  const LRect whole{0, 0, 8, 6};
  TDB time{10, 30, 1};
  ASSERT_EQ(GetVideo(&time, movie, into, &whole, 32, nullptr), 0);
  const FetchSpan span{30, 90};
  TDB inSpan{1500, 1000, 1};  // 45 frames at 30 per second
  ASSERT_EQ(GetVideo(&inSpan, movie, into, &whole, 32 | kFetchImporterFlag, &span), 0);
  EXPECT_THAT(images(), ElementsAre("pos=10 scale=30 samp=1 in=0 out=300 flags=0 size=8x6 depth=32",
                                    "pos=45 scale=30 samp=1 in=30 out=90 flags=1 size=8x6 depth=32"));
  EXPECT_TRUE(allPixels(into, whole, drawnAt(45)));
  EXPECT_EQ(GetAGlobal(kSlotLastImportFile), movie);
  EXPECT_EQ(GetAGlobal(kSlotLastImportTime), 1500);
}

TEST_F(Requests, SyntheticMediaAndMediaWithoutDurationCountFromTheSpansStart) {
  const int16_t synthetic = scriptedMovie({"TIMB.caps.7=1"}, importertest::kKeyB);
  const int16_t movie = describedFile("clip.tia", kKeyA);
  script({"TIMA.info.video=1", "TIMA.info.width=8", "TIMA.info.height=6", "TIMA.info.noDuration=1",
          "TIMA.info.vidScale=30", "TIMA.info.vidSamp=1", "TIMA.info.vidDuration=300"});
  const int16_t endless = describedFile("endless.tia", kKeyA);
  const PWorld into = world(8, 6);
  const LRect whole{0, 0, 8, 6};
  const FetchSpan span{30, 90};
  for (const int16_t fileID : {synthetic, endless, movie}) {
    TDB time{45, 30, 1};
    ASSERT_EQ(GetVideo(&time, fileID, into, &whole, 32, &span), 0);
  }
  EXPECT_THAT(images(), ElementsAre("pos=15 scale=30 samp=1 in=0 out=60 flags=0 size=8x6 depth=32",
                                    "pos=15 scale=30 samp=1 in=0 out=60 flags=0 size=8x6 depth=32",
                                    "pos=45 scale=30 samp=1 in=30 out=90 flags=0 size=8x6 depth=32"));
}

TEST_F(Requests, FieldsAreRenderedApartAndTheSecondGivesEveryOtherLine) {
  const int16_t movie = scriptedMovie({"TIMA.caps.6=1"});
  struct Row {
    int32_t fieldType, height;
    int32_t secondFieldFirstLine;
  } rows[] = {{1, 6, 1}, {2, 6, 0}, {1, 5, 1}, {2, 5, 0}};
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << "field type " << row.fieldType << ", height " << row.height);
    setProjectFieldType(row.fieldType);
    const PWorld into = world(8, row.height);
    const LRect whole{0, 0, 8, row.height};
    TDB time{10, 30, 1};
    ASSERT_EQ(GetVideo(&time, movie, into, &whole, 32, nullptr), 0);
    // Both renders in a base of twice the scale: the second half a frame on.
    const std::string size = "size=8x" + std::to_string(row.height) + " depth=32";
    EXPECT_THAT(images(), ElementsAre("pos=20 scale=60 samp=1 in=0 out=600 flags=0 " + size,
                                      "pos=21 scale=60 samp=1 in=0 out=600 flags=0 " + size));
    for (int32_t y = 0; y < row.height; ++y) {
      const bool second = (y - row.secondFieldFirstLine) % 2 == 0;
      EXPECT_TRUE(allPixels(into, {0, y, 8, y + 1}, drawnAt(second ? 21 : 20))) << "line " << y;
    }
    pwDispose(into);
  }
  // While slot 380 is set the caller renders fields itself: one render,
  // told so, and the slot is cleared.
  SetAGlobal(kSlotFieldPass, 1);
  const PWorld into = world(8, 6);
  const LRect whole{0, 0, 8, 6};
  TDB time{10, 30, 1};
  ASSERT_EQ(GetVideo(&time, movie, into, &whole, 32, nullptr), 0);
  EXPECT_THAT(images(), ElementsAre("pos=10 scale=30 samp=1 in=0 out=300 flags=8 size=8x6 depth=32"));
  EXPECT_EQ(GetAGlobal(kSlotFieldPass), 0);
}

TEST_F(Requests, ALargeMovieFrameIsInterpolatedAtItsOwnSizeThenScaled) {
  const int16_t movie = scriptedMovie({"TIMA.info.width=640", "TIMA.info.height=480"});
  record(movie).fileType = fourCC("AVIV");
  static std::vector<std::string> interpolated;
  interpolated.clear();
  luma::fetch::FetchSeams seams;
  seams.interpolateFrame = [](PPix, const LRect *rect, int32_t field) {
    interpolated.push_back(std::to_string(rect->right - rect->left) + "x" + std::to_string(rect->bottom - rect->top) +
                           " field " + std::to_string(field));
  };
  luma::fetch::setFetchSeams(seams);
  const PWorld into = world(64, 48);
  const LRect whole{0, 0, 64, 48};
  TDB time{10, 30, 1};
  SetAGlobal(kSlotDeinterlace, 1);
  ASSERT_EQ(GetVideo(&time, movie, into, &whole, 32, nullptr), 0);
  EXPECT_THAT(images(), ElementsAre("pos=10 scale=30 samp=1 in=0 out=300 flags=0 size=640x480 depth=32"));
  EXPECT_THAT(interpolated, ElementsAre("640x480 field 1"));
  EXPECT_TRUE(allPixels(into, whole, drawnAt(10)));
  // Slot 182 alone draws off-screen at the rectangle's size.
  SetAGlobal(kSlotDeinterlace, 0);
  SetAGlobal(kSlotBestResize, 1);
  ASSERT_EQ(GetVideo(&time, movie, into, &whole, 32, nullptr), 0);
  EXPECT_THAT(images(), ElementsAre("pos=10 scale=30 samp=1 in=0 out=300 flags=0 size=64x48 depth=32"));
  EXPECT_EQ(interpolated.size(), 1u);
  SetAGlobal(kSlotBestResize, 0);
}

TEST_F(Requests, TheFileDecidesWhetherItsFramesAreCached) {
  const int16_t movie = scriptedMovie();
  const PWorld into = world(8, 6);
  const LRect whole{0, 0, 8, 6};
  const auto fetchTwice = [&](int16_t flags) {
    for (int i = 0; i < 2; ++i) {
      TDB time{10, 30, 1};
      EXPECT_EQ(GetVideo(&time, movie, into, &whole, flags, nullptr), 0);
    }
    const size_t imports = images().size();
    PurgeFileFrames(movie);
    return imports;
  };
  EXPECT_EQ(fetchTwice(32 | kFetchUseCache), 1u);
  EXPECT_EQ(fetchTwice(32 | kFetchCacheStills), 2u);  // no still
  // Frames marked temporary are cached only while slot 93 is set.
  SetFileFramesTemporary(movie, 1);
  EXPECT_EQ(fetchTwice(32 | kFetchUseCache), 2u);
  SetAGlobal(kSlotCompileState, 1);
  EXPECT_EQ(fetchTwice(32 | kFetchUseCache), 1u);
  SetAGlobal(kSlotCompileState, 0);
  SetFileFramesTemporary(movie, 0);
  // A file whose importer opens it draws off-screen, and with 0x2000 its
  // frames are cached.
  record(movie).importerOpens = 1;
  EXPECT_EQ(fetchTwice(32 | kFetchCacheStills), 1u);
  record(movie).importerOpens = 0;
}

TEST_F(Requests, OffScreenFramesUseTheThumbnailWorldOrTheCallersPicture) {
  const int16_t movie = scriptedMovie();
  SetAGlobal(kSlotBestResize, 1);
  // A 60 x 45 frame is drawn in the shared thumbnail world of slot 55.
  const PWorld thumbnail = world(60, 45, 0);
  SetAGlobal(kSlotThumbnailWorld, thumbnail);
  const PWorld small = world(60, 45);
  const LRect thumb{0, 0, 60, 45};
  TDB time{10, 30, 1};
  ASSERT_EQ(GetVideo(&time, movie, small, &thumb, 32, nullptr), 0);
  EXPECT_TRUE(allPixels(thumbnail, thumb, drawnAt(10)));
  EXPECT_TRUE(allPixels(small, thumb, drawnAt(10)));
  // Other sizes in the caller's picture of slot 80 when it holds one; the
  // slot's other values are passed over.
  const PWorld caller = world(16, 16, 0);
  const PWorld into = world(8, 6);
  const LRect whole{0, 0, 8, 6};
  for (const intptr_t value : {intptr_t{1}, reinterpret_cast<intptr_t>(pwGetPPix(caller))}) {
    SetAGlobal(kSlotRenderState, value);
    TDB at{value == 1 ? 11 : 12, 30, 1};
    ASSERT_EQ(GetVideo(&at, movie, into, &whole, 32, nullptr), 0);
    EXPECT_TRUE(allPixels(into, whole, drawnAt(at.value)));
  }
  EXPECT_TRUE(allPixels(caller, whole, drawnAt(12)));
  EXPECT_TRUE(allPixels(caller, {8, 0, 16, 16}, 0));
  SetAGlobal(kSlotRenderState, 0);
  SetAGlobal(kSlotThumbnailWorld, 0);
  SetAGlobal(kSlotBestResize, 0);
}

TEST_F(Requests, AnImportersErrorIsPassedOnWithBlack) {
  const int16_t movie = scriptedMovie();
  struct Row {
    const char *result;
    int16_t expected;
  } rows[] = {{"-7", -7}, {"100000", -1}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.result);
    script({std::string("TIMA.image=") + row.result});
    const PWorld into = world(8, 6);
    const LRect whole{0, 0, 8, 6};
    TDB time{10, 30, 1};
    EXPECT_EQ(GetVideo(&time, movie, into, &whole, 32 | kFetchUseCache, nullptr), row.expected);
    EXPECT_TRUE(allPixels(into, whole, kOpaqueBlack));
    EXPECT_EQ(FindFrame(movie, 10, &whole, 32), 0u);
    pwDispose(into);
  }
}

TEST_F(Requests, AMediaAccessModuleIsAskedForTheFrameNumber) {
  scriptedMovie();
  const int16_t movie = describedFile("clip.tid", kKeyD);
  record(movie).info.video = TDB{300, 30, 1};
  record(movie).info.frame[2] = 8;
  record(movie).info.frame[3] = 6;
  const PWorld into = world(8, 6);
  const LRect part{1, 1, 5, 4};
  TDB time{1500, 1000, 1};
  ASSERT_EQ(GetVideo(&time, movie, into, &part, 32, nullptr), 0);
  SetAGlobal(kSlotBestResize, 1);
  ASSERT_EQ(GetVideo(&time, movie, into, &part, 24, nullptr), 0);
  SetAGlobal(kSlotBestResize, 0);
  // Drawn into the destination, then into an off-screen picture of the
  // rectangle's size.
  EXPECT_THAT(takeLog(), ElementsAre("TIMD draw 1 45 rect=1,1,5,4 depth=32", "TIMD draw 1 45 rect=0,0,4,3 depth=24"));
}

}  // namespace
}  // namespace fetchtest
