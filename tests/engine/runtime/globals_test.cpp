/*
 * Exercises a table of pointer-sized global slots that GetAGlobal and SetAGlobal read and write.
 * The fixture starts the memory manager and then SetupGlobals before every test, which clears the
 * stored values. Some slots are computed at each read and ignore writes. FSSpec slots own a
 * private copy and create their folder when read, and the scratch folder falls back to defaults.
 * Lookup tables are reached through slots holding their addresses, and folder tests work in a
 * temporary tree that is removed afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/runtime/lookup_tables.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"
#include "platform/dialogs.hpp"
#include "platform/system_info.hpp"

namespace fs = std::filesystem;

namespace {

class GlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
  }
};

// Zero-filled record; strncpy copies at most size - 1 bytes, so the name always ends in a zero
// byte.
FSSpec specOf(const std::string &path) {
  FSSpec spec{};
  std::strncpy(spec.name, path.c_str(), sizeof(spec.name) - 1);
  return spec;
}

struct TempTree {
  // Named after the process id and removed with all its contents when the tree goes out of scope.
  fs::path root = fs::temp_directory_path() / ("scendra-globals-" + std::to_string(getpid()));
  TempTree() { fs::create_directories(root); }
  ~TempTree() { fs::remove_all(root); }
};

}  // namespace

// Slots 0 to 425 exist. Index 426 and negative indexes read 0, and a store there answers 0 and
// changes nothing, as slot 425 still holding 7 shows.
TEST_F(GlobalsTest, OutOfRangeSlotsReadZeroAndStoreNothing) {
  SetAGlobal(425, 7);
  EXPECT_EQ(GetAGlobal(426), 0);
  EXPECT_EQ(GetAGlobal(-1), 0);
  EXPECT_EQ(GetAGlobal(INT32_MIN), 0);
  EXPECT_EQ(SetAGlobal(426, 99), 0);
  EXPECT_EQ(SetAGlobal(-1, 99), 0);
  EXPECT_EQ(GetAGlobal(425), 7);
  EXPECT_EQ(GetAGlobal(0), 0);
}

TEST_F(GlobalsTest, SetReturnsThePreviousValueAndSetupClears) {
  EXPECT_EQ(SetAGlobal(kSlotWorkerBusy, 1), 0);
  EXPECT_EQ(SetAGlobal(kSlotWorkerBusy, 1), 1);
  // Needs more than 32 bits, so a slot that kept only 32 bits would fail the next check.
  const intptr_t wide = static_cast<intptr_t>(0x123456789abcLL);
  SetAGlobal(kSlotMainFrame, wide);
  EXPECT_EQ(GetAGlobal(kSlotMainFrame), wide);  // pointer-sized, not truncated
  SetupGlobals();
  EXPECT_EQ(GetAGlobal(kSlotWorkerBusy), 0);
  EXPECT_EQ(GetAGlobal(kSlotMainFrame), 0);
}

TEST_F(GlobalsTest, ComputedSlotsIgnoreWrites) {
  // The tick slot is computed at each read: the write answers 0, and the value read lies within 60
  // ticks after ScGetTick60.
  EXPECT_EQ(SetAGlobal(kSlotTicks, 5), 0);
  const auto before = static_cast<uint32_t>(ScGetTick60());
  const auto read = static_cast<uint32_t>(GetAGlobal(kSlotTicks));
  EXPECT_GE(read, before);
  EXPECT_LE(read - before, 60u);

  // Milliseconds become 60ths of a second as ms * 3 / 50, so 500 ms gives 30.
  platform::setDoubleClickTimeMs(500);
  EXPECT_EQ(SetAGlobal(kSlotDoubleClickTicks, 1), 0);
  EXPECT_EQ(GetAGlobal(kSlotDoubleClickTicks), 30);
  // 0x7fffffff * 3 overflows 32 bits, so the product must be formed in 64 bits before the division
  // by 50.
  platform::setDoubleClickTimeMs(0x7fffffff);  // needs 64-bit arithmetic
  EXPECT_EQ(GetAGlobal(kSlotDoubleClickTicks), intptr_t{0x7fffffff} * 3 / 50);
  platform::setDoubleClickTimeMs(500);
}

TEST_F(GlobalsTest, SetGlobalSpecKeepsAPrivateCopy) {
  FSSpec spec = specOf("/some/folder");
  setGlobalSpec(&spec, kSlotScratchFolder);
  // The slot holds the address of a copy, not of the caller's record, and that address stays below
  // 2^32.
  const auto *stored = reinterpret_cast<const FSSpec *>(GetAGlobal(kSlotScratchFolder));
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, &spec);
  EXPECT_STREQ(stored->name, "/some/folder");
  EXPECT_LE(reinterpret_cast<uintptr_t>(stored), UINT32_MAX);

  // kGlobalSpecDefault leaves -1 in the slot, and nullptr leaves 0.
  setGlobalSpec(kGlobalSpecDefault, kSlotScratchFolder);  // frees the copy
  EXPECT_EQ(GetAGlobal(kSlotScratchFolder), -1);
  setGlobalSpec(nullptr, kSlotScratchFolder);
  EXPECT_EQ(GetAGlobal(kSlotScratchFolder), 0);
  setGlobalSpec(&spec, 426);  // out of range: nothing stored, nothing leaked
}

TEST_F(GlobalsTest, GetGlobalSpecCreatesTheFolderItHolds) {
  TempTree tree;
  const std::string folder = (tree.root / "a" / "b").string();
  FSSpec spec = specOf(folder);
  setGlobalSpec(&spec, kSlotScratchFolder);
  FSSpec out;
  // The 0x55 fill shows that vRefNum is written as 0 rather than left alone.
  std::memset(&out, 0x55, sizeof(out));
  EXPECT_EQ(getGlobalSpec(&out, kSlotScratchFolder), 1);
  EXPECT_STREQ(out.name, folder.c_str());
  EXPECT_EQ(out.vRefNum, 0);
  EXPECT_TRUE(fs::is_directory(folder));
  setGlobalSpec(nullptr, kSlotScratchFolder);
}

TEST_F(GlobalsTest, GetGlobalSpecResetsAFolderThatCannotBeMade) {
  // A folder below a regular file cannot be made. The call answers 0, empties the name and clears
  // the slot. It also shows exactly one alert, whose text comes from the engine's resource file.
  TempTree tree;
  std::ofstream(tree.root / "file") << "x";  // a file where a folder should be
  FSSpec spec = specOf((tree.root / "file" / "scratch").string());
  setGlobalSpec(&spec, kSlotScratchFolder);
  platform::ScriptedDialogs dialogs;
  platform::ScopedDialogs scope(dialogs);
  const int32_t engine = InitResMgr(LUMACORE_LIBRARY);  // the alert's text
  ASSERT_NE(engine, -1);

  FSSpec out;
  EXPECT_EQ(getGlobalSpec(&out, kSlotScratchFolder), 0);
  CloseResFile(engine);
  EXPECT_EQ(GetAGlobal(kSlotScratchFolder), 0);
  EXPECT_EQ(out.name[0], '\0');
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].text, "Could not create a scratch folder, resetting to default.\r");
}

TEST_F(GlobalsTest, ScratchFolderDefaults) {
  TempTree tree;
  setenv("XDG_DOCUMENTS_DIR", (tree.root / "docs").c_str(), 1);
  // -1 selects the default, the documents folder plus "Korrim/Scendra/", which is created and
  // answered with 0. A slot of 0 takes the program folder's record instead and answers 1.
  SetAGlobal(kSlotScratchFolder, -1);
  FSSpec out;
  EXPECT_EQ(getGlobalSpec(&out, kSlotScratchFolder), 0);
  const std::string expected = (tree.root / "docs" / "Korrim" / "Scendra").string() + "/";
  EXPECT_STREQ(out.name, expected.c_str());
  EXPECT_TRUE(fs::is_directory(expected));
  unsetenv("XDG_DOCUMENTS_DIR");

  FSSpec program = specOf("/opt/scendra");
  SetAGlobal(kSlotProgramFolder, reinterpret_cast<intptr_t>(&program));
  SetAGlobal(kSlotScratchFolder, 0);
  EXPECT_EQ(getGlobalSpec(&out, kSlotScratchFolder), 1);
  EXPECT_STREQ(out.name, "/opt/scendra");
  SetAGlobal(kSlotProgramFolder, 0);

  SetAGlobal(kSlotDocumentsFolder, 0);  // other slots have no default
  EXPECT_EQ(getGlobalSpec(&out, kSlotDocumentsFolder), 0);
}

TEST_F(GlobalsTest, LookupTablesHoldTheirWeights) {
  ASSERT_TRUE(luma::buildLookupTables());
  const auto *luma = reinterpret_cast<const luma::LumaTables *>(GetAGlobal(kSlotLumaTables));
  const auto *chroma = reinterpret_cast<const luma::ChromaTables *>(GetAGlobal(kSlotChromaTables));
  const auto *products = reinterpret_cast<const uint8_t *>(GetAGlobal(kSlotProductTable));
  ASSERT_TRUE(luma && chroma && products);
  // Luma weights for 255 are 76, 149 and 29. Chroma weights are coefficient × value / 1000
  // truncated toward zero, so -147 × 255 gives -37. products[256 × a + b] is a × b / 256 rounded
  // down, so 255 × 255 gives 254.
  struct Row {
    const char *what;
    int got, want;
  } rows[] = {
      {"red 255", luma->red[255], 76},          {"green 255", luma->green[255], 149},
      {"blue 255", luma->blue[255], 29},        {"blue 8", luma->blue[8], 0},
      {"-147 x 255 toward zero", chroma->weight[0][255], -37},
      {"-100 x 9 toward zero", chroma->weight[5][9], 0},
      {"615 x 255", chroma->weight[3][255], 156},
      {"255 x 255 / 256", products[256 * 255 + 255], 254},
      {"128 x 2 / 256", products[256 * 128 + 2], 1},
      {"1 x 255 / 256", products[256 * 1 + 255], 0},
  };
  for (const Row &row : rows) EXPECT_EQ(row.got, row.want) << row.what;
  luma::freeLookupTables();
  // Freeing the tables sets the product slot back to 0.
  EXPECT_EQ(GetAGlobal(kSlotProductTable), 0);
}
