/*
 * Table-driven tests of the start-up helpers in app/startup_checks. They cover the memory counted
 * as available, parsing of the required-kilobytes text, and the localized insufficient-memory
 * string and message. They also cover the open-file limit and its probe, the frame-memory size
 * with its halving retry, and the QuickTime version rule. Each test runs rows of input and
 * expected output through one helper and tags any failure with the row's label or input. Only the
 * message test loads the program's resources, and only the probe touches the file system, under a
 * folder named for this process.
 */
#include "app/startup_checks.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

using namespace scendra;

namespace {
// Unsigned 64-bit, so products such as 8 * GB or 2 * GB do not overflow int.
constexpr uint64_t MB = 1024 * 1024;
constexpr uint64_t GB = 1024 * MB;
}  // namespace

// The result is the second figure. When that figure is below 1 GB, the smaller of half the third
// figure and the fourth is added: 512 MB + min(1536 MB / 2, 4 GB) = 1280 MB, and with 100 MB swap
// it is 612 MB.
TEST(StartupChecks, AvailableMemoryAddsSwapOnlyBelowOneGigabyte) {
  struct Row {
    const char *what;
    platform::MemoryFigures figures;
    uint64_t want;
  } rows[] = {
      {"plenty: physical only", {8 * GB, 2 * GB, 6 * GB, 4 * GB}, 2 * GB},
      {"low: half the used memory", {2 * GB, 512 * MB, 1536 * MB, 4 * GB}, 512 * MB + 768 * MB},
      {"low: swap is smaller", {2 * GB, 512 * MB, 1536 * MB, 100 * MB}, 612 * MB},
      {"low, no swap", {2 * GB, 512 * MB, 1536 * MB, 0}, 512 * MB},
  };
  for (const Row &row : rows) EXPECT_EQ(availableForStartup(row.figures), row.want) << row.what;
}

// The text is a kilobyte count scaled by 1024, with leading space and a trailing k accepted.
// Empty, non-numeric and negative text give 0, and a value too large for 64 bits saturates to
// UINT64_MAX.
TEST(StartupChecks, RequiredMemoryParsesTheConfiguredText) {
  struct Row {
    const char *text;
    uint64_t want;
  } rows[] = {
      {"5000", 5000 * 1024}, {" 12k", 12 * 1024},         {"", 0},
      {"abc", 0},            {"-5", 0},                   {"99999999999999999999", UINT64_MAX},
  };
  for (const Row &row : rows) EXPECT_EQ(requiredStartupBytes(row.text), row.want) << '"' << row.text << '"';
}

TEST(StartupChecks, InsufficientMemoryMessageFollowsTheCountry) {
  auto loaded = luma::resources::loadModuleResources(SCENDRA_PROGRAM);
  ASSERT_TRUE(std::holds_alternative<luma::resources::ResourceSection>(loaded));
  const auto &program = std::get<luma::resources::ResourceSection>(loaded);
  struct Row {
    int32_t country, string;
  } rows[] = {{1, 9000}, {46, 9001}, {31, 9002}, {49, 9003}, {34, 9004}, {39, 9005}, {33, 9006}, {81, 9000}, {0, 9000}};
  for (const Row &row : rows) EXPECT_EQ(insufficientMemoryString(program, row.country), row.string) << row.country;
  EXPECT_EQ(insufficientMemoryMessage(program, 1, "5000"),
            "There is insufficient RAM for Korrim Scendra to run.\n(5000K required)");
  // The configured text is put in as text, never used as a format.
  EXPECT_NE(insufficientMemoryMessage(program, 49, "%s%n").find("(%s%nK erforderlich)"), std::string::npos);
  // Without the program's resources the message still gives the figure.
  EXPECT_EQ(insufficientMemoryMessage(luma::resources::ResourceSection{}, 1, "77"),
            "Not enough memory to start (77K required).");
}

// Configured values are clamped to the range 20 to 1000. Zero or a negative value gives nullopt
// instead.
TEST(StartupChecks, OpenFileLimitClampsOrProbes) {
  struct Row {
    int32_t configured;
    std::optional<int32_t> want;
  } rows[] = {{5, 20}, {20, 20}, {300, 300}, {5000, 1000}, {0, std::nullopt}, {-3, std::nullopt}};
  for (const Row &row : rows) EXPECT_EQ(configuredOpenFileLimit(row.configured), row.want) << row.configured;

  // The pid in the folder name keeps parallel runs apart. The probe must leave no "tmp" folder
  // behind, and the test removes the parent itself.
  const auto folder = std::filesystem::temp_directory_path() / ("scendra-probe-" + std::to_string(getpid())) / "tmp";
  EXPECT_EQ(probeOpenFileLimit(folder.string()), 121);
  EXPECT_FALSE(std::filesystem::exists(folder));
  std::filesystem::remove_all(folder.parent_path());
}

// Up to and including 64 MB the request is a fifth of the total. Above that it is a quarter,
// capped at 0x17000000. A nonzero preview size replaces both rules but is held to total minus 5
// MB: a 1 GB preview on a 512 MB machine gives 507 MB.
TEST(StartupChecks, FrameMemoryRequest) {
  struct Row {
    const char *what;
    uint64_t total, preview, want;
  } rows[] = {
      {"48 MB machine: a fifth", 48 * MB, 0, 48 * MB / 5},
      {"64 MB exactly: a fifth", 64 * MB, 0, 64 * MB / 5},
      {"256 MB: a quarter", 256 * MB, 0, 64 * MB},
      {"2 GB: capped at 368 MB", 2 * GB, 0, 0x17000000},
      {"preview size honoured", 2 * GB, 100 * MB, 100 * MB},
      {"preview above total - 5 MB", 512 * MB, 1 * GB, 507 * MB},
      {"preview may exceed the usual cap", 4 * GB, 1 * GB, 1 * GB},
  };
  for (const Row &row : rows) EXPECT_EQ(frameMemoryRequest(row.total, row.preview), row.want) << row.what;
}

// The reserve callback records every size it is offered. fitsBelow returns a lambda that holds the
// limit by value and the log by reference.
TEST(StartupChecks, FrameMemoryHalvesUntilItFitsOrGivesUp) {
  std::vector<uint64_t> asked;
  uint64_t last = 0;
  auto fitsBelow = [&](uint64_t limit) {
    return [&asked, limit](uint64_t size) {
      asked.push_back(size);
      return size <= limit;
    };
  };
  // 1,000,000 and 500,000 are refused, and 250,000 fits under 300,000, so 250,000 is returned.
  EXPECT_EQ(reserveFrameMemory(1'000'000, fitsBelow(300'000), last), 250'000u);
  EXPECT_EQ(asked, (std::vector<uint64_t>{1'000'000, 500'000, 250'000}));

  asked.clear();
  // With nothing fitting, halving stops once a refused size falls below 300,000. last keeps that
  // final attempt.
  EXPECT_EQ(reserveFrameMemory(1'000'000, fitsBelow(0), last), std::nullopt);
  // Halved while the refused size was still at least 300,000.
  EXPECT_EQ(asked, (std::vector<uint64_t>{1'000'000, 500'000, 250'000}));
  EXPECT_EQ(last, 250'000u);
}

// Check 0 accepts any nonzero version, a negative check refuses everything, and with check 1 the
// boundary lies between 0x402 and 0x403.
TEST(StartupChecks, QuickTimeVersionRule) {
  struct Row {
    int32_t check;
    uint32_t version;
    bool want;
  } rows[] = {{1, 0x403, true}, {1, 0x402, false}, {0, 0x100, true}, {0, 0, false}, {-1, 0x700, false}, {5, 0x500, true}};
  for (const Row &row : rows)
    EXPECT_EQ(acceptQuickTime(row.check, row.version), row.want) << row.check << " " << row.version;
}
