// Filter lists as the project file holds them, read from text: blocks of
// compositing-product filters by their format, the entries of plug-ins that
// were not loaded, and hexadecimal parameters.
#include <climits>
#include <string>

#include "lumacore/parameter_specs.h"
#include "lumacore/video_filters.h"
#include "platform/dialogs.hpp"
#include "project_test_support.hpp"

namespace {

using project_test::ProjectFile;

constexpr FourCC kVideoFilters = LUMA_FOURCC('V', 'F', 'L', 'T');
const std::string kFlags =
    "[FSTA]\r\ncollapsed=1\r\nshy=0\r\nanimate=1\r\nunflatdata=0\r\nsequencedata=\r\nflags=7\r\nr3=0\r\nr4=0\r\n";

// A compositing-product block's header as text: magic, type, version,
// size, module, flattened, parameter count and 127 offsets.
std::string blockHeader(int32_t size, int32_t params) {
  std::string text = "m1=" + std::to_string(static_cast<int32_t>(kLXSpecMagic)) + "\r\nm2=" +
                     std::to_string(static_cast<int32_t>(kLXSpecType)) + "\r\nver=1\r\nsize=" + std::to_string(size) +
                     "\r\nfID=9\r\nflat=1\r\nnParams=" + std::to_string(params) + "\r\noffsets=";
  for (int i = 0; i < kLXMaxParams; ++i) text += i ? ",-1" : "-1";
  return text + "\r\n";
}

class ProjectSpecs : public ProjectFile {
 protected:
  void TearDown() override {
    if (list_) {
      for (int32_t i = 0; i < GetHandleSize(list_) / static_cast<int32_t>(sizeof(FilterEntry)); ++i) {
        DisposeCompSpec(luma::loadField32<Handle>(*list_ + i * sizeof(FilterEntry), offsetof(FilterEntry, compSpec)));
        DisposeSingleSpec(
            luma::loadField32<Handle>(*list_ + i * sizeof(FilterEntry), offsetof(FilterEntry, singleSpec)));
      }
      DisposeHandle(list_);
    }
    ProjectFile::TearDown();
  }
  const FilterEntry &entry(int32_t i) const { return reinterpret_cast<const FilterEntry *>(*list_)[i]; }
  int32_t entries() const { return list_ ? GetHandleSize(list_) / static_cast<int32_t>(sizeof(FilterEntry)) : 0; }

  Handle list_ = nullptr;
  platform::ScriptedDialogs dialogs_;
  platform::ScopedDialogs installed_{dialogs_};
};

// A block is made at the size its format states and read within it: a
// format that describes more than that is refused at the data, and a sound
// one gives a block that takes the module's new number.
TEST_F(ProjectSpecs, CompositingBlocksStayInsideTheSizeTheirFormatStates) {
  const int16_t module = addFile("effect.lxx");
  const std::string sound = "[VFID]\r\nfileID=1\r\n" + kFlags + "[LXSK]\r\nparamFormat=K1;536;0;\r\n[LXSD]\r\n" +
                            blockHeader(536, 0);
  ASSERT_EQ(LoadSpecs(reading(sound), idMap({{1, module}}), &list_, kVideoFilters), noErr);
  ASSERT_EQ(entries(), 1);
  EXPECT_EQ(int{entry(0).collapsed}, 1);
  EXPECT_EQ(int32_t{entry(0).flags}, 7);
  const Handle block = luma::loadField32<Handle>(&entry(0), offsetof(FilterEntry, singleSpec));
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(GetHandleSize(block), 536);
  EXPECT_EQ(+reinterpret_cast<const LXSpecHeader *>(*block)->fID, module);

  // Two parameters of 200 bytes do not fit a block of 600.
  std::string overrun = "[VFID]\r\nfileID=1\r\n" + kFlags + "[LXSK]\r\nparamFormat=K1;600;2;I200;I200;\r\n[LXSD]\r\n" +
                        blockHeader(600, 2);
  for (int i = 0; i < 60; ++i) overrun += "0\r\n";
  Handle none = nullptr;
  EXPECT_EQ(LoadSpecs(reading(overrun), idMap({{1, module}}), &none, kVideoFilters), kPackShortSection);
  EXPECT_EQ(failedSection().first, "LXSD");
  EXPECT_EQ(none, nullptr);
  // A format that is no format, and one that asks for more than the data
  // could hold.
  for (const char *format : {"K1;536;", "Q1;536;0;", "K1;999999999;0;", "K1;-5;0;"}) {
    SCOPED_TRACE(format);
    const std::string text =
        "[VFID]\r\nfileID=1\r\n" + kFlags + "[LXSK]\r\nparamFormat=" + format + "\r\n[LXSD]\r\n" + blockHeader(536, 0);
    EXPECT_EQ(LoadSpecs(reading(text), idMap({{1, module}}), &none, kVideoFilters), kPackShortSection);
    EXPECT_EQ(failedSection().first, "LXSK");
    EXPECT_EQ(none, nullptr);
  }
}

// The entry of a plug-in that was not loaded is passed over whole, and the
// entry after it is read; without "FSTA" an entry is animated.
TEST_F(ProjectSpecs, EntriesOfPluginsNotLoadedArePassedOver) {
  const int16_t module = addFile("blur.scx");
  const std::string text = "[VFID]\r\nfileID=5\r\n" + kFlags + "[VFNS]\r\nnSpecs=1\r\n[VFLT]\r\n4,00000000\r\n" +
                           "[VFID]\r\nfileID=1\r\n[VFNS]\r\nnSpecs=0\r\n[VFLT]\r\n\r\n";
  ASSERT_EQ(LoadSpecs(reading(text), idMap({{1, module}}), &list_, kVideoFilters), noErr);
  ASSERT_EQ(entries(), 1);
  EXPECT_EQ(int16_t{entry(0).fileID}, module);
  EXPECT_EQ(int{entry(0).animate}, 1);
  EXPECT_EQ(luma::loadField32<Handle>(&entry(0), offsetof(FilterEntry, compSpec)), nullptr);
}

// Hexadecimal parameters of a module that describes none are the project
// window's to read; another reader tells the user and passes them over.
// Keyframe counts are bounded, INT_MIN included.
TEST_F(ProjectSpecs, HexadecimalParametersAndKeyframeCounts) {
  const int16_t module = addFile("blur.scx");
  const std::string text = "[VFID]\r\nfileID=1\r\n[VFNS]\r\nnSpecs=1\r\n[VFLT]\r\n3,A1B2C3\r\n";
  Handle stream = reading(text);
  ASSERT_EQ(LoadSpecs(stream, idMap({{1, module}}), &list_, kVideoFilters), noErr);
  ASSERT_EQ(entries(), 1);
  EXPECT_EQ(luma::loadField32<Handle>(&entry(0), offsetof(FilterEntry, compSpec)), nullptr);
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  EXPECT_NE(dialogs_.calls().front().text.find("cannot be read"), std::string::npos);

  stream = reading(text);
  SetProjBufOwner(stream, LUMA_FOURCC('P', 'W', 'I', 'N'));
  ASSERT_EQ(LoadSpecs(stream, idMap({{1, module}}), &list_, kVideoFilters), noErr);
  ASSERT_EQ(entries(), 2);
  const Handle bytes = luma::loadField32<Handle>(&entry(1), offsetof(FilterEntry, compSpec));
  EXPECT_EQ(persist_test::textOf(bytes), "\xA1\xB2\xC3");

  for (const char *count : {"-2147483648", "2147483648", "100001", "9"}) {
    SCOPED_TRACE(count);
    Handle none = nullptr;
    const std::string damaged = std::string("[VFID]\r\nfileID=1\r\n[VFNS]\r\nnSpecs=") + count + "\r\n[VFLT]\r\n\r\n";
    EXPECT_EQ(LoadSpecs(reading(damaged), idMap({{1, module}}), &none, kVideoFilters), kPackShortSection);
    EXPECT_EQ(failedSection().first, "VFNS");
    EXPECT_EQ(none, nullptr);
  }
}

}  // namespace
