/*
 * Checks what OpenScxFile does when a registered file is gone from its path. For a type flagged
 * kTypeRelinkable it asks a locate dialog, answered by ScriptedDialogs, and moves the registration
 * to the chosen path. If the dialog is cancelled, the file turns offline with its old info kept in
 * a handle. For other types it raises an alert and fails with -1. ChangeFSSpec also moves a
 * registration directly, and the open fork follows it.
 */
#include <filesystem>

#include "engine/media/file_relink.hpp"
#include "media_test_support.hpp"
#include "platform/dialogs.hpp"
#include "platform/windows.hpp"

namespace {

using namespace mediatest;
using luma::media::recordOf;

// A moved file can be located when its type is relinkable and a window is
// active; the locate dialog is answered by a script.
class FileRelinkTest : public MediaTableTest {
 protected:
  void SetUp() override {
    MediaTableTest::SetUp();
    // The window procedure answers 0 to every message; the window only has to exist and be active.
    platform::registerClass({"RelinkTestWindow", [](platform::WindowId, uint32_t, intptr_t, intptr_t) -> intptr_t {
                               return 0;
                             }});
    window_ = platform::createWindow({.className = "RelinkTestWindow", .visible = true});
    ASSERT_NE(window_, 0u);
    platform::activateWindow(window_);
    // A type table of one kMovie entry flagged relinkable; a test may replace it.
    setTypeTable(makeTypeTable({{kMovie, kMovie, kMovie, kTypeRelinkable}}));
  }
  void TearDown() override {
    // The window is destroyed before its class is unregistered.
    platform::destroyWindow(window_);
    platform::unregisterClass("RelinkTestWindow");
    MediaTableTest::TearDown();
  }

  // Registers a file and moves it away on disk; the new path.
  std::string addThenMove(int16_t &id, const std::string &name) {
    const std::string original = makeFile(name, "moved data");
    id = add(original);
    // Stays in folder_, so only the name changes: tape.avi becomes moved-tape.avi.
    const std::string moved = (folder_ / ("moved-" + name)).string();
    std::filesystem::rename(original, moved);
    return moved;
  }

  platform::ScriptedDialogs script_;
  // Members are built in order and destroyed in reverse, so scoped_ installs script_ after it
  // exists and removes it before it is gone.
  platform::ScopedDialogs scoped_{script_};

 private:
  platform::WindowId window_ = 0;
};

TEST_F(FileRelinkTest, MovedFileIsRelinkedThroughTheLocateDialog) {
  int16_t id = 0;
  const std::string moved = addThenMove(id, "tape.avi");
  script_.scriptFile(moved);

  const int32_t ref = OpenScxFile(id, 0);
  // An offline file answers 1, so at least 2 means a real fork was opened at the new path.
  ASSERT_GE(ref, 2);
  char path[kFSSpecPathBytes];
  GetFSSpecPath(id, path);
  EXPECT_EQ(std::string(path), moved);
  ASSERT_EQ(script_.fileCalls().size(), 1u);
  EXPECT_NE(script_.fileCalls()[0].title.find("Please locate"), std::string::npos);
  EXPECT_NE(script_.fileCalls()[0].title.find("tape.avi"), std::string::npos);
  // The dialog's type filter holds just the one kMovie from the table.
  EXPECT_EQ(script_.fileCalls()[0].types, std::vector<uint32_t>{kMovie});
  ReleaseFile(id);
}

TEST_F(FileRelinkTest, GivingUpMakesTheFileOffline) {
  int16_t id = 0;
  addThenMove(id, "lost.avi");
  // Set before the open so the copy kept for the offline file can be checked.
  record(id).info.video = TDB{300, 30, 1};
  script_.scriptFile(std::nullopt);

  EXPECT_EQ(OpenScxFile(id, 0), 1);  // an offline file counts as opened
  EXPECT_EQ(+record(id).offline, 1);
  EXPECT_EQ(GetFileTypeID(id), kOfflineFileType);
  EXPECT_EQ(GetFileContent(id), 0);
  ASSERT_NE(record(id).offlineInfo.get(), nullptr);
  // offlineInfo is a handle; one dereference reaches the stored OfflineInfo block.
  const auto *stored = reinterpret_cast<const luma::media::OfflineInfo *>(*record(id).offlineInfo.get());
  EXPECT_EQ(+stored->info.video.value, 300);
  EXPECT_EQ(+stored->fileType, kMovie);
  EXPECT_EQ(std::string(stored->folder), folder_.string());
  EXPECT_EQ(FindName(record(id).spec.name, 0, 0), nullptr);  // offline files are not found by name
}

TEST_F(FileRelinkTest, TypeThatCannotBeLocatedRaisesTheAlertAndFails) {
  setTypeTable(makeTypeTable({{kMovie, kMovie, kMovie, 0}}));
  int16_t id = 0;
  addThenMove(id, "fixed.avi");
  // Without the relinkable flag, no locate dialog is shown; one alert names the file, and the open
  // fails.
  EXPECT_EQ(OpenScxFile(id, 0), -1);
  ASSERT_EQ(script_.calls().size(), 1u);
  EXPECT_NE(script_.calls()[0].text.find("fixed.avi\" cannot be found"), std::string::npos);
  EXPECT_TRUE(script_.fileCalls().empty());
  EXPECT_EQ(+record(id).offline, 0);
}

TEST_F(FileRelinkTest, RegistrationMovesToAnotherFile) {
  const int16_t id = add(makeFile("first.avi", "one"));
  ASSERT_GE(OpenScxFile(id, 0), 0);
  // Marks the record offline by hand, so the move can be seen clearing both flags.
  record(id).offline = 1;
  record(id).hasOfflineInfo = 1;
  const FSSpec second = specOf(makeFile("second.avi", "two"));
  EXPECT_EQ(ChangeFSSpec(id, &second, 0), 0);
  EXPECT_EQ(std::string(record(id).spec.name), std::string(second.name));
  EXPECT_EQ(+record(id).offline, 0);
  EXPECT_EQ(+record(id).hasOfflineInfo, 0);
  // Zeroed so that the three bytes read form a terminated string for EXPECT_STREQ.
  char buffer[8] = {};
  int32_t count = 3;
  SetFPos(record(id).dataRef, fsFromStart, 0);
  ASSERT_EQ(FSRead(record(id).dataRef, &count, buffer), 0);
  EXPECT_STREQ(buffer, "two");  // the open fork followed the registration
  ReleaseFile(id);
}

}  // namespace
