/*
 * Tests the profile (INI-style settings) layer at two levels. The text functions find, parse and
 * rewrite values inside a string. The file functions read values, falling back to defaults, and
 * write updates to a file on disk. The text tests run tables of cases against one shared sample
 * whose mixed CRLF/LF endings, comments, duplicates and unterminated last line exercise the
 * parser. The file tests each get a fresh scratch folder from the fixture, set contents with
 * writeFile and check them with readFile, and confirm that a rewrite keeps permissions and
 * symlinks and leaves a folder or a refused value untouched.
 */
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/profile.hpp"
#include "platform/profile_text.hpp"
#include "platform_test_support.hpp"

namespace fs = std::filesystem;
using platform_test::TempDir;

namespace {

// Binary mode keeps CRLF endings intact, so the expected strings can spell them out byte for byte.
std::string readFile(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is flushed and closed at the end of this statement, so the bytes are on
// disk before the code under test opens the file; existing content is replaced.
void writeFile(const fs::path &file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Mixed line endings, comments, blanks, a duplicate key and section, and a
// last line without an ending.
constexpr std::string_view kSample =
    "; written by hand\r\n"
    "orphan=above every section\r\n"
    "[Override]\r\n"
    "MaxOpenFiles = 5 \r\n"
    "  maxopenfiles=99\n"
    "Empty =\n"
    "Spaced =   a value  with spaces\t\r\n"
    "Equals=a=b\n"
    "[ memory ]\n"
    "RequiredStartupKBytes=5000\n"
    "just words\n"
    "  ;MinRamFree=1\n"
    "[override]\n"
    "Later=2\n"
    "[Debug]\n"
    "Debugs=a.so b.so";

// Each row asks for one section/key pair in kSample. nullopt means no entry was found, which
// differs from the Empty row: that key is found and its value is "".
TEST(ProfileText, FindsValuesByCaseInsensitiveTrimmedNames) {
  struct Case {
    const char *section;
    const char *key;
    std::optional<std::string_view> value;
  };
  // Tracing the first row, the line "MaxOpenFiles = 5 \r\n" loses the blanks around the name and
  // the trailing blank and CR of the value, leaving "5". The later "maxopenfiles=99" in the same
  // section is never reached.
  const Case cases[] = {
      {"Override", "MaxOpenFiles", "5"},   // CRLF and blanks trimmed
      {"OVERRIDE", "maxopenfiles", "5"},   // first occurrence wins
      {" override ", " MaxOpenFiles", "5"},  // blanks around the asked names too
      {"Override", "Empty", ""},
      {"Override", "Spaced", "a value  with spaces"},
      {"Override", "Equals", "a=b"},       // only the first '=' splits
      {"Override", "Later", "2"},          // a repeated section is searched as well
      {"MEMORY", "RequiredStartupKBytes", "5000"},
      {"Debug", "Debugs", "a.so b.so"},    // last line without an ending
      {"memory", "MinRamFree", std::nullopt},  // commented out
      {"memory", "just words", std::nullopt},
      {"Override", "orphan", std::nullopt},
      {"", "orphan", std::nullopt},        // entries above every section belong to none
      {"Missing", "MaxOpenFiles", std::nullopt},
      {"Override", "Missing", std::nullopt},
  };
  // The streamed section/key labels the failing row, since every row shares this one assertion
  // line.
  for (const Case &c : cases) {
    EXPECT_EQ(platform::findProfileValue(kSample, c.section, c.key), c.value) << c.section << '/' << c.key;
  }
}

// Leading blanks and an optional sign are skipped, then decimal digits are read up to the first
// other character, so "12abc" gives 12 and "0x10" stops at the x and gives 0. Values beyond int32
// clamp to its limits: "2147483648" gives 2147483647. Only empty or all-blank text yields the
// fallback -5; text without digits, such as "abc" or "-", gives 0.
TEST(ProfileText, ParsesLeadingDecimalDigits) {
  struct Case {
    const char *value;
    int32_t expected;
  };
  const Case cases[] = {
      {"42", 42},          {"-17", -17},       {"+8", 8},
      {"12abc", 12},       {"abc", 0},         {"-", 0},
      {"0x10", 0},         {"  7  ", 7},       {"2147483647", 2147483647},
      {"2147483648", 2147483647},               {"-2147483648", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1}, {"", -5}, {" \t", -5},
  };
  for (const Case &c : cases) EXPECT_EQ(platform::parseProfileInt(c.value, -5), c.expected) << '"' << c.value << '"';
}

// withProfileValue returns the whole new text, compared byte for byte. A new key goes right after
// the section's last entry, ahead of blank lines and comments. A new section uses the file's
// existing line ending, or LF when there is none, and an unterminated last line gets an ending
// first.
TEST(ProfileText, WritesKeepEveryOtherByte) {
  struct Case {
    const char *what;
    std::string_view before;
    std::string_view after;  // after setting S/k to "v"
  };
  // In the first row " K = old  \r\n" becomes " K = v  \r\n": only the trimmed value is swapped,
  // and the key's spacing, the trailing blanks and the CR stay.
  const Case cases[] = {
      {"value replaced in place", "a=1\r\n[s]\r\n; c\r\n K = old  \r\nx=2\r\n",
       "a=1\r\n[s]\r\n; c\r\n K = v  \r\nx=2\r\n"},
      {"empty value filled", "[S]\nk=\n", "[S]\nk=v\n"},
      {"key added after the section's last entry", "[S]\nx=1\n\n[T]\ny=2\n", "[S]\nx=1\nk=v\n\n[T]\ny=2\n"},
      {"key added under a header without entries", "[S]\n; about T\n[T]\n", "[S]\nk=v\n; about T\n[T]\n"},
      {"key added to the first of repeated sections", "[S]\na=1\n[S]\nb=2\n", "[S]\na=1\nk=v\n[S]\nb=2\n"},
      {"key found in a repeated section", "[S]\na=1\n[S]\nk=old\n", "[S]\na=1\n[S]\nk=v\n"},
      {"section added with the file's endings", "[T]\r\ny=2\r\n", "[T]\r\ny=2\r\n[S]\r\nk=v\r\n"},
      {"after a last line without an ending", "[S]\nx=1", "[S]\nx=1\nk=v\n"},
      {"section added after a last line without an ending", "x", "x\n[S]\nk=v\n"},
      {"empty text", "", "[S]\nk=v\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(platform::withProfileValue(c.before, "S", "k", "v"), c.after) << c.what;
  }
}

// Each row carries a line break, CR, NUL or ']' in a name or value, an empty or blank key, a key
// holding '=', or a key starting with ';' or '['. Such an entry must be rejected, and
// withProfileValue must return nullopt rather than rewritten text.
TEST(ProfileText, RefusesEntriesThatWouldBreakTheFile) {
  struct Case {
    std::string_view section, key, value;
  };
  using namespace std::string_view_literals;
  // The sv literal keeps the embedded NUL; built from a plain char pointer, the string would end
  // before it.
  const Case cases[] = {
      {"S", "k", "two\nlines"}, {"S", "k", "cr\r"},     {"S", "k", "nul\0"sv},
      {"S]", "k", "v"},         {"S\n", "k", "v"},      {"S", "", "v"},
      {"S", "  ", "v"},         {"S", "a=b", "v"},      {"S", ";k", "v"},
      {"S", "[k", "v"},         {"S", "k\n", "v"},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(platform::isWritableProfileEntry(c.section, c.key, c.value)) << c.section << '/' << c.key;
    EXPECT_EQ(platform::withProfileValue("[S]\nk=1\n", c.section, c.key, c.value), std::nullopt);
  }
}

// temp_ is declared before file_, so it is constructed first and file_'s initialiser can call its
// path(). file_ does not exist until a test writes it, and the folder is removed with the fixture.
class ProfileFileTest : public ::testing::Test {
 protected:
  TempDir temp_;
  fs::path file_ = temp_.path() / "SCEN60.INI";
};

// A missing file, section or key gives the caller's default, and so does an empty value read as an
// integer. A non-numeric value parses to 0 instead, and the string reader returns an empty value
// rather than the default.
TEST_F(ProfileFileTest, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(platform::getProfileString(file_, "MEMORY", "RequiredStartupKBytes", "5000"), "5000");
  EXPECT_EQ(platform::getProfileInt(file_, "Override", "MaxOpenFiles", 0), 0);
  writeFile(file_, "[Override]\nMaxOpenFiles=5\nEmpty=\nText=abc\n");
  EXPECT_EQ(platform::getProfileInt(file_, "override", "maxopenfiles", 0), 5);
  EXPECT_EQ(platform::getProfileInt(file_, "Override", "Missing", 20), 20);
  EXPECT_EQ(platform::getProfileInt(file_, "Override", "Empty", 20), 20);
  EXPECT_EQ(platform::getProfileInt(file_, "Override", "Text", 20), 0);
  EXPECT_EQ(platform::getProfileString(file_, "Override", "Empty", "dflt"), "");
}

// The optional last argument caps the returned length and applies to the default as well: "abcdef"
// cut to 3 gives "abc". Without the cap, all 300 characters come back.
TEST_F(ProfileFileTest, ValuesAreCutToTheCallersLength) {
  const std::string longValue(300, 'x');
  writeFile(file_, "[Debug]\nDebugs=" + longValue + "\n");
  EXPECT_EQ(platform::getProfileString(file_, "Debug", "Debugs", "", 259), std::string(259, 'x'));
  EXPECT_EQ(platform::getProfileString(file_, "Debug", "Debugs", ""), longValue);
  EXPECT_EQ(platform::getProfileString(file_, "Debug", "Missing", "abcdef", 3), "abc");
}

// writeProfileString returns a value that is false on success and equal to a std::errc on failure,
// hence ASSERT_FALSE. A missing file is created with LF endings. In an existing file only the
// named value changes, and a new section is appended with the file's CRLF.
TEST_F(ProfileFileTest, WriteCreatesUpdatesAndKeepsTheRest) {
  ASSERT_FALSE(platform::writeProfileString(file_, "WARNINGS", "Warned486", "1"));
  EXPECT_EQ(readFile(file_), "[WARNINGS]\nWarned486=1\n");

  const std::string original = "; settings\r\n[Override]\r\nLoadSettingsAtStartup = 1\r\nMaxTimeline=3\r\n";
  writeFile(file_, original);
  // A non-default mode set before writing lets the stat check below show that the rewritten file
  // keeps it.
  ASSERT_EQ(chmod(file_.c_str(), 0640), 0);
  ASSERT_FALSE(platform::writeProfileString(file_, "override", "loadsettingsatstartup", "0"));
  ASSERT_FALSE(platform::writeProfileString(file_, "WARNINGS", "Warned486", "1"));
  EXPECT_EQ(readFile(file_),
            "; settings\r\n[Override]\r\nLoadSettingsAtStartup = 0\r\nMaxTimeline=3\r\n[WARNINGS]\r\nWarned486=1\r\n");
  EXPECT_EQ(platform::getProfileInt(file_, "Override", "LoadSettingsAtStartup", 7), 0);

  struct stat info{};
  ASSERT_EQ(stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the replacement keeps the permissions";
  // Only the file itself is left in the folder: no temporary beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp_.path()), fs::directory_iterator()), 1);
}

// Writing through a symlink must update the target and leave the link a link. A directory in the
// file's place must report is_a_directory and remain a directory, and a value holding a line break
// must report invalid_argument and leave the file unchanged.
TEST_F(ProfileFileTest, WriteFollowsLinksAndLeavesUnreadableFilesAlone) {
  const fs::path real = temp_.path() / "real.ini";
  writeFile(real, "[A]\nx=1\n");
  fs::create_symlink(real, file_);
  ASSERT_FALSE(platform::writeProfileString(file_, "A", "x", "2"));
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(readFile(real), "[A]\nx=2\n");

  // A folder where the file should be cannot be read, so it is not replaced.
  const fs::path folder = temp_.path() / "folder.ini";
  fs::create_directory(folder);
  EXPECT_EQ(platform::writeProfileString(folder, "A", "x", "1"), std::errc::is_a_directory);
  EXPECT_TRUE(fs::is_directory(folder));

  EXPECT_EQ(platform::writeProfileString(real, "A", "x", "bad\nvalue"), std::errc::invalid_argument);
  EXPECT_EQ(readFile(real), "[A]\nx=2\n");
}

}  // namespace
