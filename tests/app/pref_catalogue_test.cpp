/*
 * Tests the preferences file. Items are written back to back from offset 0, followed by a
 * directory of 14-byte entries and a 2-byte count. The tests check the defaults a first start
 * writes and sets in global slots, round trips of the frame placement and the start-up action, the
 * scratch-folder item's forms, and damaged files loading as defaults without large allocations.
 * They also check that project-settings records never take pointers from the file. CatalogueTest
 * calls GetPrefs directly on crafted bytes.
 */
#include "app/pref_catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/main_frame.hpp"
#include "app/startup.hpp"
#include "app_test_support.hpp"
#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"
#include "lumacore/time.h"
#include "platform/message_queue.hpp"
#include "platform/windows.hpp"
#include "pref_test_support.hpp"

using namespace scendra::testing;
namespace fs = std::filesystem;

namespace {

using scendra::testing::closeProgram;

// The array bound of 5 counts the terminator, so only four-letter literals compile.
constexpr FourCC code(const char (&c)[5]) { return LUMA_FOURCC(c[0], c[1], c[2], c[3]); }

std::string number(int32_t value) { return bytesOf(value); }

fs::path prefsPath(const ProgramTree &tree) {
  return tree.root() / "config" / "Korrim" / "Scendra" / "Scendra 6.5 Prefs";
}

// Slots hold handles as integers.
Handle slotHandle(int32_t slot) { return reinterpret_cast<Handle>(GetAGlobal(slot)); }

// GetPrefs in a process with fresh slots and no directory read yet.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { SetupGlobals(); }
  // SetAGlobal's result, the slot's old directory handle, is disposed, so GetPrefs reads the newly
  // written file instead of a directory already held. GetPrefs answers 1 when it loads.
  void load(const std::string &bytes) {
    DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotPrefDirectory, 0)));
    writeBytes(prefsPath(tree), bytes);
    ASSERT_EQ(scendra::GetPrefs(), 1);
  }
  ProgramTree tree;
};

// Every four-byte item with its default, in the order a first start writes them.
struct Default {
  const char *type;
  int32_t value;
};
// Kept apart from kNumbers because a first start writes these before the time bases, while
// kNumbers follow them.
constexpr Default kFirstNumbers[] = {{"Mina", 6}, {"Iwks", 1}, {"BCHC", 0}};
constexpr Default kNumbers[] = {
    {"Stil", 150}, {"TMPO", 120}, {"StLK", 0}, {"SCrZ", 0}, {"MIDF", 0}, {"CurD", 0},    {"Zoom", 0},
    {"ZMet", 0},   {"Loop", 0},   {"VDly", 1}, {"MaxW", 4000}, {"MaxH", 4000}, {"ColB", 0}, {"ClpC", 1},
    {"Lyrm", 1},   {"ASav", -5},  {"AFil", 30}, {"PVer", 5}, {"LyrB", 1},    {"TipS", 1},    {"BlkA", 0},
    {"SnlC", 0},   {"Strt", 3},   {"MinD", 1024}, {"SafL", 1}, {"LFad", 0}, {"PrvF", 0},    {"ScrB", 0},
    {"PreR", 1},   {"PstR", 1},   {"DaSW", 1}, {"MxPW", 1}, {"EoDW", 1}};

FourCC typeOf(const char *name) { return LUMA_FOURCC(name[0], name[1], name[2], name[3]); }

TEST(Preferences, AFirstStartWritesEveryDefaultAndEndsWithTheDirectory) {
  ProgramTree tree;
  ASSERT_EQ(scendra::StartUp(""), 0);
  EXPECT_TRUE(scendra::startupFacts().preferencesLoaded);
  const std::string bytes = readBytes(prefsPath(tree));
  const std::vector<PrefEntry> entries = prefsDirectory(bytes);

  struct Expected {
    FourCC type;
    int16_t number;
    std::string data;
  };
  std::vector<Expected> expected;
  std::string states;
  // The state item is two groups of four numbers, each followed by the two bytes 1 and 0.
  for (const int32_t v : {20, 12, 120, 90}) states += number(v);
  states += std::string("\1\0", 2);
  for (const int32_t v : {250, 10, 250, 400}) states += number(v);
  states += std::string("\1\0", 2);
  expected.push_back({code("SkPf"), 1001, states});
  for (const Default &d : kFirstNumbers) expected.push_back({typeOf(d.type), 1000, number(d.value)});
  const TDB video{0, 30, 1}, audio{0, 44100, 1};
  for (const char *type : {"PrfV", "CurV"}) expected.push_back({typeOf(type), 1000, bytesOf(video)});
  for (const char *type : {"PrfA", "CurA"}) expected.push_back({typeOf(type), 1000, bytesOf(audio)});
  for (const Default &d : kNumbers) expected.push_back({typeOf(d.type), 1000, number(d.value)});
  expected.push_back({code("DevN"), 1000, std::string(32, '\0')});
  expected.push_back({code("DevS"), 1000, number(-1)});
  // The title item is 1322 bytes, zero apart from three numbers at the start and two short strings
  // at 272 and 275.
  std::string title(1322, '\0');
  title.replace(0, 12, number(5) + number(-1) + number(-1));
  title.replace(272, 2, "Aa");
  title.replace(275, 6, "AaegZz");
  expected.push_back({code("TPrf"), 1000, title});

  // Written one after the other from the start of the file, then the
  // directory and its count end the file.
  ASSERT_EQ(entries.size(), expected.size());
  uint32_t offset = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].type, expected[i].type) << i;
    EXPECT_EQ(entries[i].number, expected[i].number) << i;
    EXPECT_EQ(entries[i].offset, offset) << i;
    EXPECT_EQ(bytes.substr(entries[i].offset, entries[i].length), expected[i].data) << i;
    offset += entries[i].length;
  }
  // With N items the file is the data length, plus 14 bytes per directory entry, plus a 2-byte
  // count.
  EXPECT_EQ(bytes.size(), offset + 14 * entries.size() + 2);

  // The slots hold the loaded defaults, such as Strt 3 and ASav -5.
  EXPECT_EQ(GetAGlobal(kSlotStartupAction), 3);
  EXPECT_EQ(GetAGlobal(kSlotPrefASav), -5);
  EXPECT_EQ(GetAGlobal(kSlotScratchFolder), -1);
  EXPECT_EQ(GetAGlobal(kSlotDeviceSettings), 0);
  EXPECT_EQ(GetCurrentTimeBase(1)->scale, 44100);
  EXPECT_EQ(scendra::undoLevels(), 15);

  // Saving at close adds items a first start did not write, and keeps Strt at 3.
  closeProgram();
  const std::string saved = readBytes(prefsPath(tree));
  EXPECT_EQ(prefsItem(saved, code("WNam"), 1000), number(-1));
  EXPECT_EQ(prefsItem(saved, code("HIDE"), 1000).size(), 44u);
  EXPECT_EQ(prefsItem(saved, code("LDeP"), 1000).substr(0, 1), "/");
  EXPECT_EQ(prefsItem(saved, code("Strt"), 1000), number(3));
}

TEST(Preferences, TheMainFramePlacementComesBack) {
  ProgramTree tree;
  ASSERT_EQ(scendra::StartUp(""), 0);
  // The bounds are saved when the program closes and applied to the frame on the next start.
  platform::setWindowBounds(scendra::mainFrame(), {30, 40, 830, 640});
  closeProgram();
  ASSERT_EQ(scendra::StartUp(""), 0);
  const platform::Rect bounds = platform::windowBounds(scendra::mainFrame());
  EXPECT_EQ(bounds.left, 30);
  EXPECT_EQ(bounds.bottom, 640);
  closeProgram();
}

// "LoadSettingsAtStartup" forces a new project for one start; the preference
// keeps the user's own choice for the next.
TEST(Preferences, LoadSettingsAtStartupStartsOneNewProject) {
  ProgramTree tree;
  // Strt is stored as 0, but the override flag makes this one start use 3. The flag is rewritten
  // to 0 with its comment and line endings kept. The saved Strt stays 0, so the next start uses 0.
  writeBytes(prefsPath(tree), prefsBytes({{code("Strt"), 1000, number(0)}}));
  tree.writeConfig("; the installer's switch\r\n[Override]\r\nLoadSettingsAtStartup=1\r\n");
  ASSERT_EQ(scendra::StartUp(""), 0);
  EXPECT_EQ(scendra::startupFacts().startupAction, 3);
  EXPECT_EQ(tree.readConfig(), "; the installer's switch\r\n[Override]\r\nLoadSettingsAtStartup=0\r\n");
  closeProgram();
  EXPECT_EQ(prefsItem(readBytes(prefsPath(tree)), code("Strt"), 1000), number(0));
  ASSERT_EQ(scendra::StartUp(""), 0);
  EXPECT_EQ(scendra::startupFacts().startupAction, 0);
  closeProgram();
}

TEST_F(CatalogueTest, TheScratchFolderItem) {
  // Path items are 260-byte fields; the unterminated one fills every byte with 'a'.
  std::string emptyPath(260, '\0'), path(260, '\0'), unterminated(260, 'a');
  path.replace(0, 8, "/scratch");
  struct Row {
    const char *what;
    std::string data;
    intptr_t slot;  // 1: an FSSpec of the path
  } rows[] = {
      {"4 bytes -1: the documents default", number(-1), -1},
      {"an empty path: the documents default too", emptyPath, -1},
      {"4 bytes 0: the program folder", number(0), 0},
      {"any other number is no address", number(0x12345678), -1},
      {"a path", path, 1},
  };
  for (const Row &row : rows) {
    load(prefsBytes({{code("WNam"), 1000, row.data}}));
    const intptr_t slot = GetAGlobal(kSlotScratchFolder);
    if (row.slot == 1) {
      ASSERT_NE(slot, 0) << row.what;
      EXPECT_STREQ(reinterpret_cast<const FSSpec *>(slot)->name, "/scratch") << row.what;
    } else {
      EXPECT_EQ(slot, row.slot) << row.what;
    }
  }
  // The path is cut to 259 characters plus a terminator. With no audio item, the audio slot stays
  // 0.
  load(prefsBytes({{code("VNam"), 1000, unterminated}}));
  const auto *video = reinterpret_cast<const FSSpec *>(GetAGlobal(kSlotVideoScratchFolder));
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(strnlen(video->name, sizeof video->name), 259u) << "a path is ended within its field";
  EXPECT_EQ(GetAGlobal(kSlotAudioScratchFolder), 0);
}

// Damaged and hostile files load as the defaults, and no length read from
// the file reaches an allocation unless the file holds that many bytes.
TEST_F(CatalogueTest, DamagedFilesLoadAsDefaultsWithoutLargeAllocations) {
  // A full-sized image, so the last row reaches the private-block pair that follows it.
  const std::string record(kSettingsImageBytes, '\0');
  struct Row {
    const char *what;
    std::string bytes;
  } rows[] = {
      {"negative count", prefsBytes(number(2), {{code("Strt"), 1000, 0, 4}}, -3)},
      {"entries past the start", prefsBytes(number(2), {{code("Strt"), 1000, 0, 4}}, 900)},
      {"item past the end", prefsBytes(number(2), {{code("Strt"), 1000, 1u << 30, 4}}, 1)},
      {"truncated", prefsBytes({{code("Strt"), 1000, number(2)}}).substr(3)},
      {"device settings of 2 GB", prefsBytes({{code("DevS"), 1000, number(INT32_MAX)}, {code("DevD"), 1000, "abcd"}})},
      {"a settings block of 2 GB",
       prefsBytes({{code("Pset"), 1000, record}, {code("Pset"), 1001, number(0x7FFFFFF0)}, {code("Pset"), 1002, "xy"}})},
  };
  // Static, so the captureless lambda can update it.
  static size_t largest = 0;
  luma::memory::setAllocFailPredicate(
      [](luma::memory::SystemAlloc, size_t bytes, void *) {
        largest = std::max(largest, bytes);
        return false;
      },
      nullptr);
  for (const Row &row : rows) {
    largest = 0;
    load(row.bytes);
    EXPECT_LT(largest, 1u << 20) << row.what;
    EXPECT_EQ(GetAGlobal(kSlotStartupAction), 3) << row.what;
    EXPECT_EQ(GetAGlobal(kSlotPrefMaxW), 4000) << row.what;
    EXPECT_EQ(GetAGlobal(kSlotDeviceSettings), 0) << row.what;
  }
  luma::memory::setAllocFailPredicate(nullptr, nullptr);
  // After the last row the settings image is still loaded, but its oversized private block is not.
  const Handle settings = slotHandle(kSlotProjectSettings);
  ASSERT_NE(settings, nullptr) << "the record itself is kept";
  EXPECT_EQ(psetGetPrivateBlock(settings, kSettingsCompilerPrefs), nullptr);
}

// The image's pointer fields (12, 61, 1307, 53, 1163) and the area of an
// export in progress (1343 ... 1395) are never read; the private blocks
// come from their item pairs, as pointer blocks.
TEST_F(CatalogueTest, SettingsRecordsNeverTakePointersFromTheFile) {
  const FourCC pset = code("Pset");
  std::string record(kSettingsImageBytes, '\0');
  record.replace(4, 4, "VIVA");
  // Six fields are poisoned, including 1375 inside the export area that runs from 1343 to 1395.
  for (const size_t field : {12, 61, 1307, 53, 1163, 1375}) record.replace(field, 4, number(0x1234567));
  record.replace(1423, 4, "name");  // the export's output file name is kept
  // The pair 1001 and 1002 gives a 5-byte block holding "hello". Of the later items, which state 3
  // with nothing following and 2 with three bytes following, none yields a block.
  load(prefsBytes({{pset, 1000, record},
                   {pset, 1001, number(5)},
                   {pset, 1002, "hello"},
                   {pset, 1003, number(3)},
                   {pset, 1005, number(2)},
                   {pset, 1006, "abc"}}));
  const Handle block = slotHandle(kSlotProjectSettings);
  ASSERT_NE(block, nullptr);
  // The handle is sized to the in-memory struct, not to the image read from the file.
  ASSERT_EQ(GetHandleSize(block), static_cast<int32_t>(sizeof(ProjectSettings)));
  const Ptr first = psetGetPrivateBlock(block, kSettingsCompilerPrefs);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(ScIsValidPtr(first)) << "private blocks are pointer blocks";
  EXPECT_EQ(std::string(first, GetPtrSize(first)), "hello");
  for (int32_t which = 1; which < kSettingsPrivateBlockCount; ++which)
    EXPECT_EQ(psetGetPrivateBlock(block, which), nullptr) << "block " << which;
  const auto *settings = reinterpret_cast<const ProjectSettings *>(*block);
  EXPECT_EQ(settings->general.filetype, code("AVIV"));  // "VIVA" in file order
  EXPECT_STREQ(settings->exportrun.output.name, "name");
  EXPECT_EQ(slotHandle(kSlotDefaultMovieExport), nullptr) << "no record is made when none is stored";

  // On saving, the pointer fields and the export area come back zeroed, while the file-type bytes
  // and the output name are kept. Item 1003 comes back as 0 rather than the stored 3.
  scendra::SavePrefs();
  const std::string saved = readBytes(prefsPath(tree));
  const std::string image = prefsItem(saved, pset, 1000);
  ASSERT_EQ(image.size(), size_t(kSettingsImageBytes));
  for (const size_t field : {12, 61, 1307, 53, 1163})
    EXPECT_EQ(image.substr(field, 4), std::string(4, '\0')) << "field " << field;
  EXPECT_EQ(image.substr(1343, 52), std::string(52, '\0'));
  EXPECT_EQ(image.substr(4, 4), "VIVA");
  EXPECT_EQ(image.substr(1423, 5), std::string("name\0", 5));
  EXPECT_EQ(prefsItem(saved, pset, 1001), number(5));
  EXPECT_EQ(prefsItem(saved, pset, 1002), "hello");
  EXPECT_EQ(prefsItem(saved, pset, 1003), number(0));
}

}  // namespace
