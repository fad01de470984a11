// Starting the program that made a media file, as the configuration names
// it: one argument, no shell.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "importer_host_support.hpp"
#include "lumacore/globals.h"

namespace importertest {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Each test runs a shell script, saved under a name with a space, that appends every argument it
// gets to argv.txt, one per line, and then its working folder to cwd.txt. SetUp maps tcr and tib
// to that script, rel to a bare name and long to a 301-character path, so one fixture covers the
// found, missing and refused cases.
class Creators : public ImporterHost {
 protected:
  void SetUp() override {
    ImporterHost::SetUp();
    program = root / "editor tool.sh";
    // cwd.txt is written last, so its presence tells linesOf that the run has finished; quoting
    // "$@" and each argument keeps each received argument on one line.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \""
                           << (root / "argv.txt").string() << "\"; done\npwd >> \"" << (root / "cwd.txt").string()
                           << "\"\n";
    fs::permissions(program, fs::perms::owner_all);
    // rel and long count as installed but fail when started, as WhatIsNotConfiguredIsNotInstalled
    // checks.
    configure({"[Creators]", "tcr=" + program.string(), "tib=" + program.string(), "rel=editor tool.sh",
               "long=/" + std::string(300, 'x')});
  }
  void TearDown() override {
    // The slot holds config_.c_str(), a raw pointer into the fixture's string, so it is cleared
    // before the fixture goes.
    SetAGlobal(kSlotConfigPath, 0);
    ImporterHost::TearDown();
  }

  void configure(const std::vector<std::string> &lines) {
    config_ = (root / "SCEN60.INI").string();
    std::ofstream out(config_);
    for (const std::string &line : lines) out << line << '\n';
    SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config_.c_str()));
  }

  // The lines the program wrote, once it has written them.
  std::vector<std::string> linesOf(const fs::path &file) {
    // Waits up to 500 polls of 10 ms, about 5 s, for cwd.txt, whichever file was asked for,
    // because the program may still be writing after the invoke call returns; after that the file
    // is read as it stands, possibly empty.
    for (int wait = 0; wait < 500 && !fs::exists(root / "cwd.txt"); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static CreatorAtom atomFor(const char *key, const char *prefix) {
    CreatorAtom atom{};
    CR8R_InitializeCreatorAtom(&atom);
    // Copying one byte short of each field leaves its last byte as initialisation left it, so an
    // over-long key is cut.
    std::strncpy(atom.creatorKey, key, sizeof atom.creatorKey - 1);
    std::strncpy(atom.argumentPrefix, prefix, sizeof atom.argumentPrefix - 1);
    return atom;
  }

  fs::path program;

 private:
  std::string config_;
};

TEST_F(Creators, ThePathArrivesAsOneArgumentWhateverItHolds) {
  // The path holds a space, a semicolon, $HOME, backquotes, an ampersand and quotes; argv.txt must
  // hold exactly one line: the prefix joined to the path.
  const std::string path = (root / "my clip; rm -rf $HOME `touch x` & \"q\".tib").string();
  const CreatorAtom atom = atomFor("tcr", "--open=");
  ASSERT_EQ(CR8R_InvokeCreator(&atom, path.c_str()), 0);
  EXPECT_THAT(linesOf(root / "argv.txt"), ElementsAre("--open=" + path));
  EXPECT_THAT(linesOf(root / "cwd.txt"), ElementsAre(root.string()));
  EXPECT_FALSE(fs::exists(root / "x"));  // no shell ran the backquotes
}

TEST_F(Creators, WhatIsNotConfiguredIsNotInstalled) {
  struct Row {
    const char *key;
    int32_t installed, invoked;
  };
  for (const Row row : {Row{"tcr", 0, 0}, Row{"none", kCreatorNotRegistered, kCreatorNotRegistered},
                        Row{"rel", 0, kCreatorStartFailed}, Row{"long", 0, kCreatorPathTooLong}}) {
    SCOPED_TRACE(row.key);
    const CreatorAtom atom = atomFor(row.key, "");
    // 2 is a value neither outcome writes, so the next check proves the flag was set: 1 on
    // success, 0 otherwise.
    Boolean installed = 2;
    EXPECT_EQ(CR8R_CreatorInstalled(&atom, &installed), row.installed);
    EXPECT_EQ(installed, row.installed == 0 ? 1 : 0);
    // Only tcr expects 0, so the script is never started in this loop.
    if (row.invoked != 0) {
      EXPECT_EQ(CR8R_InvokeCreator(&atom, "/tmp/none.tib"), row.invoked);
    }
  }
  CreatorAtom bad = atomFor("tcr", "");
  bad.signature = 7;
  // tcr is configured, yet the changed signature alone produces the signature code.
  EXPECT_EQ(CR8R_InvokeCreator(&bad, "/tmp/none.tib"), kCreatorAtomBadSignature);
  SetAGlobal(kSlotConfigPath, 0);
  const CreatorAtom atom = atomFor("tcr", "");
  // With the slot cleared no configuration is read, so even tcr is not registered.
  EXPECT_EQ(CR8R_InvokeCreator(&atom, "/tmp/none.tib"), kCreatorNotRegistered);
}

TEST_F(Creators, AFileWithoutAnAtomIsEditedByItsExtensionsProgram) {
  // No creator key is given; the .tib extension finds the tib entry, while .xyz has no entry,
  // reports not registered and clears the flag.
  discover();
  const int16_t file = mediaFile("take two.tib", kKeyB);
  Boolean installed = 0;
  EXPECT_EQ(TYPE_CreatorInstalled(file, &installed), 0);
  EXPECT_EQ(installed, 1);
  ASSERT_EQ(TYPE_InvokeCreator(file), 0);
  EXPECT_THAT(linesOf(root / "argv.txt"), ElementsAre((root / "take two.tib").string()));
  const int16_t other = mediaFile("take.xyz", kKeyB);
  EXPECT_EQ(TYPE_CreatorInstalled(other, &installed), kCreatorNotRegistered);
  EXPECT_EQ(installed, 0);
}

TEST_F(Creators, DescribingAFileNotesItsCreator) {
  script({"TIMB.info.video=1", "TIMB.info.depth=24"});
  discover();
  const int16_t file = mediaFile("noted.tib", kKeyB);
  FileInfoRec info{};
  ASSERT_EQ(GetInfo(file, &info, 1), 0);
  EXPECT_EQ(record(file).creatorInstalled, 1);
  EXPECT_EQ(record(file).creatorCheckDate, FileModificationDate(file));
}

TEST_F(Creators, FilesChangedByTheirProgramAreDescribedAgain) {
  script({"TIMB.info.video=1", "TIMB.info.depth=24"});
  discover();
  const int16_t edited = mediaFile("edited.tib", kKeyB);
  const int16_t untouched = mediaFile("untouched.tib", kKeyB);
  FileInfoRec info{};
  ASSERT_EQ(GetInfo(edited, &info, 1), 0);
  ASSERT_EQ(GetInfo(untouched, &info, 1), 0);
  // Drains the log so that only the refresh's importer calls are counted.
  takeLog();
  RefreshExternallyModifiedClips();
  EXPECT_THAT(takeLog(), ::testing::IsEmpty());

  const fs::path path = root / "edited.tib";
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
  RefreshExternallyModifiedClips();
  const auto calls = takeLog();
  EXPECT_THAT(calls, ::testing::Contains(::testing::StartsWith("TIMB info")));
  // Exactly one description means untouched.tib was not described again.
  EXPECT_EQ(
      std::count_if(calls.begin(), calls.end(), [](const std::string &c) { return c.rfind("TIMB info", 0) == 0; }), 1);
  EXPECT_EQ(record(edited).creatorCheckDate, FileModificationDate(edited));
  EXPECT_EQ(GetAGlobal(kSlotRefreshingFiles), 0);
}

}  // namespace
}  // namespace importertest
