// File information through importers, preferences, time information and
// analysis.
#include <gmock/gmock.h>

#include <cstring>

#include "engine/plugins/importer_seams.hpp"
#include "importer_host_support.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/pixel_aspect.h"
#include "lumacore/time.h"

namespace importertest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Info = ImporterHost;

// memcpy reads sizeof(PixelAspectRec) bytes from info.pixelAspect, so that field must be at least
// that large.
uint32_t describedRatio(const FileInfoRec &info) {
  PixelAspectRec aspect{};
  std::memcpy(&aspect, info.pixelAspect, sizeof aspect);
  return aspect.described;
}

// Rows give the data size and the kind expected: 16 and 1 bytes stay inline, 17 becomes a handle,
// 0 stores nothing. An inline lock always reports 16, even for one byte, while a handle reports
// the exact size; only the first row.size bytes are compared.
TEST_F(Info, PreferencesUpTo16BytesAreInlineAndLongerOnesAHandle) {
  struct Row {
    int32_t size;
    int16_t kind;
  };
  for (const Row row : {Row{16, kImporterPrefsInline}, Row{17, kImporterPrefsHandle}, Row{1, kImporterPrefsInline},
                        Row{0, kImporterPrefsNone}}) {
    SCOPED_TRACE(row.size);
    const int16_t file = mediaFile("prefs" + std::to_string(row.size), kKeyB);
    const std::vector<uint8_t> data(static_cast<size_t>(row.size), 0x42);
    FillImporterPrefs(FindFile(file), data.data(), row.size);
    EXPECT_EQ(record(file).prefsKind, row.kind);
    // size starts at -1, so the none row proves the lock wrote 0.
    int32_t size = -1;
    const auto *locked = static_cast<const uint8_t *>(LockImporterPrefs(FindFile(file), &size));
    if (row.kind == kImporterPrefsNone) {
      EXPECT_EQ(locked, nullptr);
      EXPECT_EQ(size, 0);
      continue;
    }
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(size, row.kind == kImporterPrefsInline ? 16 : row.size);
    EXPECT_EQ(std::vector<uint8_t>(locked, locked + row.size), data);
    // Each successful lock is unlocked before the next row.
    UnlockImporterPrefs(FindFile(file));
  }
}

TEST_F(Info, TheSetupDialogMakesPreferencesOfTheSizeTheImporterAsks) {
  struct Row {
    const char *size;
    int16_t kind;
    int32_t result;
  };
  // The importer is first asked with size 0 and no data and answers with row.size; 16 and 17 get a
  // second call carrying a buffer of that size and then the info call, while -4 fails GetInfo with
  // -50 after the first call.
  const Row rows[] = {
      {"16", kImporterPrefsInline, 0}, {"17", kImporterPrefsHandle, 0}, {"-4", kImporterPrefsNone, -50}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.size);
    script({"TIMB.caps.9=1", std::string("TIMB.prefs.size=") + row.size, "TIMB.info.video=1", "TIMB.info.depth=24"});
    // Discovery runs once, on the first row; later rows change only the script, which the importer
    // still follows.
    if (&row == rows) discover();
    const int16_t file = mediaFile(std::string("setup") + row.size + ".tib", kKeyB);
    takeLog();
    FileInfoRec info{};
    EXPECT_EQ(GetInfo(file, &info, 1), row.result);
    EXPECT_EQ(record(file).prefsKind, row.kind);
    const auto calls = takeLog();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "TIMB prefs first=1 size=0 data=null");
    if (row.result == 0) {
      EXPECT_EQ(calls.at(1), std::string("TIMB prefs first=1 size=") + row.size + " data=set");
      EXPECT_EQ(calls.at(2).rfind("TIMB info", 0), 0u);
    } else {
      EXPECT_EQ(calls.size(), 1u);  // a refused size ends the setup
    }
  }
}

TEST_F(Info, ADescribedFileIsAnsweredWithoutACall) {
  script({"TIMB.info.video=1", "TIMB.info.depth=32", "TIMB.info.width=320", "TIMB.info.height=240"});
  discover();
  const int16_t file = mediaFile("described.tib", kKeyB);
  FileInfoRec first{};
  ASSERT_EQ(GetInfo(file, &first, 1), 0);
  EXPECT_THAT(takeLog(), ::testing::Contains(::testing::StartsWith("TIMB info")));
  FileInfoRec again{};
  // A last argument of 0 lets the stored description answer: the log stays empty and the first 464
  // bytes of both records match.
  EXPECT_EQ(GetInfo(file, &again, 0), 0);
  EXPECT_THAT(takeLog(), IsEmpty());
  EXPECT_EQ(std::memcmp(&first, &again, 464), 0);
  EXPECT_EQ(again.frame[2], 320);
  EXPECT_EQ(again.frame[3], 240);
  EXPECT_EQ(again.flags, kMediaHasVideo);
}

TEST_F(Info, AStillLasts13981SecondsInItsOwnBase) {
  struct Row {
    const char *name;
    std::vector<std::string> lines;
    int32_t stillFrames;
  };
  // Each row makes the video last 13981 s in base 600, so value is 13981 × 600 = 8,388,600.
  // isStill and noDuration=2 take the 150 default set below, while noDuration=1 gives 5, which is
  // vidDuration 100 divided by vidSamp 20.
  const Row rows[] = {
      {"still", {"TIMB.info.isStill=1"}, 150},
      {"noDuration 1", {"TIMB.info.noDuration=1"}, 5},
      {"noDuration 2", {"TIMB.info.noDuration=2"}, 150},
  };
  // The default is set before discovery and is read for every row.
  SetAGlobal(kSlotDefaultStillFrames, 150);
  discover();
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = {"TIMB.info.video=1", "TIMB.info.depth=24", "TIMB.info.vidScale=600",
                                      "TIMB.info.vidSamp=20", "TIMB.info.vidDuration=100"};
    lines.insert(lines.end(), row.lines.begin(), row.lines.end());
    script(lines);
    const int16_t file = mediaFile(std::string(row.name) + ".tib", kKeyB);
    FileInfoRec info{};
    ASSERT_EQ(GetInfo(file, &info, 1), 0);
    const TDB video = info.video;
    EXPECT_EQ(video.value, 13981 * 600);
    EXPECT_EQ(video.scale, 600);
    EXPECT_EQ(video.samp, 20);
    EXPECT_EQ(int32_t{info.stillFrames}, row.stillFrames);
    // Described again, the importer sees the still's frames in its base.
    if (row.stillFrames == 5) {
      script({"TIMB.info.result=0"});
      takeLog();
      ASSERT_EQ(GetInfo(file, &info, 1), 0);
      EXPECT_THAT(takeLog(), ::testing::Contains(::testing::HasSubstr("vid=100/600/20")));
    }
  }
}

TEST_F(Info, TheMatteColourComesBackInTheSameOrder) {
  script(
      {"TIMB.info.video=1", "TIMB.info.depth=32", "TIMB.info.matte0=23", "TIMB.info.matte1=24", "TIMB.info.matte2=25"});
  discover();
  const int16_t file = mediaFile("matte.tib", kKeyB);
  FileInfoRec info{};
  ASSERT_EQ(GetInfo(file, &info, 1), 0);
  // matte0 lands in the low byte: 25 << 16 | 24 << 8 | 23 = 1,644,567.
  EXPECT_EQ(int32_t{info.matteColor}, 25 << 16 | 24 << 8 | 23);
  // With an empty script the second description depends only on what the host hands back, and the
  // log shows 23,24,25 in the order given.
  script({});
  takeLog();
  ASSERT_EQ(GetInfo(file, &info, 1), 0);
  EXPECT_THAT(takeLog(), ::testing::Contains(::testing::StartsWith("TIMB info ref=set matte=23,24,25")));
  EXPECT_EQ(int32_t{info.matteColor}, 25 << 16 | 24 << 8 | 23);
}

TEST_F(Info, ThePixelAspectComesFromTheAnswerItsCodeOrTheFilesAtom) {
  struct Row {
    const char *name;
    std::vector<std::string> lines;
    uint32_t numerator, denominator;  // 0/0: the frame size's rule
  };
  // Rows expect explicit halves, 384/256 for code 384, 40/33 from a whole atom, and 0/0 for a
  // truncated or differently signed atom. With 0/0, ScInitPixelAspectRec applies its own rule to
  // the 720 × 486 frame.
  const Row rows[] = {
      {"the answer's halves", {"TIMB.info.aspectNum=10", "TIMB.info.aspectDen=11"}, 10, 11},
      {"the aspect code", {"TIMB.info.aspectCode=384"}, 384, 256},
      {"the 'ScxA' atom", {"TIMB.meta.ScxA=50415266000000140001000000000028000000210000"}, 40, 33},
      {"an atom of 19 bytes", {"TIMB.meta.ScxA=50415266000000140001000000000028000000"}, 0, 0},
      {"another signature", {"TIMB.meta.ScxA=50415267000000140001000000000028000000210000"}, 0, 0},
  };
  discover();
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = {"TIMB.info.video=1", "TIMB.info.depth=24", "TIMB.info.width=720",
                                      "TIMB.info.height=486"};
    lines.insert(lines.end(), row.lines.begin(), row.lines.end());
    script(lines);
    const int16_t file = mediaFile(std::string(row.name) + ".tib", kKeyB);
    FileInfoRec info{};
    ASSERT_EQ(GetInfo(file, &info, 1), 0);
    PixelAspectRec expected{};
    // The expected record is built by the same function from the same info, so only the described
    // ratio is compared.
    ScInitPixelAspectRec(&expected, &info, row.numerator, row.denominator);
    EXPECT_EQ(describedRatio(info), expected.described);
  }
}

TEST_F(Info, TimeInformationIsCachedWithBoundedTexts) {
  script({"TIMB.info.video=1", "TIMB.info.depth=24", "TIMB.time.timecode=01:02:03:04-and-more-text",
          "TIMB.time.text1=tape 7"});
  discover();
  const int16_t file = mediaFile("time.tib", kKeyB);
  ImportTimeTexts texts{};
  ASSERT_EQ(importGetTimeInfo(file, &texts), 0);
  EXPECT_THAT(takeLog(), ::testing::Contains("TIMB timeinfo"));
  EXPECT_STREQ(texts.timecode, "01:02:03:04-and-m");  // 18 bytes without an end, 17 kept
  EXPECT_STREQ(texts.text1, "tape 7");
  ImportTimeTexts cached{};
  // The second read is answered without calling the importer, with the same texts.
  ASSERT_EQ(importGetTimeInfo(file, &cached), 0);
  EXPECT_THAT(takeLog(), IsEmpty());
  EXPECT_STREQ(cached.timecode, texts.timecode);
  EXPECT_EQ(importSetTimeInfo(file, &texts), 0);
  EXPECT_STREQ(record(file).info.timeText1, "NOTINITED");
}

TEST_F(Info, BufferSizesFromAnImporterAreCheckedBeforeAllocation) {
  struct Row {
    const char *name;
    std::string line;
    int32_t result;
    std::vector<std::string> calls;
  };
  // A negative or zero size ends after the size query with kImportUnknownFile and no handle.
  // 2147483647 is clamped, so the second call offers 16777216 bytes and the handle has
  // kImporterBufferLimit bytes.
  const Row rows[] = {
      {"negative", "TIMB.meta.size=-5", kImportUnknownFile, {"TIMB getmeta Cr8r size=0 buffer=null"}},
      {"huge",
       "TIMB.meta.size=2147483647",
       0,
       {"TIMB getmeta Cr8r size=0 buffer=null", "TIMB getmeta Cr8r size=16777216 buffer=set"}},
      {"none", "TIMB.meta.size=0", kImportUnknownFile, {"TIMB getmeta Cr8r size=0 buffer=null"}},
  };
  discover();
  const int16_t file = mediaFile("sizes.tib", kKeyB);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    script({row.line});
    takeLog();
    Handle data = nullptr;
    EXPECT_EQ(importGetMetaData(file, kCreatorAtomKind, &data), row.result);
    // A handle is returned exactly when the call succeeds.
    EXPECT_EQ(data != nullptr, row.result == 0);
    if (data != nullptr) {
      EXPECT_EQ(GetHandleSize(data), kImporterBufferLimit);
    }
    DisposeHandle(data);
    EXPECT_EQ(takeLog(), row.calls);
  }
  // The data-rate path refuses a negative size in the same way and leaves rate null.
  script({"TIMB.datarate.size=-1"});
  Handle rate = nullptr;
  EXPECT_EQ(importDataRateAnalysis(file, &rate, nullptr), kImportUnknownFile);
  EXPECT_EQ(rate, nullptr);
}

TEST_F(Info, AnalysisAppendsTheImportersTextInTheBufferItAsks) {
  script({"TIMB.info.video=1", "TIMB.info.depth=24", "TIMB.analysis.size=100", "TIMB.analysis=Codec: none"});
  discover();
  const int16_t file = mediaFile("analysis.tib", kKeyB);
  FileInfoRec info{};
  ASSERT_EQ(GetInfo(file, &info, 1), 0);
  takeLog();
  Handle text = nullptr;
  // The host first offers 32767 bytes and then calls again with the 100 the importer asked for.
  // The text begins with the host's lines, "Source file: " and the pixel depth, and ends with CR
  // LF and the importer's text.
  EXPECT_EQ(importAnalysis(file, &text), 0);
  ASSERT_NE(text, nullptr);
  const std::string analysis(*text);
  EXPECT_THAT(analysis, ::testing::StartsWith("Source file: "));
  EXPECT_THAT(analysis, ::testing::HasSubstr("Pixel depth: 24"));
  EXPECT_THAT(analysis, ::testing::EndsWith("\r\nCodec: none"));
  DisposeHandle(text);
  EXPECT_THAT(takeLog(), ElementsAre("TIMB analysis size=32767", "TIMB analysis size=100"));
}

int32_t palWidth() { return 720; }
int32_t palHeight() { return 576; }
bool mono() { return false; }
std::vector<std::string> gFrameMemory;
void reserve() { gFrameMemory.push_back("reserve"); }
void release() { gFrameMemory.push_back("release"); }

TEST_F(Info, ANewFileStartsFromTheProjectsSettings) {
  script({"TIMB.info.video=1", "TIMB.info.audio=1", "TIMB.info.depth=24"});
  discover();
  FileInfoRec info{};
  ASSERT_EQ(GetInfo(mediaFile("fresh.tib", kKeyB), &info, 1), 0);
  // Without seams the defaults give 640 × 480, audio flags 0x0300 and the RAW subtype; with the
  // PAL and mono seams the same call gives 720 × 576 and 0x0200.
  EXPECT_EQ(info.frame[2], 640);  // a fresh NTSC project's
  EXPECT_EQ(info.frame[3], 480);
  EXPECT_EQ(info.audflags, 0x0300);
  EXPECT_EQ(int32_t{info.videoSubtype}, static_cast<int32_t>(fourCC("RAW ")));

  luma::importers::ImporterSeams seams;
  seams.outputWidth = palWidth;
  seams.outputHeight = palHeight;
  seams.stereo = mono;
  const auto saved = luma::importers::setImporterSeams(seams);
  ASSERT_EQ(GetInfo(mediaFile("pal.tib", kKeyB), &info, 1), 0);
  luma::importers::setImporterSeams(saved);
  EXPECT_EQ(info.frame[2], 720);
  EXPECT_EQ(info.frame[3], 576);
  EXPECT_EQ(info.audflags, 0x0200);
}

TEST_F(Info, FrameMemoryIsReservedAroundACompressedFrame) {
  discover();
  const int16_t file = mediaFile("frames.tib", kKeyB);
  luma::importers::ImporterSeams seams;
  seams.reserveFrameMemory = reserve;
  seams.releaseFrameMemory = release;
  const auto saved = luma::importers::setImporterSeams(seams);
  // Cleared after the seams are set, so only these two calls are recorded.
  gFrameMemory.clear();
  takeLog();
  CompressedFrameRec frame{};
  EXPECT_EQ(importGetCompressedFrame(file, 3, &frame), 0);
  ImporterFrameInfo frameInfo{};
  EXPECT_EQ(importGetFrameInfo(file, 3, &frameInfo), 0);
  luma::importers::setImporterSeams(saved);
  // The two calls together make one reserve followed by one release, while the importer sees
  // selector 17 and then 15.
  EXPECT_THAT(gFrameMemory, ElementsAre("reserve", "release"));
  EXPECT_THAT(takeLog(), ElementsAre("TIMB selector 17", "TIMB selector 15"));
  EXPECT_EQ(importBeginSpan(file, 0, 10, 320, 240), -1);  // no spanHints
}

}  // namespace
}  // namespace importertest
