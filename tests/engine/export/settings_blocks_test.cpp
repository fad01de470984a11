// Copies and their private blocks, installing a block in a slot, the packed
// settings image and the descriptors of the records.
#include <numeric>

#include "settings_test_support.hpp"

namespace {

using namespace settings_test;

// A block whose every byte of every record differs from its neighbours',
// with all five private blocks.
Handle patternedBlock() {
  Handle block = newBlock();
  auto *bytes = reinterpret_cast<uint8_t *>(*block);
  // Byte i is (i × 7 + 3) mod 256, so neighbouring bytes always differ and a field copied to the
  // wrong offset shows.
  for (size_t i = 0; i < sizeof(ProjectSettings); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  ProjectSettings &s = recordOf(block);
  // The fill also wrote pattern bytes into the five private-block pointers. They are zeroed before
  // any block is installed, so each slot starts empty.
  s.general.compilerprefs = s.general.playmodprefs = s.video.subtypeprefs = nullptr;
  s.audio.subtypeprefs = s.capture.capprefs = nullptr;
  const char *texts[] = {"compiler", "video subtype", "capture", "play module", "audio subtype"};
  // Slot `which` gets texts[which], so each copied block can be told apart by its text.
  for (int32_t which = 0; which < kSettingsPrivateBlockCount; ++which)
    EXPECT_EQ(psetSetPrivateBlock(block, which, pointerBlock(texts[which])), noErr);
  // The whole name buffer is zeroed first, so no pattern bytes remain after the path's terminator.
  std::memset(s.exportrun.output.name, 0, sizeof s.exportrun.output.name);
  std::strcpy(s.exportrun.output.name, "/out/movie.avi");
  return block;
}

TEST_F(SettingsTest, CopiesDuplicateThePrivatePointerBlocks) {
  Handle from = patternedBlock();
  Handle to = newBlock();
  // The target already owns a capture block, which the copy has to replace.
  ASSERT_EQ(psetSetPrivateBlock(to, kSettingsCapturePrefs, pointerBlock("the target's own")), noErr);
  const int32_t before = liveBlocks();
  ASSERT_EQ(psetCopyProjectSettings(from, to), noErr);
  // The copy makes five new blocks and disposes the target's one: a net gain of four.
  EXPECT_EQ(liveBlocks(), before + kSettingsPrivateBlockCount - 1) << "the target's own block was disposed";
  for (int32_t which = 0; which < kSettingsPrivateBlockCount; ++which) {
    const Ptr original = psetGetPrivateBlock(from, which);
    const Ptr copy = psetGetPrivateBlock(to, which);
    // Each copy is a new pointer block with the same text, never the source's pointer and never a
    // handle.
    EXPECT_NE(copy, original) << which;
    EXPECT_TRUE(ScIsValidPtr(copy)) << which << ": a pointer block";
    EXPECT_FALSE(ScIsValidHandle(reinterpret_cast<Handle>(copy))) << which;
    EXPECT_EQ(textOf(copy), textOf(original)) << which;
  }
  EXPECT_EQ(recordOf(to).video.width, recordOf(from).video.width);
  EXPECT_EQ(std::memcmp(recordOf(to).video.palette, recordOf(from).video.palette, sizeof recordOf(to).video.palette),
            0);
  // Copying a block onto itself returns noErr and leaves its private blocks in place.
  EXPECT_EQ(psetCopyProjectSettings(from, from), noErr) << "a block copied onto itself is left alone";
  EXPECT_EQ(textOf(psetGetPrivateBlock(from, 0)), "compiler");
  EXPECT_EQ(psetCopyProjectSettings(from, nullptr), paramErr);

  // An export's copy goes with every block it holds.
  const int32_t withBoth = liveBlocks();
  psetDisposeProjectSettings(to);
  // Disposing the copy frees its handle and its five private blocks.
  EXPECT_EQ(liveBlocks(), withBoth - 1 - kSettingsPrivateBlockCount);
  // Cleanup frees from's five private blocks and clears their fields but keeps the block itself,
  // so from is disposed separately below.
  psetCleanupProjectSettings(from);
  for (int32_t which = 0; which < kSettingsPrivateBlockCount; ++which)
    EXPECT_EQ(psetGetPrivateBlock(from, which), nullptr);
  EXPECT_EQ(liveBlocks(), withBoth - 1 - 2 * kSettingsPrivateBlockCount);
  psetDisposeProjectSettings(from);
}

TEST_F(SettingsTest, ADuplicateThatCannotBeMadeIsReported) {
  Handle from = patternedBlock();
  Handle to = newBlock();
  // Every allocation fails from here until the predicate is cleared.
  luma::memory::setAllocFailPredicate([](luma::memory::SystemAlloc, size_t, void *) { return true; }, nullptr);
  EXPECT_EQ(psetCopyProjectSettings(from, to), memFullErr);
  luma::memory::setAllocFailPredicate(nullptr, nullptr);
  for (int32_t which = 0; which < kSettingsPrivateBlockCount; ++which)
    EXPECT_EQ(psetGetPrivateBlock(to, which), nullptr) << "no field names another block's memory";
  // Plain values are copied even though the private blocks could not be.
  EXPECT_EQ(recordOf(to).video.width, recordOf(from).video.width) << "the values are copied";
  psetDisposeProjectSettings(to);
  psetDisposeProjectSettings(from);
}

TEST_F(SettingsTest, ReplacingTheGlobalBlockLeavesTheExportRunWithTheSource) {
  EXPECT_EQ(psetDupGlobalSettings(), nullptr) << "no global block yet";
  Handle source = patternedBlock();
  // A non-zero clipID and the patterned output name make it visible if the export-run record is
  // carried into the global block.
  recordOf(source).exportrun.clipID = 7;
  // With the slot empty, ReplaceGlobalSettings creates the global block.
  ASSERT_EQ(ReplaceGlobalSettings(kSlotProjectSettings, source), noErr);
  Handle global = psetGetGlobalSetting();
  ASSERT_NE(global, nullptr) << "made when the slot was empty";
  // The export run is not copied. The global block's clipID and output name stay empty, while the
  // source keeps its own.
  EXPECT_EQ(recordOf(global).exportrun.clipID, 0);
  EXPECT_EQ(recordOf(global).exportrun.output.name[0], '\0');
  EXPECT_EQ(recordOf(source).exportrun.clipID, 7);
  EXPECT_STREQ(recordOf(source).exportrun.output.name, "/out/movie.avi");
  // Private blocks are copied into the global block with their contents.
  EXPECT_EQ(textOf(psetGetPrivateBlock(global, kSettingsAudioSubtypePrefs)), "audio subtype");

  const int32_t before = liveBlocks();
  recordOf(source).video.width = 99;
  // A second replace copies into the existing block, disposing its old private blocks for new
  // copies, so the live count is unchanged.
  ASSERT_EQ(ReplaceGlobalSettings(kSlotProjectSettings, source), noErr);
  EXPECT_EQ(psetGetGlobalSetting(), global) << "the slot's block is reused";
  EXPECT_EQ(recordOf(global).video.width, 99);
  EXPECT_EQ(liveBlocks(), before) << "the old private blocks went";
  // Passing the slot's own block returns noErr without copying.
  EXPECT_EQ(ReplaceGlobalSettings(kSlotProjectSettings, global), noErr) << "the block itself: nothing to do";

  Handle dup = psetDupGlobalSettings();
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(recordOf(dup).video.width, 99);
  // The duplicate owns separate copies of the private blocks.
  EXPECT_NE(psetGetPrivateBlock(dup, 0), psetGetPrivateBlock(global, 0));
  psetDisposeProjectSettings(dup);
  psetDisposeProjectSettings(source);
}

// Every field lies at its packed offset in the image; pointers are 0, and
// an image read back and packed again is the same bytes.
TEST_F(SettingsTest, TheSettingsImageRoundTrips) {
  Handle block = patternedBlock();
  const ProjectSettings &s = recordOf(block);
  uint8_t image[kSettingsImageBytes];
  ASSERT_EQ(psetPackSettingsImage(block, image), noErr);
  // Reads a 4-byte value at any offset through memcpy, since the packed image has fields at odd
  // offsets like 45.
  const auto at = [&image](size_t offset) {
    int32_t value;
    std::memcpy(&value, image + offset, 4);
    return value;
  };
  EXPECT_EQ(at(0), 0);
  EXPECT_EQ(static_cast<FourCC>(at(4)), s.general.filetype);
  // Pointer fields are written as zero in the image.
  EXPECT_EQ(at(12), 0) << "compilerprefs";
  EXPECT_EQ(at(16), s.general.samplesize);
  EXPECT_EQ(image[44], s.general.openwhendone);
  // reserved1 follows the 1-byte openwhendone at 45, with no alignment gap: the image is packed.
  EXPECT_EQ(at(45), s.general.reserved1);
  EXPECT_EQ(at(53), 0) << "playmodprefs";
  EXPECT_EQ(static_cast<FourCC>(at(57)), s.video.subtype);
  EXPECT_EQ(at(61), 0) << "video subtypeprefs";
  EXPECT_EQ(at(65), s.video.width);
  EXPECT_EQ(at(85), s.video.depth);
  EXPECT_EQ(image[93], s.video.aspect43);
  EXPECT_EQ(at(94), s.video.paletteType);
  EXPECT_EQ(at(106), s.video.palette[0]);
  // The 256 four-byte palette entries run from 106 to 1130.
  EXPECT_EQ(at(106 + 4 * 255), s.video.palette[255]);
  // Bytes 1130 and 1131 are unused and written as zero.
  EXPECT_EQ(image[1130] | image[1131], 0) << "the unused bytes";
  EXPECT_EQ(at(1136), s.audio.audrate);
  EXPECT_EQ(at(1149), s.audio.resampleQ);
  EXPECT_EQ(image[1153], s.audio.dither);
  EXPECT_EQ(at(1163), 0) << "audio subtypeprefs";
  EXPECT_EQ(at(1167), s.datarate.datarate);
  EXPECT_EQ(image[1179], s.datarate.usedatarate);
  EXPECT_EQ(at(1189), s.keyframes.keyframeevery);
  EXPECT_EQ(image[1205], s.rendering.ignorevidfilters);
  EXPECT_EQ(at(1233), s.special.gamma);
  EXPECT_EQ(at(1249), static_cast<int32_t>(s.capture.filetype));
  EXPECT_EQ(image[1273], s.capture.constrain);
  EXPECT_EQ(at(1282), s.capture.preroll);
  EXPECT_EQ(image[1306], s.capture.audstereo);
  EXPECT_EQ(at(1307), 0) << "capprefs";
  EXPECT_EQ(at(1319), s.captureinfo.capinfovalid);
  EXPECT_EQ(at(1339), s.captureinfo.capquality);
  // These 60 bytes are all zero.
  EXPECT_EQ(std::accumulate(image + 1343, image + 1403, 0), 0) << "the area after the records, the clip, the timeline";
  EXPECT_EQ(at(1403), s.exportrun.timeBase.value);
  EXPECT_STREQ(reinterpret_cast<const char *>(image + 1423), "/out/movie.avi");
  EXPECT_EQ(at(1683), s.exportrun.callerValue1);
  // Everything after the export run's last value, to the end of the image, is zero.
  EXPECT_EQ(std::accumulate(image + 1691, image + kSettingsImageBytes, 0), 0);

  Handle back = newBlock();
  ASSERT_EQ(psetSetPrivateBlock(back, 0, pointerBlock("replaced")), noErr);
  const int32_t before = liveBlocks();
  ASSERT_EQ(psetUnpackSettingsImage(image, back), noErr);
  // Unpacking disposes the one private block back held before.
  EXPECT_EQ(liveBlocks(), before - 1) << "the block's own private blocks are disposed";
  uint8_t again[kSettingsImageBytes];
  ASSERT_EQ(psetPackSettingsImage(back, again), noErr);
  // Packing the unpacked block gives back the first image byte for byte.
  EXPECT_EQ(std::memcmp(image, again, sizeof image), 0);
  const ProjectSettings &r = recordOf(back);
  for (int32_t which = 0; which < kSettingsPrivateBlockCount; ++which)
    EXPECT_EQ(psetGetPrivateBlock(back, which), nullptr) << "pointers are never read";
  EXPECT_EQ(r.capture.tcoffset, s.capture.tcoffset);
  EXPECT_EQ(r.video.reserved2, s.video.reserved2);
  EXPECT_EQ(r.exportrun.callerValue2, s.exportrun.callerValue2);
  // clipID and timeline come back as 0 even though they were set in the source.
  EXPECT_EQ(r.exportrun.clipID, 0);
  EXPECT_EQ(r.exportrun.timeline, 0);
  EXPECT_EQ(psetPackSettingsImage(nullptr, again), paramErr);
  // A value from another global slot is not a settings block, and unpacking into it is refused
  // with paramErr.
  EXPECT_EQ(psetUnpackSettingsImage(image, reinterpret_cast<Handle>(GetAGlobal(kSlotPrefDirectory))), paramErr);
  psetDisposeProjectSettings(back);
  psetDisposeProjectSettings(block);
}

// The size tables walk ProjectSettings field by field: they add up to each
// record (its alignment padding included), a private block takes a
// pointer's width.
TEST_F(SettingsTest, DescriptorsCoverTheRecords) {
  // find, tags and records are parallel tables in section order.
  int32_t (*const find[])(int32_t *) = {psetFindProjectPacking,   psetFindVideoPacking,   psetFindAudioPacking,
                                        psetFindDataRatePacking,  psetFindKeyFramesPacking, psetFindRenderingPacking,
                                        psetFindSpecialPacking,   psetFindCapturePacking, psetFindCaptureInfoPacking};
  const char *tags[] = {"PTYP", "PVID", "ASET", "DRAT", "KFRM", "RENO", "SPRC", "PCAP", "PCPI"};
  struct Record {
    size_t size, alignment;
  };
  const Record records[] = {
      {sizeof(SettingsGeneral), alignof(SettingsGeneral)},     {sizeof(SettingsVideo), alignof(SettingsVideo)},
      {sizeof(SettingsAudio), alignof(SettingsAudio)},         {sizeof(SettingsDataRate), alignof(SettingsDataRate)},
      {sizeof(SettingsKeyFrames), alignof(SettingsKeyFrames)}, {sizeof(SettingsRendering), alignof(SettingsRendering)},
      {sizeof(SettingsSpecial), alignof(SettingsSpecial)},     {sizeof(SettingsCapture), alignof(SettingsCapture)},
      {sizeof(SettingsCaptureInfo), alignof(SettingsCaptureInfo)}};
  // The first record starts where general lies in ProjectSettings. Each later record starts after
  // the one before, rounded up to its own alignment.
  int32_t end = static_cast<int32_t>(offsetof(ProjectSettings, general));
  for (int32_t index = 0; index < kSettingsSectionCount; ++index) {
    SettingsSection section{};
    ASSERT_TRUE(psetGetSettingsSection(index, &section));
    EXPECT_EQ(section.tag, LUMA_FOURCC(tags[index][0], tags[index][1], tags[index][2], tags[index][3]));
    const auto alignment = static_cast<int32_t>(records[index].alignment);
    // The end rounds up to the next multiple of the alignment: an end of 45 with 4-byte alignment
    // gives 48.
    EXPECT_EQ(section.recordOffset, (end + alignment - 1) / alignment * alignment)
        << tags[index] << ": the records follow each other, aligned";
    int32_t sizes[64];
    const int32_t count = find[index](sizes);
    EXPECT_EQ(count, section.fieldCount) << tags[index];
    // Called with null, the function only returns the field count.
    EXPECT_EQ(find[index](nullptr), count);
    // The size list ends with a 0 entry after the last field.
    EXPECT_EQ(sizes[count], 0) << tags[index];
    // The field sizes, padding included, add up to sizeof the record.
    EXPECT_EQ(std::accumulate(sizes, sizes + count, size_t{0}), records[index].size) << tags[index];
    // Field names are comma-separated, so commas + 1 equals the field count.
    EXPECT_EQ(std::count(section.names, section.names + std::strlen(section.names), ',') + 1, count) << tags[index];
    end = section.recordOffset + static_cast<int32_t>(records[index].size);
  }
  EXPECT_FALSE(psetGetSettingsSection(kSettingsSectionCount, nullptr));
  int32_t general[16];
  psetFindProjectPacking(general);
  // A private-block pointer counts 8 bytes, the pointer width the test expects.
  EXPECT_EQ(general[2], 8) << "compilerprefs, a pointer";
  // The 1-byte openwhendone and the 3-byte gap after it count as one 4-byte entry.
  EXPECT_EQ(general[10], 4) << "openwhendone and the gap after it";
  int32_t video[16];
  psetFindVideoPacking(video);
  // The 256 × 4 = 1024-byte palette is one field, and the 4 bytes of record padding are added to
  // it.
  EXPECT_EQ(video[13], 1024 + 4) << "the palette, one field, and the record's padding";
}

}  // namespace
