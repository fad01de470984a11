// Fresh settings blocks for each video standard, the global block made at
// start-up, and the accessors.
#include "engine/plugins/importer_seams.hpp"
#include "engine/time/timecode_seams.hpp"
#include "settings_test_support.hpp"

namespace {

using namespace settings_test;

struct StandardRow {
  const char *what;
  const char *module;
  int32_t scale, samplesize, width, height, projectlength, timeformat;
};

// Each row loads its module before making the block, and the test expects the defaults to follow
// that module. In both the NTSC and the PAL rows, projectlength divided by scale is about 3600:
// 10800000 / 2997 ≈ 3603.6 and 90000 / 25 = 3600.
TEST_F(SettingsTest, AFreshBlockTakesTheVideoStandardsValues) {
  // PAL and SECAM share 25/1 and 768×576. The last row's module uses a different text from the
  // engine's, but it names NTSC, so it must give the same values as the engine's own string.
  const StandardRow rows[] = {
      {"NTSC (the engine's string)", ENGINE_RESOURCES, 2997, 100, 640, 480, 10800000, 0x4001E},
      {"PAL", PAL_RESOURCES, 25, 1, 768, 576, 90000, 0x20019},
      {"SECAM", SECAM_RESOURCES, 25, 1, 768, 576, 90000, 0x20019},
      {"another text is NTSC", OTHER_STANDARD_RESOURCES, 2997, 100, 640, 480, 10800000, 0x4001E},
  };
  for (const StandardRow &row : rows) {
    useResources(row.module);
    Handle block = newBlock();
    // ASSERT rather than EXPECT, so fields of a block that was never filled are not checked. It
    // also ends the loop, so rows after a failing one go unchecked.
    ASSERT_EQ(psetSetDefaultSettings(block), noErr) << row.what;
    const ProjectSettings &s = recordOf(block);
    EXPECT_EQ(s.general.scale, row.scale) << row.what;
    EXPECT_EQ(s.general.samplesize, row.samplesize) << row.what;
    // Scale and samplesize must agree across the general, video and capture records, so one row
    // value checks all three.
    EXPECT_EQ(s.video.scale, row.scale) << row.what;
    EXPECT_EQ(s.video.samplesize, row.samplesize) << row.what;
    EXPECT_EQ(s.capture.scale, row.scale) << row.what;
    EXPECT_EQ(s.capture.samplesize, row.samplesize) << row.what;
    EXPECT_EQ(s.video.width, row.width) << row.what;
    EXPECT_EQ(s.video.height, row.height) << row.what;
    EXPECT_EQ(s.capture.width, row.width) << row.what;
    EXPECT_EQ(s.capture.height, row.height) << row.what;
    EXPECT_EQ(s.general.projectlength, row.projectlength) << row.what;
    EXPECT_EQ(s.general.timeformat, row.timeformat) << row.what;
    // Each row disposes its block before the next module replaces the resources.
    psetDisposeProjectSettings(block);
  }
}

// SetUp has loaded ENGINE_RESOURCES, so these are the engine's own defaults for compiler identity,
// tracks, subtypes, audio, data rate and capture.
TEST_F(SettingsTest, AFreshBlockNamesOurCompilerAndTheListedDefaults) {
  Handle block = newBlock();
  ASSERT_EQ(psetSetDefaultSettings(block), noErr);
  const ProjectSettings &s = recordOf(block);
  EXPECT_EQ(s.reserved, 0);
  // code packs the four characters the same way LUMA_FOURCC does, so these compare against the
  // stored form.
  EXPECT_EQ(s.general.filetype, code("AVIV"));
  EXPECT_EQ(s.general.classid, code("????"));
  EXPECT_EQ(s.general.doaudio, 1);
  EXPECT_EQ(s.general.dovideo, 1);
  EXPECT_EQ(s.general.range, 1);
  EXPECT_EQ(s.general.openwhendone, 1);
  EXPECT_EQ(s.general.reserved1, 0);
  EXPECT_EQ(s.video.subtype, 0x72707A61u);
  EXPECT_EQ(s.video.quality, 100);
  EXPECT_EQ(s.video.depth, 16);
  EXPECT_EQ(s.video.fieldtype, 0);
  EXPECT_EQ(s.video.aspect43, 1);
  EXPECT_EQ(s.video.pixelAspect, 0x10001);
  EXPECT_EQ(s.audio.subtype, code("RAW "));
  EXPECT_EQ(s.audio.audrate, 44100);
  EXPECT_EQ(s.audio.audsamplesize, 1);
  EXPECT_EQ(s.audio.audstereo, 1);
  EXPECT_EQ(s.audio.interleave, 3);
  EXPECT_EQ(s.audio.resampleQ, 0);
  EXPECT_EQ(s.audio.previewmintracks, 3);
  EXPECT_EQ(s.audio.previewminfilters, 1);
  EXPECT_EQ(s.datarate.datarate, 1000);
  EXPECT_EQ(s.datarate.comppct, 5);
  EXPECT_EQ(s.datarate.forcerecomp, 1);
  EXPECT_EQ(s.keyframes.keyframeevery, 15);
  EXPECT_EQ(s.capture.filetype, code("AVIV"));
  EXPECT_EQ(s.capture.classID, code("????"));
  // The sum checks five capture switches at once; each is expected to start at 1.
  EXPECT_EQ(s.capture.constrain + s.capture.useframesize + s.capture.reportdrops + s.capture.capvid + s.capture.capaud,
            5);
  // These four capture switches are expected to start at 0.
  EXPECT_EQ(s.capture.abortondrops + s.capture.decodeburnedtc + s.capture.usecaplimit + s.capture.log, 0);
  EXPECT_EQ(s.capture.preroll, 5);
  EXPECT_EQ(s.capture.caplim, 600);
  EXPECT_EQ(s.capture.subtype, code("RAW "));
  EXPECT_EQ(s.capture.audrate, 44100);
  // A capinfovalid of 0 marks the capture information as not known. The other captureinfo values
  // are the same placeholders the read tests expect when the PCPI section is absent.
  EXPECT_EQ(s.captureinfo.capinfovalid, 0);
  EXPECT_EQ(s.captureinfo.capvidsubtype, code("XxXx"));
  EXPECT_EQ(s.captureinfo.cappixelaspect, 0x7FFF0001);
  EXPECT_EQ(s.captureinfo.capfieldtype, 4);
  EXPECT_EQ(s.captureinfo.capquality, -1);
  // Every private block slot, from 0 to kSettingsPrivateBlockCount - 1, must start empty.
  for (int32_t which = 0; which < kSettingsPrivateBlockCount; ++which)
    EXPECT_EQ(psetGetPrivateBlock(block, which), nullptr);
  psetDisposeProjectSettings(block);
}

// The global block is made once; the time displays and the importer host
// answer from it from then on.
TEST_F(SettingsTest, TheGlobalBlockIsMadeOnceAndAnswersForTheProject) {
  // PAL is loaded first, so answers given without a block are PAL's 25 rather than the NTSC 2997.
  useResources(PAL_RESOURCES);
  // No global block exists after SetUp, yet a null-handle query must still answer with fresh-block
  // defaults.
  EXPECT_EQ(psetGetGlobalSetting(), nullptr);
  EXPECT_EQ(psetGetProjectScale(nullptr), 25) << "without a block: a fresh block's values";
  // The handle goes into the kSlotProjectSettings slot, which TearDown clears and disposes.
  const Handle global = InitProjectSettings();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(GetAGlobal(kSlotProjectSettings), reinterpret_cast<intptr_t>(global));
  // Setting scale to 50 tells a kept block from a fresh one: a new block would read 25 again.
  recordOf(global).general.scale = 50;
  EXPECT_EQ(InitProjectSettings(), global) << "a block in the slot is kept";
  EXPECT_EQ(recordOf(global).general.scale, 50);

  recordOf(global).video.width = 720;
  recordOf(global).audio.audstereo = 0;
  // A null handle writes the time format into the global block as well.
  psetSetTimeFormat(nullptr, 0x20018);
  // The seams now answer from the global block. Height 576 is PAL's untouched default, and 16-bit
  // audio follows from the default audsamplesize of 1.
  EXPECT_EQ(luma::timecode::projectScale(), 50);
  EXPECT_EQ(luma::timecode::projectSampleSize(), 1);
  EXPECT_EQ(luma::timecode::projectTimeFormat(), 0x20018);
  EXPECT_EQ(luma::importers::projectOutputWidth(), 720);
  EXPECT_EQ(luma::importers::projectOutputHeight(), 576);
  EXPECT_FALSE(luma::importers::projectIsStereo());
  EXPECT_TRUE(luma::importers::projectIs16BitAudio());
  // Clearing every seam source here means later tests do not start with these sources still set.
  luma::timecode::setProjectScaleSource(nullptr);
  luma::timecode::setProjectSampleSizeSource(nullptr);
  luma::timecode::setProjectTimeFormatSource(nullptr);
  luma::importers::setImporterSeams({});
}

TEST_F(SettingsTest, AccessorsReadTheBlockNamedOrTheGlobalOne) {
  // The global block gets the engine's NTSC defaults, which is why the null-handle width below is
  // 640.
  Handle global = InitProjectSettings();
  Handle mine = newBlock();
  ASSERT_EQ(psetSetDefaultSettings(mine), noErr);
  ProjectSettings &s = recordOf(mine);
  s.video.width = 320;
  s.video.height = 240;
  s.video.pixelAspect = 0x00030002;
  s.video.fieldtype = 2;
  s.audio.audstereo = 0;
  // An audsamplesize of 0 reads as not 16-bit; the default of 1 reads as 16-bit.
  s.audio.audsamplesize = 0;
  s.audio.audrate = 22050;
  s.general.dovideo = 0;
  // A doaudio of 5 reads as true: the accessor is expected to treat any nonzero value as on.
  s.general.doaudio = 5;
  s.general.filetype = code("WAVE");
  s.general.classid = code("abcd");
  s.general.scale = 30;
  s.general.samplesize = 1;
  s.datarate.forcerecomp = 0;
  s.capture.filetype = code("CAPT");
  EXPECT_EQ(psetGetOutWidth(mine), 320);
  EXPECT_EQ(psetGetOutHeight(mine), 240);
  EXPECT_EQ(psetGetPixelAspectRatio(mine), 0x00030002);
  EXPECT_EQ(psetGetFieldType(mine), 2);
  EXPECT_FALSE(psetIsStereo(mine));
  EXPECT_FALSE(psetIs16BitAudio(mine));
  EXPECT_EQ(psetGetAudRate(mine), 22050);
  EXPECT_FALSE(psetDoVideo(mine));
  EXPECT_TRUE(psetDoAudio(mine));
  EXPECT_EQ(psetGetVideoFileType(mine), code("WAVE"));
  EXPECT_EQ(psetGetClassID(mine), code("abcd"));
  EXPECT_EQ(psetGetProjectScale(mine), 30);
  EXPECT_EQ(psetGetProjectSampleSize(mine), 1);
  EXPECT_FALSE(psetRecompressAlways(mine));
  EXPECT_EQ(psetGetCapFileType(mine), code("CAPT"));
  psetSetCapAudio(mine, 0);
  // The setter is given 7 but capvid is expected to hold 1, so a nonzero argument is stored as 1.
  psetSetCapVideo(mine, 7);
  EXPECT_FALSE(psetGetCapAudio(mine));
  EXPECT_EQ(s.capture.capvid, 1);

  // A null handle sends reads and writes to the global block, so the setter below changes the
  // global capture record.
  EXPECT_EQ(psetGetOutWidth(nullptr), 640) << "null is the global block";
  EXPECT_TRUE(psetGetCapAudio(nullptr));
  psetSetCapAudio(nullptr, 0);
  EXPECT_EQ(recordOf(global).capture.capaud, 0);
  psetDisposeProjectSettings(mine);
}

}  // namespace
