/*
 * Tests how the folder functions resolve paths. An absolute environment value overrides each
 * folder, with any trailing slash dropped. A relative or empty value falls back to a default under
 * HOME or to the folder of the running executable. The runtime folder is created with mode 0700,
 * or tightened to it if looser, and it is refused when another user owns it or when it is a
 * symbolic link. createFolders builds every missing level and reports a path through a regular
 * file as not_a_directory.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/folders.hpp"
#include "platform_test_support.hpp"

namespace fs = std::filesystem;
using platform_test::ScopedEnv;
using platform_test::TempDir;

namespace {

using FolderFunction = fs::path (*)(std::error_code &);

// Calls one folder function, fails the test on any reported error, and returns the path so it can
// be compared.
fs::path folderOf(FolderFunction function) {
  std::error_code error;
  fs::path folder = function(error);
  EXPECT_FALSE(error) << error.message();
  return folder;
}

mode_t permissionsOf(const fs::path &folder) {
  struct stat info{};
  EXPECT_EQ(stat(folder.c_str(), &info), 0);
  // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so a
  // private folder compares as 0700.
  return info.st_mode & 07777;
}

TEST(Folders, EnvironmentOverridesEveryFolder) {
  ScopedEnv program("SCENDRA_PROGRAM_DIR", "/opt/scendra");
  ScopedEnv config("XDG_CONFIG_HOME", "/home/u/cfg/");  // a trailing '/' does not count
  ScopedEnv documents("XDG_DOCUMENTS_DIR", "/home/u/Docs");
  ScopedEnv system("SCENDRA_SYSTEM_CONFIG_DIR", "/etc/scendra");
  EXPECT_EQ(folderOf(platform::programFolder), "/opt/scendra");
  EXPECT_EQ(folderOf(platform::appDataFolder), "/home/u/cfg");
  EXPECT_EQ(folderOf(platform::documentsFolder), "/home/u/Docs");
  EXPECT_EQ(folderOf(platform::systemConfigFolder), "/etc/scendra");
}

TEST(Folders, DefaultsFollowHomeAndIgnoreRelativeOverrides) {
  ScopedEnv home("HOME", "/home/tester");
  ScopedEnv program("SCENDRA_PROGRAM_DIR", std::nullopt);
  ScopedEnv config("XDG_CONFIG_HOME", "relative/cfg");
  // An empty override counts as unset, just like the relative one above.
  ScopedEnv documents("XDG_DOCUMENTS_DIR", "");
  ScopedEnv system("SCENDRA_SYSTEM_CONFIG_DIR", std::nullopt);
  EXPECT_EQ(folderOf(platform::appDataFolder), "/home/tester/.config");
  EXPECT_EQ(folderOf(platform::documentsFolder), "/home/tester/Documents");
  // The system config folder falls back to the same per-user folder as appDataFolder.
  EXPECT_EQ(folderOf(platform::systemConfigFolder), "/home/tester/.config");
  // Without an override, the folder of this test program.
  EXPECT_EQ(folderOf(platform::programFolder), fs::canonical("/proc/self/exe").parent_path());
}

TEST(Folders, RuntimeFolderIsCreatedPrivate) {
  TempDir temp;
  const fs::path wanted = temp.path() / "run" / "user";
  ScopedEnv runtime("XDG_RUNTIME_DIR", wanted.string());
  EXPECT_EQ(folderOf(platform::runtimeFolder), wanted);
  EXPECT_EQ(permissionsOf(wanted), 0700u);

  // An existing folder of ours that others could enter is closed to them.
  ASSERT_EQ(chmod(wanted.c_str(), 0777), 0);
  EXPECT_EQ(folderOf(platform::runtimeFolder), wanted);
  EXPECT_EQ(permissionsOf(wanted), 0700u);
}

TEST(Folders, RuntimeFolderRefusesForeignOwnerAndNonFolders) {
  TempDir temp;
  std::error_code error;

  // Whoever runs the test: a folder owned by another user.
  fs::path foreign = "/";
  // Root owns /, so a root run creates a folder and hands it to another uid; any other user can
  // use / itself as the foreign folder.
  if (geteuid() == 0) {
    foreign = temp.path() / "foreign";
    fs::create_directory(foreign);
    ASSERT_EQ(chown(foreign.c_str(), 4242, 4242), 0);
  }
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", foreign.string());
    // On refusal the path is empty and the reason is reported through the error code.
    EXPECT_TRUE(platform::runtimeFolder(error).empty());
    EXPECT_EQ(error, std::errc::permission_denied);
  }

  // A link to a folder of ours is refused too: the real folder must be there.
  fs::create_directory(temp.path() / "real");
  fs::create_directory_symlink(temp.path() / "real", temp.path() / "link");
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", (temp.path() / "link").string());
    EXPECT_TRUE(platform::runtimeFolder(error).empty());
    EXPECT_EQ(error, std::errc::not_a_directory);
  }
}

TEST(Folders, CreateFoldersMakesEveryLevel) {
  TempDir temp;
  const fs::path deep = temp.path() / "a" / "b" / "c";
  // createFolders returns an error code, so false means success.
  EXPECT_FALSE(platform::createFolders(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_FALSE(platform::createFolders(deep)) << "an existing folder is success";

  std::ofstream(temp.path() / "file") << "x";
  // A regular file part way along the path or at its end gives not_a_directory either way.
  EXPECT_EQ(platform::createFolders(temp.path() / "file" / "sub"), std::errc::not_a_directory);
  EXPECT_EQ(platform::createFolders(temp.path() / "file"), std::errc::not_a_directory);
}

}  // namespace
