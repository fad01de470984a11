// Validation of a block against the installed compilers, the capture audio
// format against the record modules, and an exported clip's tracks.
#include "../timeline/clip_test_support.hpp"
#include "lumacore/record_modules.h"
#include "settings_test_support.hpp"

namespace {

using namespace settings_test;

constexpr FourCC kAvi = code("AVIV"), kWave = code("WAVE"), kAny = code("????"), kRaw = code("RAW ");

// Our compiler's three units as start-up registers them, and an outside
// compiler of a class of its own.
class ValidateTest : public SettingsTest {
 protected:
  // Registers compilers in table order. First, file 5 AVIV of any class, with one RAW subtype
  // (mask 32 | kSubtypeDepth24) and a RAW compressor. Then file 5 WAVE with only RAW audio. Then
  // file 9 AVIV of class MINE, with 'fast' capped at 720×576, 'slow' at a fixed 30000/1001, and
  // two compressors. The order matters because replacements take the first entry that fits. The
  // block gets fresh defaults last.
  void SetUp() override {
    SettingsTest::SetUp();
    const CompilerRec &avi = tables.compiler(5, kAvi, kAny);
    tables.add(tables.subtype(avi, kRaw, 32 | kSubtypeDepth24));
    tables.audio(avi, kRaw);
    const CompilerRec &wave = tables.compiler(5, kWave, kAny);
    tables.audio(wave, kRaw);
    const CompilerRec &other = tables.compiler(9, kAvi, code("MINE"));
    tables.add(tables.subtype(other, code("fast"), 60, 720, 576));
    CompilerSubtypeRec fixed = tables.subtype(other, code("slow"), 60);
    fixed.fixedRate = 1;
    fixed.fixedScale = 30000;
    fixed.fixedSampleSize = 1001;
    tables.add(fixed);
    tables.audio(other, code("cmpr"));
    tables.audio(other, kRaw);
    block = newBlock();
    EXPECT_EQ(psetSetDefaultSettings(block), noErr);
  }
  void TearDown() override {
    psetDisposeProjectSettings(block);
    SettingsTest::TearDown();
  }
  ProjectSettings &s() { return recordOf(block); }
  // Selects a compiler by class and video subtype only; filetype keeps its AVIV default.
  void useCompiler(FourCC classID, FourCC subtype) {
    s().general.classid = classID;
    s().video.subtype = subtype;
  }

  CompilerTables tables;
  Handle block = nullptr;
};

// The default video subtype is none of ours, so validation takes the compiler's first subtype,
// RAW. Depth 16 is outside RAW's mask, so 32 is taken.
TEST_F(ValidateTest, AFreshBlockValidatesToOurUncompressedAvi) {
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
  EXPECT_EQ(s().general.filetype, kAvi);
  EXPECT_EQ(s().general.classid, kAny);
  EXPECT_EQ(s().video.subtype, kRaw) << "'rpza' is no subtype of ours: the compiler's first";
  EXPECT_EQ(s().video.depth, 32) << "16 is not in the mask: 32 is tried first";
  EXPECT_EQ(s().audio.subtype, kRaw);
  EXPECT_EQ(s().video.width, 640);
}

struct LimitRow {
  const char *what;
  int32_t width, height, quality;
  int32_t wantWidth, wantHeight, wantQuality;
};

TEST_F(ValidateTest, FrameSizeAndQualityAreBroughtWithinTheSubtypesLimits) {
  // 5000×4001 is clamped to the 4000×4000 maximum. 0 and -3 are raised to the minimum of 1.
  // Quality 150 is capped at 100. A quality of -1 is expected to stay, while -2 becomes 100.
  const LimitRow rows[] = {
      {"within", 320, 240, 50, 320, 240, 50},
      {"too wide and tall", 5000, 4001, 150, 4000, 4000, 100},
      {"none", 0, -3, -1, 1, 1, -1},
      {"quality below 0", 640, 480, -2, 640, 480, 100},
  };
  for (const LimitRow &row : rows) {
    s().video.width = row.width;
    s().video.height = row.height;
    s().video.quality = row.quality;
    ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0) << row.what;
    EXPECT_EQ(s().video.width, row.wantWidth) << row.what;
    EXPECT_EQ(s().video.height, row.wantHeight) << row.what;
    EXPECT_EQ(s().video.quality, row.wantQuality) << row.what;
  }
  // MINE's 'fast' subtype caps the size at 720×576, so 1920×1080 is clamped on both axes.
  useCompiler(code("MINE"), code("fast"));
  s().video.width = 1920;
  s().video.height = 1080;
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
  EXPECT_EQ(s().video.width, 720);
  EXPECT_EQ(s().video.height, 576);
}

struct DepthRow {
  FourCC classID, subtype;
  int32_t depth, want;
};

// Depths are tried from 32 down; 24 is in a mask only by its own bit.
TEST_F(ValidateTest, ADepthOutsideTheMaskTakesTheDeepestThatIsIn) {
  // For MINE 'fast' (mask 60), depth 8 stays. Depths 24 and 1 are not in the mask, and 32, tried
  // first, is. For RAW, 24 stays by its own bit, while 16 and 0 fall to 32.
  const DepthRow rows[] = {
      {code("MINE"), code("fast"), 24, 32},  // mask 60: 24 is no depth of it
      {code("MINE"), code("fast"), 8, 8},
      {code("MINE"), code("fast"), 1, 32},
      {kAny, kRaw, 24, 24},
      {kAny, kRaw, 16, 32},
      {kAny, kRaw, 0, 32},
  };
  for (const DepthRow &row : rows) {
    useCompiler(row.classID, row.subtype);
    s().video.depth = row.depth;
    ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
    EXPECT_EQ(s().video.depth, row.want) << "depth " << row.depth;
  }
  // 60 is 32+16+8+4, so 4 is in. 24 is out even though 16 and 8 are both set, and 12 is out even
  // in 60 | 12: only a depth's own bit counts. A mask of 0 holds no depth.
  EXPECT_FALSE(psetDepthInMask(24, 60));
  EXPECT_FALSE(psetDepthInMask(12, 60 | 12));
  EXPECT_TRUE(psetDepthInMask(4, 60));
  EXPECT_FALSE(psetDepthInMask(32, 0));
}

TEST_F(ValidateTest, TheSubtypeAndCompressorBelongToTheCompiler) {
  // 'slow' is fixed-rate, so validation copies its 30000/1001 into the video and general time
  // bases. The subtype stays, and so does its private prefs block.
  useCompiler(code("MINE"), code("slow"));
  ASSERT_EQ(psetSetPrivateBlock(block, kSettingsVideoSubtypePrefs, pointerBlock("slow's")), noErr);
  ASSERT_EQ(psetSetPrivateBlock(block, kSettingsCompilerPrefs, pointerBlock("mine")), noErr);
  s().audio.subtype = code("cmpr");
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
  EXPECT_EQ(s().general.classid, code("MINE")) << "the exact class, not the one of any class";
  EXPECT_EQ(s().video.scale, 30000) << "a fixed rate replaces the output rate";
  EXPECT_EQ(s().video.samplesize, 1001);
  EXPECT_EQ(s().general.scale, 30000) << "and the project's";
  EXPECT_EQ(textOf(psetGetPrivateBlock(block, kSettingsVideoSubtypePrefs)), "slow's");
  EXPECT_EQ(s().audio.subtype, code("cmpr"));

  // A subtype and a compressor the compiler lacks are replaced by its first ones. The private
  // prefs of the replaced subtype and compressor are dropped, but the compiler's own prefs stay.
  s().video.subtype = kRaw;  // a subtype of another compiler
  s().audio.subtype = code("none");
  ASSERT_EQ(psetSetPrivateBlock(block, kSettingsAudioSubtypePrefs, pointerBlock("none's")), noErr);
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
  EXPECT_EQ(s().video.subtype, code("fast")) << "the compiler's first subtype";
  EXPECT_EQ(psetGetPrivateBlock(block, kSettingsVideoSubtypePrefs), nullptr);
  EXPECT_EQ(s().audio.subtype, code("cmpr")) << "the compiler's first compressor";
  EXPECT_EQ(psetGetPrivateBlock(block, kSettingsAudioSubtypePrefs), nullptr);
  EXPECT_EQ(textOf(psetGetPrivateBlock(block, kSettingsCompilerPrefs)), "mine") << "the compiler stayed";
}

TEST_F(ValidateTest, AMissingCompilerIsReplacedByOneServingTheKind) {
  // An unknown filetype forces a replacement. For audio export, AVIV is taken because it comes
  // first in the table with an audio compressor. The new compiler drops every private block and
  // resets the capture information to not known.
  s().general.filetype = code("GONE");
  s().captureinfo.capinfovalid = 1;
  for (int32_t which = 0; which < kSettingsPrivateBlockCount; ++which)
    ASSERT_EQ(psetSetPrivateBlock(block, which, pointerBlock("old")), noErr);
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForAudio), 0);
  EXPECT_EQ(s().general.filetype, kAvi) << "the first compiler with an audio compressor";
  for (int32_t which = 0; which < kSettingsPrivateBlockCount; ++which)
    EXPECT_EQ(psetGetPrivateBlock(block, which), nullptr) << which;
  EXPECT_EQ(s().captureinfo.capinfovalid, 0);
  EXPECT_EQ(s().captureinfo.capvidsubtype, code("XxXx"));

  // WAVE has audio but no video subtype, so it is kept for audio export and replaced for movie
  // export.
  s().general.filetype = kWave;
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForAudio), 0);
  EXPECT_EQ(s().general.filetype, kWave) << "a sound compiler serves audio export";
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
  EXPECT_EQ(s().general.filetype, kAvi) << "but not movie export: it has no video subtype";

  // With no custom compiler registered, custom export returns kSettingsNoCompiler and leaves the
  // filetype alone. Once CUST is registered with custom set, custom export takes it.
  s().general.filetype = code("GONE");
  EXPECT_EQ(psetValidateProjectSettings(block, kSettingsForCustom), kSettingsNoCompiler);
  EXPECT_EQ(s().general.filetype, code("GONE")) << "nothing to take instead";
  tables.compiler(12, code("CUST"), kAny, true);
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForCustom), 0);
  EXPECT_EQ(s().general.filetype, code("CUST"));
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
  EXPECT_EQ(s().general.filetype, kAvi) << "a custom compiler serves custom export only";
  // A null block is rejected with paramErr rather than read as the global one.
  EXPECT_EQ(psetValidateProjectSettings(nullptr, kSettingsForMovie), paramErr);
}

TEST_F(ValidateTest, TracksRatesAndTimeBasesAreMadeUsable) {
  // Project validation turns both tracks on. A rate of 0 becomes 44100, and out-of-range sample
  // size and stereo values become 1. A zero scale takes the loaded standard's 2997/100 in all time
  // bases.
  s().general.doaudio = s().general.dovideo = 0;
  s().audio.audrate = 0;
  s().audio.audsamplesize = 7;
  s().audio.audstereo = 3;
  s().general.scale = 0;
  s().video.samplesize = -1;
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForProject), 0);
  EXPECT_EQ(s().general.doaudio, 1) << "the project renders both";
  EXPECT_EQ(s().general.dovideo, 1);
  EXPECT_EQ(s().audio.audrate, 44100);
  EXPECT_EQ(s().audio.audsamplesize, 1);
  EXPECT_EQ(s().audio.audstereo, 1);
  EXPECT_EQ(s().general.scale, 2997) << "a time base of no ticks takes the standard's";
  EXPECT_EQ(s().general.samplesize, 100);
  EXPECT_EQ(s().video.scale, 2997);
  EXPECT_EQ(s().video.samplesize, 100);

  // Movie export keeps the track choice, but a rate of 5000000 is capped at 1000000.
  s().general.doaudio = 0;
  s().audio.audrate = 5000000;
  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
  EXPECT_EQ(s().general.doaudio, 0) << "movie export keeps the choice";
  EXPECT_EQ(s().audio.audrate, 1000000);
}

// The capture audio format is brought to one its record module offers
// (the record-module host's lists in slots 324 and 353).
TEST_F(ValidateTest, TheCaptureAudioFormatFollowsTheRecordModule) {
  // Record module 7 (AVIV, any class) offers only the RAW format, which has one audio choice:
  // 8-bit mono at 22050.
  RecordModuleRec module{};
  module.identity = 7;
  module.fileType = kAvi;
  module.classID = kAny;
  static const RecordAudioFormat offered[] = {{kCaptureAudio8BitMono, 22050}};
  RecordFormatRec format{};
  format.moduleIdentity = 7;
  format.formatCode = kRaw;
  format.audioFormats = offered;
  format.audioFormatCount = 1;
  Handle modules = NewHandle(0), formats = NewHandle(0);
  ASSERT_EQ(PtrAndHand(&module, modules, sizeof module), noErr);
  ASSERT_EQ(PtrAndHand(&format, formats, sizeof format), noErr);
  // Neither TearDown nor CompilerTables clears these two slots, so the test disposes them itself
  // at the end.
  SetAGlobal(kSlotRecordModules, reinterpret_cast<intptr_t>(modules));
  SetAGlobal(kSlotCaptureFormats, reinterpret_cast<intptr_t>(formats));

  ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0);
  EXPECT_EQ(s().capture.audsamplesize, 0) << "16-bit stereo is not offered: the module's 8-bit mono";
  EXPECT_EQ(s().capture.audstereo, 0);
  EXPECT_EQ(s().capture.audrate, 22050);

  // Calling psetRectifyCaptureSettings alone: a filetype with no record module, or a subtype
  // matching no format, leaves the capture audio as it is.
  s().capture.filetype = code("NONE");  // no record module: nothing changes
  s().capture.audrate = 11025;
  ASSERT_EQ(psetRectifyCaptureSettings(block), noErr);
  EXPECT_EQ(s().capture.audrate, 11025);
  s().capture.filetype = kAvi;
  s().capture.subtype = 0;  // no capture audio format
  ASSERT_EQ(psetRectifyCaptureSettings(block), noErr);
  EXPECT_EQ(s().capture.audrate, 11025);
  DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotRecordModules, 0)));
  DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotCaptureFormats, 0)));
}

// An exported clip decides the tracks: a clip with audio only writes no
// video, a clip without audio no audio.
class ExportedClipTest : public clips_test::ClipTable {
 protected:
  // Adds a minimal AVIV compiler (RAW subtype at depth 32 and a RAW compressor) so movie
  // validation can succeed over the clip table.
  void SetUp() override {
    ClipTable::SetUp();
    const CompilerRec &avi = tables.compiler(5, kAvi, kAny);
    tables.add(tables.subtype(avi, kRaw, 32));
    tables.audio(avi, kRaw);
  }
  CompilerTables tables;
};

TEST_F(ExportedClipTest, TheClipsTracksDecideWhatIsWritten) {
  clips_test::Media sound;
  sound.flags = kMediaHasAudio;
  const int32_t audioOnly = addClip(addFile("tone.wav", sound), 0, 100, clips_test::k30, kClipAudio);
  const int32_t videoOnly = addClip(addFile("pictures.avi"), 0, 100, clips_test::k30, kClipVideo);
  const int32_t both = addClip(addFile("movie.avi"), 0, 100, clips_test::k30, kClipVideo | kClipAudio);
  // Clip ID 0 stands for the timeline, whose flags are kept. A clip with both tracks also keeps
  // the flags; a clip with one track forces that track on and the other off.
  struct Row {
    const char *what;
    int32_t clip, doaudio, dovideo, wantAudio, wantVideo;
  } rows[] = {
      {"audio only", audioOnly, 0, 1, 1, 0},
      {"video only", videoOnly, 1, 0, 0, 1},
      {"both keep the flags", both, 0, 1, 0, 1},
      {"the timeline keeps the flags", 0, 1, 0, 1, 0},
  };
  for (const Row &row : rows) {
    Handle block = newBlock();
    ASSERT_EQ(psetSetDefaultSettings(block), noErr);
    ProjectSettings &s = recordOf(block);
    // exportrun.clipID selects the clip whose tracks validation checks.
    s.exportrun.clipID = row.clip;
    s.general.doaudio = row.doaudio;
    s.general.dovideo = row.dovideo;
    ASSERT_EQ(psetValidateProjectSettings(block, kSettingsForMovie), 0) << row.what;
    EXPECT_EQ(s.general.doaudio, row.wantAudio) << row.what;
    EXPECT_EQ(s.general.dovideo, row.wantVideo) << row.what;
    psetDisposeProjectSettings(block);
  }
}

}  // namespace
