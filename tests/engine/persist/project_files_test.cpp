// Media files saved and loaded: finding moved files, the locate dialog and
// its choices for the files after, and files that stay missing and become
// offline.
#include <filesystem>
#include <fstream>
#include <string>

#include "lumacore/globals.h"
#include "platform/dialogs.hpp"
#include "platform/keyboard_state.hpp"
#include "project_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using clips_test::Media;
using project_test::ProjectFile;

constexpr FourCC kTestType = LUMA_FOURCC('T', 'E', 'S', 'T');
constexpr FourCC kKind = LUMA_FOURCC('P', 'R', 'O', 'J');

class ProjectFiles : public ProjectFile {
 protected:
  // A file of that name in a folder of the test's, made on disk.
  fs::path make(const std::string &relative) {
    const fs::path path = folder / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "media";
    return path;
  }
  // The saved sections of the files, numbered 1, 2, ... in order.
  std::string savedFiles(std::initializer_list<int16_t> ids) {
    Handle files = fileList(ids);
    return written([&](Handle s) { EXPECT_EQ(SaveFiles(s, files), noErr); }, keep(NewHandle(0)), files);
  }
  // Loads the files of the text: the new IDs of saved IDs 1 ... n (0 for
  // one not loaded).
  std::vector<int32_t> load(const std::string &text, int32_t count, int32_t flags = 0) {
    Handle map = keep(NewHandle(0));
    EXPECT_EQ(LoadFiles(reading(text), map, kKind, flags, kProjVersion), noErr);
    std::vector<int32_t> ids;
    for (int32_t saved = 1; saved <= count; ++saved) ids.push_back(LookupClip(saved, map));
    return ids;
  }
  std::string pathOf(int32_t fileID) {
    char path[kFSSpecPathBytes];
    GetFSSpecPath(static_cast<int16_t>(fileID), path);
    return path;
  }
  // A locate answer: the dialog's result, with a path for "found".
  void answer(int16_t result, const std::string &path = "") {
    std::vector<platform::DialogItem> items;
    if (!path.empty()) items.push_back({kLocatePathItem, path, 0, true});
    dialogs_.scriptDialog(result, items);
  }
  size_t asked() const { return dialogs_.dialogCalls().size(); }

  platform::ScriptedDialogs dialogs_;
  platform::ScopedDialogs installed_{dialogs_};
};

// The folder moved: the first file is found through the dialog, and the
// folder it was found in finds the second without asking.
TEST_F(ProjectFiles, AMovedFolderIsFoundThroughOneLocateAnswer) {
  const int16_t a = AddFile(make("media/a.dat").c_str(), 0, 0, kTestType);
  const int16_t b = AddFile(make("media/b.dat").c_str(), 0, 0, kTestType);
  SetFileText(a, "Interview");
  const std::string text = savedFiles({a, b});
  EXPECT_NE(text.find("[FILE]\r\nfileID=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("[FNAM]\r\nfname=" + (folder / "media/a.dat").string() + "\r\n"), std::string::npos);
  FileCancel(a);
  FileCancel(b);
  fs::rename(folder / "media", folder / "moved");

  answer(kLocateAnswerFound, (folder / "moved/a.dat").string());
  const std::vector<int32_t> ids = load(text, 2);
  EXPECT_EQ(asked(), 1u);
  ASSERT_GT(ids[0], 0);
  ASSERT_GT(ids[1], 0);
  EXPECT_EQ(pathOf(ids[0]), (folder / "moved/a.dat").string());
  EXPECT_EQ(pathOf(ids[1]), (folder / "moved/b.dat").string());
  char name[kFSSpecPathBytes];
  GetFileText(static_cast<int16_t>(ids[0]), name);
  EXPECT_STREQ(name, "Interview");
  // The dialog named the missing file and offered it offline.
  const platform::DialogRequest request = dialogs_.dialogCalls().front();
  EXPECT_EQ(request.id, kLocateDialog);
  EXPECT_NE(request.title.find("a.dat"), std::string::npos);
}

// A missing file the user gives up on stands in offline with what was
// saved of it, and is saved as offline again: the same text.
TEST_F(ProjectFiles, AMissingFileBecomesOfflineAndRoundTrips) {
  Media media;
  media.video = {150, 25, 1};
  const int16_t file = addFile("gone.mov", media);
  const std::string first = savedFiles({file});
  FileCancel(file);
  fs::remove(folder / "gone.mov");

  answer(kLocateAnswerOffline);
  const int32_t offline = load(first, 1).front();
  ASSERT_GT(offline, 0);
  EXPECT_EQ(GetFileTypeID(static_cast<int16_t>(offline)), kOfflineFileType);
  EXPECT_FALSE(GetFileContent(static_cast<int16_t>(offline)));
  OfflineInfoRec info{};
  ASSERT_TRUE(GetFileOfflineInfo(static_cast<int16_t>(offline), &info));
  EXPECT_EQ(+info.fileType, kTestType);
  EXPECT_EQ(+info.info.video.value, 150);
  EXPECT_EQ(+info.info.video.scale, 25);
  EXPECT_EQ(std::string(info.folder), folder.string());
  TDB base{};
  GetFileTimeBase(static_cast<int16_t>(offline), &base, 0);
  EXPECT_EQ(base.value, 150) << "an offline file measures as it did";

  const std::string second = savedFiles({static_cast<int16_t>(offline)});
  EXPECT_NE(second.find("filetype=" + std::to_string(kOfflineFileType) + "\r\n"), std::string::npos);
  answer(kLocateAnswerOffline);
  const int32_t again = load(second, 1).front();
  ASSERT_GT(again, 0);
  EXPECT_EQ(savedFiles({static_cast<int16_t>(again)}), second);
}

// The user's choices for every further file: skip all, skip preview files,
// offline for all; holding Control makes any other answer "skip all".
TEST_F(ProjectFiles, ChoicesForTheFilesAfter) {
  const int16_t a = AddFile(make("a.dat").c_str(), 0, 0, kTestType);
  const int16_t v = AddFile(make("V0012_34.0567").c_str(), 0, 0, kTestType);
  const int16_t b = AddFile(make("b.dat").c_str(), 0, 0, kTestType);
  const std::string text = savedFiles({a, v, b});
  for (const int16_t id : {a, v, b}) FileCancel(id);
  fs::remove_all(folder);
  fs::create_directories(folder);

  answer(kLocateAnswerSkipAll);
  EXPECT_EQ(load(text, 3), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(asked(), 1u);

  dialogs_.clear();
  answer(kLocateAnswerSkipPreviews);
  answer(kLocateAnswerSkip);
  EXPECT_EQ(load(text, 3), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(asked(), 2u) << "the preview file was skipped without asking";

  dialogs_.clear();
  answer(kLocateAnswerOfflineAll);
  const std::vector<int32_t> offline = load(text, 3);
  EXPECT_EQ(asked(), 1u);
  for (const int32_t id : offline) EXPECT_EQ(GetFileTypeID(static_cast<int16_t>(id)), kOfflineFileType);
  for (const int32_t id : offline) FileCancel(static_cast<int16_t>(id));

  // Without offline information allowed, offline for all skips.
  dialogs_.clear();
  answer(kLocateAnswerOfflineAll);
  EXPECT_EQ(load(text, 3, kLoadFilesNoOffline), (std::vector<int32_t>{0, 0, 0}));

  dialogs_.clear();
  platform::setKeyDown(platform::kVkControl, true);
  answer(kLocateAnswerOffline);
  EXPECT_EQ(load(text, 3), (std::vector<int32_t>{0, 0, 0}));
  platform::setKeyDown(platform::kVkControl, false);
  EXPECT_EQ(asked(), 1u);
}

TEST_F(ProjectFiles, LocateFileSearchesFoldersFirst) {
  make("elsewhere/clip.dat");
  Handle folders = keep(NewHandle(0));
  for (const fs::path &f : {folder / "nowhere", folder / "elsewhere"}) {
    FSSpec spec{};
    std::strcpy(spec.name, f.c_str());
    PtrAndHand(&spec, folders, sizeof spec);
  }
  char path[kFSSpecPathBytes] = "/lost/clip.dat";
  FourCC type = kTestType;
  EXPECT_EQ(LocateFile(path, folders, &type, kKind, 1, 0, 0), kLocateFound);
  EXPECT_EQ(std::string(path), (folder / "elsewhere/clip.dat").string());
  EXPECT_EQ(asked(), 0u);

  // Not searched: the dialog asks; a result of 0 is a failed dialog.
  std::strcpy(path, "/lost/clip.dat");
  answer(0);
  EXPECT_EQ(LocateFile(path, folders, &type, kKind, 1, 1, 0), -1);
  EXPECT_STREQ(path, "/lost/clip.dat");
  // Choices are kept across calls only with keepState.
  answer(kLocateAnswerSkipAll);
  EXPECT_EQ(LocateFile(path, folders, &type, kKind, 1, 1, 0), kLocateSkipped);
  answer(kLocateAnswerSkip);
  EXPECT_EQ(LocateFile(path, folders, &type, kKind, 1, 1, 0), kLocateSkipped);
  EXPECT_EQ(asked(), 3u);
  EXPECT_EQ(GetAGlobal(kSlotLocateState), 0);
}

// Damaged file groups name the section that is wrong.
TEST_F(ProjectFiles, DamagedFileGroupsAreRefused) {
  const int16_t file = AddFile(make("a.dat").c_str(), 0, 0, kTestType);
  const std::string text = savedFiles({file});
  struct Row {
    std::string from, to, section;
  };
  for (const Row &row : {Row{"[SCID]", "[XXXX]", "SCID"},
                         Row{"[FDAT]\r\n", "[FDAT]\r\n[IFTG]\r\n", "FDAT"},
                         Row{"prefHandle=", "prefHandle=-1", "FILE"},
                         Row{"prefHandle=", "prefHandle=2147483648,00", "FILE"},
                         Row{"[FNAM]\r\nfname=", "[FNAM]\r\nfname=" + std::string(300, 'x'), "FNAM"}}) {
    SCOPED_TRACE(row.to);
    std::string damaged = text;
    damaged.replace(damaged.find(row.from), row.from.size(), row.to);
    Handle map = keep(NewHandle(0));
    EXPECT_NE(LoadFiles(reading(damaged), map, kKind, 0, kProjVersion), noErr);
    EXPECT_EQ(failedSection().first, row.section);
    EXPECT_EQ(GetHandleSize(map), 0);
  }
}

}  // namespace
