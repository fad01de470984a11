/*
 * Tests the plug-in match table. The fixture swaps in a pluginMatchName seam that answers from the
 * names() map. plugin() registers a file, records its name and calls AddToMatchTable. nameOf reads
 * a name back through MatchFileID and checks the length it returns. The tests cover how names are
 * normalised, lookup that ignores case, unknown fileIDs, and which plug-in wins when two share a
 * normalised name.
 */
#include <cstring>
#include <map>

#include "media_test_support.hpp"

namespace {

using namespace mediatest;

// Property-list names of the test's plug-in files, by fileID.
std::map<int16_t, std::string> &names() {
  static std::map<int16_t, std::string> table;
  return table;
}

class MatchTableTest : public MediaTableTest {
 protected:
  void SetUp() override {
    MediaTableTest::SetUp();
    names().clear();
    luma::media::MediaSeams seams;
    seams.pluginMatchName = [](int16_t fileID, char out[32]) {
      const auto found = names().find(fileID);
      if (found == names().end()) return false;
      // Copies at most 31 bytes; the seam reports true only for fileIDs the test registered.
      std::strncpy(out, found->second.c_str(), 31);
      return true;
    };
    luma::media::setMediaSeams(seams);
  }
  void TearDown() override {
    // As it is used here, SetAGlobal gives back the slot's old handle, which is disposed of after
    // the slot is set to 0.
    DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotPluginMatchTable, 0)));
    MediaTableTest::TearDown();
  }

  int16_t plugin(const std::string &path, const std::string &name, FourCC type = LUMA_FOURCC('S', 'P', 'F', 'X')) {
    const int16_t id = add(path, type);
    names()[id] = name;
    AddToMatchTable(id, nullptr);
    return id;
  }

  static std::string nameOf(int16_t fileID) {
    char out[32] = "untouched";
    const int16_t length = MatchFileID(fileID, out);
    // The length counts the terminator, and is 0 for an empty name. Starting from "untouched"
    // shows whether MatchFileID wrote the buffer.
    EXPECT_EQ(length, out[0] == '\0' ? 0 : static_cast<int16_t>(std::strlen(out) + 1));
    return out;
  }
};

TEST_F(MatchTableTest, NamesAreNormalisedAndFoundWithoutCase) {
  const int16_t own = plugin("/plug-ins/cross.scx", "KORMSC Cross Dissolve");
  const int16_t other = plugin("/plug-ins/blur.lxx", "KORM Blur", 0x65464B54);
  const int16_t plain = plugin("/plug-ins/wipe.scx", "Wipe");
  // A "KORMSC" prefix becomes "KORM", while the file of the other type gets "KORMLX". MatchName
  // ignores case, and a name no plug-in has gives 0.
  EXPECT_EQ(nameOf(own), "KORM Cross Dissolve");
  EXPECT_EQ(nameOf(other), "KORMLX Blur");
  EXPECT_EQ(MatchName("korm cross dissolve"), own);
  EXPECT_EQ(MatchName("Wipe"), plain);
  EXPECT_EQ(MatchName("Iris"), 0);
}

TEST_F(MatchTableTest, UnknownFileReportsNothingFoundAndAnEmptyName) {
  plugin("/plug-ins/a.scx", "A");
  plugin("/plug-ins/b.scx", "B");
  EXPECT_EQ(nameOf(99), "");
}

// The own plug-in's name normalises to the first one's, and it takes the name over: the first
// plug-in keeps no name. A later plug-in with the same name is not entered, and the table's handle
// is 34 bytes after all three additions.
TEST_F(MatchTableTest, SharedNamePrefersTheProgramsOwnPlugin) {
  const int16_t first = plugin("/plug-ins/third.scx", "KORM Glow");
  const int16_t own = plugin("/plug-ins/own.scx", "KORMSC Glow");  // also "KORM Glow"
  EXPECT_EQ(MatchName("KORM Glow"), own);
  EXPECT_EQ(nameOf(first), "");
  const int16_t later = plugin("/plug-ins/later.scx", "KORM Glow");
  EXPECT_EQ(MatchName("KORM Glow"), own);  // the own plug-in is kept
  EXPECT_EQ(nameOf(later), "");
  const auto table = reinterpret_cast<Handle>(GetAGlobal(kSlotPluginMatchTable));
  EXPECT_EQ(GetHandleSize(table), 34);
}

}  // namespace
