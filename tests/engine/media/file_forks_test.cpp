/*
 * Checks how the media file table shares and closes forks. OpenScxFile and OpenScxRFile hand back
 * one reference per file and count its users, and ReleaseFile drops a user. CloseUp closes or
 * quiets forks that have no users once they have been idle past its tick limit. Each open data
 * fork takes one from the open-file budget global, and each close returns it. The last FileCancel
 * removes a registration, and a second fixture swaps in importer seams.
 */
#include <unistd.h>

#include "media_test_support.hpp"
#include "platform/system_info.hpp"

namespace {

using namespace mediatest;
using luma::media::ForkState;
using FileForksTest = MediaTableTest;

// Seeks to the start first, since the reference may be shared and left anywhere; count goes in as
// the buffer's room less one and comes back as the bytes read, so the string holds just those.
std::string readAll(int32_t ref) {
  char buffer[64] = {};
  int32_t count = sizeof buffer - 1;
  SetFPos(ref, fsFromStart, 0);
  FSRead(ref, &count, buffer);
  return std::string(buffer, count);
}

TEST_F(FileForksTest, DataForkIsSharedReleasedClosedWhenIdleAndReopenedOnDemand) {
  const int16_t id = add(makeFile("clip.avi", "abc"));
  const int32_t ref = OpenScxFile(id, 0);
  ASSERT_GE(ref, 0);
  EXPECT_EQ(OpenScxFile(id, 0), ref);
  // Unary plus turns a character-sized field into an int, so a failure prints a number.
  EXPECT_EQ(+record(id).dataUsers, 2);
  EXPECT_EQ(TranslateSCXFileToFileID(ref), id);
  ReleaseFile(id);
  EXPECT_EQ(CloseUp(0), 0);  // still one user
  ReleaseFile(id);
  ReleaseFile(id);  // no users left: nothing changes
  EXPECT_EQ(+record(id).dataUsers, 0);
  EXPECT_EQ(static_cast<ForkState>(record(id).dataState), ForkState::open);

  EXPECT_EQ(CloseUp(120), 0);  // idle for less than two seconds
  // 121 ticks puts the idle time one past the 120-tick limit, so the next CloseUp closes the fork.
  platform::advanceTick60(121);
  EXPECT_EQ(CloseUp(120), 1);
  EXPECT_EQ(static_cast<ForkState>(record(id).dataState), ForkState::closed);
  // A closed fork's old reference maps to no file.
  EXPECT_EQ(TranslateSCXFileToFileID(ref), 0);

  const int32_t again = OpenScxFile(id, 0);
  ASSERT_GE(again, 0);
  EXPECT_EQ(readAll(again), "abc");
  ReleaseFile(id);
  EXPECT_EQ(CloseUp(0), 1);
  EXPECT_EQ(luma::media::fileTable()->allClosed, 1);
  EXPECT_EQ(CloseUp(0), 0);  // nothing was released since
}

TEST_F(FileForksTest, SmallBudgetClosesIdleForksBeforeAnOpen) {
  SetAGlobal(kSlotOpenFileBudget, 3);
  const int16_t a = add(makeFile("a.avi")), b = add(makeFile("b.avi")), c = add(makeFile("c.avi"));
  ASSERT_GE(OpenScxFile(a, 0), 0);
  ASSERT_GE(OpenScxFile(b, 0), 0);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 1);
  ReleaseFile(a);
  ReleaseFile(b);

  // With the budget at 1, this open first closes both idle forks (1 + 2 = 3) and then takes one
  // for c, leaving 2.
  ASSERT_GE(OpenScxFile(c, 0), 0);
  EXPECT_EQ(static_cast<ForkState>(record(a).dataState), ForkState::closed);
  EXPECT_EQ(static_cast<ForkState>(record(b).dataState), ForkState::closed);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 2);

  ASSERT_GE(OpenScxFile(a, 1), 0);  // reopened on demand
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 1);
  ReleaseFile(a);
  ReleaseFile(c);
  CloseUp(0);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 3);
}

TEST_F(FileForksTest, ResourceForkOfAModuleBecomesTheCurrentResourceFile) {
  const int16_t id = add(LUMACORE_LIBRARY, LUMA_FOURCC('S', 'P', 'F', 'X'));
  const int32_t module = OpenScxRFile(id, -1);
  ASSERT_GT(module, 0);
  // Opening a module's resource fork makes it the current resource file; a second open shares it.
  EXPECT_EQ(CurResFile(), module);
  EXPECT_EQ(OpenScxRFile(id, -1), module);
  ReleaseRFile(id);
  ReleaseRFile(id);
  EXPECT_EQ(CloseUp(0), 1);
  EXPECT_EQ(+record(id).resRef, -1);
}

TEST_F(FileForksTest, LastCancelClosesAndRemovesAndDeletesWhenAsked) {
  const std::string path = makeFile("render.tmp");
  const int16_t id = add(path);
  FileSubscribe(id);
  FileSubscribe(id);
  ASSERT_GE(OpenScxFile(id, 0), 0);
  SetFileDelete(id, 1);
  const intptr_t budget = GetAGlobal(kSlotOpenFileBudget);
  FileCancel(id);
  EXPECT_NE(FindFile(id), nullptr);
  FileCancel(id);
  EXPECT_EQ(FindFile(id), nullptr);
  // The last cancel closed the open fork, giving its budget slot back, and deleted the file on
  // disk as SetFileDelete asked.
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), budget + 1);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

namespace {

// An importer that opens, quiets and closes its files itself, counting calls.
struct ImporterCalls {
  int opens = 0, quiets = 0, closes = 0;
};
// The seams are lambdas with no captures, so they count through this global, which SetUp resets
// before each test.
ImporterCalls gImporter;

class ImporterForksTest : public MediaTableTest {
 protected:
  void SetUp() override {
    MediaTableTest::SetUp();
    gImporter = {};
    luma::media::MediaSeams seams;
    // The comma operator counts the call and then yields 77, the reference the tests expect back.
    seams.importerOpen = [](int16_t) -> int32_t { return ++gImporter.opens, 77; };
    seams.importerQuiet = [](int16_t) { ++gImporter.quiets; };
    seams.importerClose = [](int16_t) { ++gImporter.closes; };
    luma::media::setMediaSeams(seams);
  }
};

TEST_F(ImporterForksTest, ImporterOwnedForkIsQuietedNotClosedAndCountsInTheBudget) {
  const int16_t id = add("/media/owned.mov");
  record(id).importerOpens = 1;
  const intptr_t budget = GetAGlobal(kSlotOpenFileBudget);
  EXPECT_EQ(OpenScxFile(id, 0), 77);
  EXPECT_EQ(OpenScxFile(id, 0), 77);  // shared, not opened again
  EXPECT_EQ(gImporter.opens, 1);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), budget - 1);
  ReleaseFile(id);
  ReleaseFile(id);
  // With no users left, CloseUp quiets the importer's fork instead of closing it, yet still
  // returns its slot to the budget.
  EXPECT_EQ(CloseUp(0), 1);
  EXPECT_EQ(gImporter.quiets, 1);
  EXPECT_EQ(static_cast<ForkState>(record(id).dataState), ForkState::quiet);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), budget);

  EXPECT_EQ(OpenScxFile(id, 0), 77);  // resumed by the importer
  FileSubscribe(id);
  FileCancel(id);
  // The last cancel closes through the importer, and the budget ends where it began.
  EXPECT_EQ(gImporter.closes, 1);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), budget);
  EXPECT_EQ(FindFile(id), nullptr);
}

}  // namespace
