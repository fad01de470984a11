// The nine records written as the project file writes them (one section
// each, by the packing walker with their descriptors and size tables) and
// read back through psetReadProjectSettings with the walker's reader.
#include <string>

#include "lumacore/packing.h"
#include "settings_test_support.hpp"

namespace {

using namespace settings_test;

// Adapts ReadStruct to the reader signature that psetReadProjectSettings calls. The memory stream
// arrives as the context pointer. The section's tag, type descriptors and size table choose and
// shape the record being filled.
int32_t readSection(void *stream, const SettingsSection *section, void *record) {
  return ReadStruct(static_cast<Handle>(stream), section->tag, section->types, section->sizes, record);
}

// Writes the sections from index `first` on into a memory stream: its text.
Handle writeSections(Handle block, int32_t first = 0) {
  // The memory stream writes into text. The text is returned only after the stream is closed.
  Handle text = NewHandle(0);
  const ProjBufSpec spec{kProjBufMemory, 0, kProjBufWrite, 0, text};
  Handle stream = CreateProjBufHand(&spec);
  EXPECT_NE(stream, nullptr);
  // Passing first skips earlier sections. For each index, psetGetSettingsSection supplies the tag,
  // descriptors, names, sizes and recordOffset, which is where that record sits in the block's
  // data.
  for (int32_t index = first; index < kSettingsSectionCount; ++index) {
    SettingsSection section{};
    EXPECT_TRUE(psetGetSettingsSection(index, &section));
    EXPECT_EQ(WriteStruct(stream, section.tag, section.types, section.names, section.sizes,
                          *block + section.recordOffset),
              noErr);
  }
  EXPECT_EQ(CloseProjBufHand(stream), noErr);
  return text;
}

// Reads text back through a read-mode stream. The stream is closed whatever
// psetReadProjectSettings returns, and its status is passed on.
int32_t readSections(Handle text, Handle block) {
  const ProjBufSpec spec{kProjBufMemory, 0, kProjBufRead, 0, text};
  Handle stream = CreateProjBufHand(&spec);
  EXPECT_NE(stream, nullptr);
  const int32_t result = psetReadProjectSettings(block, readSection, stream);
  CloseProjBufHand(stream);
  return result;
}

TEST_F(SettingsTest, TheRecordsGoThroughTheProjectFilesText) {
  Handle block = newBlock();
  ASSERT_EQ(psetSetDefaultSettings(block), noErr);
  ProjectSettings &s = recordOf(block);
  s.video.width = 1920;
  // The values differ from the defaults so the round trip is visible. palette[255] covers the last
  // array entry with a negative value.
  s.video.palette[255] = -7;
  s.audio.dither = 1;
  s.capture.capaud = 0;
  s.captureinfo = {1, code("dvsd"), 24, 0x00280021, 2, 90};
  ASSERT_EQ(psetSetPrivateBlock(block, kSettingsCompilerPrefs, pointerBlock("compiler's")), noErr);
  ASSERT_EQ(psetSetPrivateBlock(block, kSettingsCapturePrefs, pointerBlock("capture's")), noErr);
  Handle text = writeSections(block);
  const std::string written(*text, static_cast<size_t>(GetHandleSize(text)));
  // rfind at position 0 is a starts-with test: the text must open with the PTYP header, CRLF, then
  // the filetype field.
  EXPECT_EQ(written.rfind("[PTYP]\r\nfiletype=", 0), 0u) << written.substr(0, 40);
  EXPECT_NE(written.find("[PCPI]\r\n"), std::string::npos);

  Handle back = newBlock();
  ASSERT_EQ(readSections(text, back), 0);
  const ProjectSettings &r = recordOf(back);
  EXPECT_EQ(r.general.filetype, code("AVIV"));
  EXPECT_EQ(r.general.scale, 2997);
  EXPECT_EQ(r.general.openwhendone, 1);
  EXPECT_EQ(r.video.width, 1920);
  EXPECT_EQ(r.video.palette[255], -7);
  EXPECT_EQ(r.audio.dither, 1);
  EXPECT_EQ(r.audio.previewminfilters, 1);
  EXPECT_EQ(r.capture.capaud, 0);
  EXPECT_EQ(r.capture.caplim, 600);
  EXPECT_EQ(r.captureinfo.capvidsubtype, code("dvsd"));
  EXPECT_EQ(r.captureinfo.capquality, 90);
  EXPECT_EQ(textOf(psetGetPrivateBlock(back, kSettingsCompilerPrefs)), "compiler's");
  EXPECT_EQ(textOf(psetGetPrivateBlock(back, kSettingsCapturePrefs)), "capture's");
  EXPECT_EQ(psetGetPrivateBlock(back, kSettingsPlayModPrefs), nullptr);
  // Packing both blocks into flat images and comparing the bytes checks every field, beyond the
  // spot checks above.
  uint8_t writtenImage[kSettingsImageBytes], readImage[kSettingsImageBytes];
  ASSERT_EQ(psetPackSettingsImage(block, writtenImage), noErr);
  ASSERT_EQ(psetPackSettingsImage(back, readImage), noErr);
  EXPECT_EQ(std::memcmp(writtenImage, readImage, sizeof writtenImage), 0) << "every field came back";

  // A project written before the capture information existed.
  DisposeHandle(text);
  text = writeSections(block);
  const std::string whole(*text, static_cast<size_t>(GetHandleSize(text)));
  // Cutting the text at the PCPI header keeps every other section. The read still returns 0,
  // captureinfo gets its not-known placeholders, and capaud 0 shows that PCAP was read.
  const size_t info = whole.find("[PCPI]");
  ASSERT_EQ(SetHandleSize(text, static_cast<int32_t>(info)), noErr);
  ASSERT_EQ(readSections(text, back), 0);
  EXPECT_EQ(recordOf(back).captureinfo.capvidsubtype, code("XxXx"));
  EXPECT_EQ(recordOf(back).capture.capaud, 0) << "the capture settings themselves were read";
  DisposeHandle(text);
  psetDisposeProjectSettings(back);
  psetDisposeProjectSettings(block);
}

}  // namespace
