/*
 * Exercises the configuration-key readers and writers against a real INI file in a per-process
 * temporary folder. SetUp initialises the globals, creates the folder and stores the file's path
 * in the config-path global slot, so every config call in a test goes to that file. TearDown
 * clears the slot before removing the folder. write and read replace and return the whole file as
 * raw bytes, so CRLF endings are compared exactly. Rewriting the file between calls shows that
 * each switch is read from disk again.
 */
#include "engine/runtime/configuration_keys.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lumacore/globals.h"

namespace {

namespace fs = std::filesystem;
namespace config = luma::config;

class ConfigurationKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupGlobals();
    fs::create_directories(dir_);
    // The slot holds a pointer into file_'s buffer, so file_ must stay alive and unchanged for as
    // long as the slot is set.
    SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(file_.c_str()));
  }
  void TearDown() override {
    // Cleared first, so no later config call follows a path whose folder is about to be deleted.
    SetAGlobal(kSlotConfigPath, 0);
    fs::remove_all(dir_);
  }
  void write(const std::string &text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The process id in the name keeps test processes that run at the same time from sharing one
  // folder.
  fs::path dir_ = fs::temp_directory_path() / ("scendra-config-" + std::to_string(getpid()));
  std::string file_ = (dir_ / "SCEN60.INI").string();
};

// The two keys the program writes change their own value and nothing else:
// comments, spacing, other sections and the file's line endings stay.
TEST_F(ConfigurationKeysTest, TheWrittenKeysChangeOnlyTheirValue) {
  const std::string before =
      "; Korrim Scendra configuration\r\n"
      "[MEMORY]\r\n"
      "  RequiredStartupKBytes =   6000 ; not a comment: part of the value\r\n"
      "\r\n"
      "[ override ]\r\n"
      "NoMMX=1\r\n"
      "  loadsettingsatstartup\t=\t1   \r\n"
      "; LoadSettingsAtStartup=7 in a comment\r\n"
      "[Warnings]\r\n"
      "Other = x\r\n";
  write(before);
  // Found although the section header has inner spaces and the key is lowercase with tabs around
  // '=', while the commented-out line with 7 is ignored.
  EXPECT_EQ(config::readNumber(config::kLoadSettingsAtStartup), 1);
  // false means success; only the value text changes, and the tabs and trailing spaces around it
  // are kept.
  ASSERT_FALSE(config::writeNumber(config::kLoadSettingsAtStartup, 0));
  // The key is absent, so it is appended as Key=value after the last line, with the file's CRLF
  // ending.
  ASSERT_FALSE(config::writeNumber(config::kWarned486, 1));
  EXPECT_EQ(read(),
            "; Korrim Scendra configuration\r\n"
            "[MEMORY]\r\n"
            "  RequiredStartupKBytes =   6000 ; not a comment: part of the value\r\n"
            "\r\n"
            "[ override ]\r\n"
            "NoMMX=1\r\n"
            "  loadsettingsatstartup\t=\t0   \r\n"
            "; LoadSettingsAtStartup=7 in a comment\r\n"
            "[Warnings]\r\n"
            "Other = x\r\n"
            "Warned486=1\r\n");
  EXPECT_EQ(config::readNumber(config::kLoadSettingsAtStartup), 0);
  EXPECT_EQ(config::readNumber(config::kWarned486), 1);
  // The text after '=' comes back with leading spaces trimmed and the ';' kept, because no inline
  // comment is stripped.
  EXPECT_EQ(config::readText(config::kRequiredStartupKBytes), "6000 ; not a comment: part of the value");
  EXPECT_EQ(config::readNumber(config::kNoMMX), 1);
}

TEST_F(ConfigurationKeysTest, TheModulesSwitchesAreReadEachTime) {
  write("[override]\nNoCompileAsync=1\n[KPT]\nAlphaChannelBug=0\n[Default]\nSettings=DV NTSC\n");
  EXPECT_TRUE(config::compileAsyncDisabled());
  EXPECT_FALSE(config::filePreviewsDisabled());
  EXPECT_EQ(config::alphaChannelBugSetting(), 0);
  EXPECT_EQ(config::defaultSettingsName(), "DV NTSC");
  // An empty file gives every switch its default: compile-async enabled, alpha-channel bug 1, an
  // empty settings name.
  write("");
  EXPECT_FALSE(config::compileAsyncDisabled());
  EXPECT_EQ(config::alphaChannelBugSetting(), 1);
  EXPECT_EQ(config::defaultSettingsName(), "");
  // Without a file named in slot 374 every key is its default and nothing is written.
  SetAGlobal(kSlotConfigPath, 0);
  EXPECT_EQ(config::readNumber(config::kNumCPUs), -1);
  // true reports failure: with no path there is nothing to write to.
  EXPECT_TRUE(config::writeNumber(config::kWarned486, 1));
}

}  // namespace
