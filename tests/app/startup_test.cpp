/*
 * Integration tests that run scendra::StartUp against a temporary ProgramTree holding a config
 * file. After each start they inspect the global slots, the main frame, the frame heap, the
 * plug-in hosts and the dialogs the tree recorded. StartUp returns 0 when it completes and 1 when
 * start-up is refused, and the tests expect a refusal to show exactly one Stop dialog. Tests that
 * start more than once in a loop call closeProgram between starts. TearDown closes the program and
 * restores the QuickTime install and the frame-memory ceiling that some tests change.
 */
#include "app/startup.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/main_frame.hpp"
#include "engine/media/frame_memory.hpp"
#include "app_test_support.hpp"
#include "lumacore/compiler_host.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_utilities.h"
#include "lumacore/record_module_host.h"
#include "platform/key_messages.hpp"
#include "platform/keyboard_state.hpp"
#include "platform/message_queue.hpp"
#include "platform/quicktime_bridge.hpp"
#include "platform/threads.hpp"
#include "platform/windows.hpp"

using scendra::testing::ProgramTree;
namespace fs = std::filesystem;

namespace {

using scendra::testing::closeProgram;

constexpr uint64_t MB = 1 << 20;

// The text slot holds a pointer to a NUL-terminated string, which is copied here. The spec slot's
// FSSpec is returned by reference and is valid only while the slot's memory lives.
std::string slotText(int32_t slot) { return reinterpret_cast<const char *>(GetAGlobal(slot)); }
const FSSpec &slotSpec(int32_t slot) { return *reinterpret_cast<const FSSpec *>(GetAGlobal(slot)); }

class StartUpTest : public ::testing::Test {
 protected:
  // Lifting the ceiling back to UINT64_MAX undoes the zero ceiling set by the fatal-memory test,
  // so the tests after it can reserve frame memory again.
  void TearDown() override {
    closeProgram();
    platform::setQuickTimeInstall({});
    luma::media::fmem::setFrameMemoryCeiling(UINT64_MAX);
  }
  ProgramTree tree;
};

}  // namespace

TEST_F(StartUpTest, SetsTheSlotsInOrder) {
  // MaxOpenFiles=5 is below the minimum, so the open-file slot below holds the clamped 20.
  tree.writeConfig("[Override]\nMaxOpenFiles=5\n");
  ASSERT_EQ(scendra::StartUp(""), 0);
  EXPECT_TRUE(tree.dialogs.calls().empty());

  const std::string program = tree.program().string();
  EXPECT_EQ(slotText(kSlotConfigPath), tree.configFile().string());
  EXPECT_STREQ(slotSpec(kSlotProgramFolder).name, program.c_str());
  EXPECT_EQ(slotSpec(kSlotProgramFolder).vRefNum, 0);
  EXPECT_EQ(slotText(kSlotPluginsFolderPath), program + "/plug-ins");
  EXPECT_STREQ(slotSpec(kSlotPluginsFolder).name, (program + "/plug-ins").c_str());
  // The documents path is stored for Korrim/Scendra, but only the Korrim folder is created at
  // start-up.
  EXPECT_EQ(slotText(kSlotDocumentsFolder), (tree.root() / "documents" / "Korrim" / "Scendra").string());
  EXPECT_TRUE(fs::is_directory(tree.root() / "documents" / "Korrim"));
  EXPECT_FALSE(fs::exists(tree.root() / "documents" / "Korrim" / "Scendra"));
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 20);
  EXPECT_EQ(GetAGlobal(kSlotEngineThread), static_cast<intptr_t>(platform::currentThreadId()));

  struct Row {
    int32_t slot;
    intptr_t want;
  } constants[] = {{kSlotConstant500, 0x500}, {kSlotConstant310, 0x310}, {kSlotNextClipID, 1},
                   {kSlotStarted, 1},        {kSlotGroupScrapState, -1}, {kSlotUseMultimediaSet, 1},
                   {kSlotProcessorCode, 0x6666}, {kSlotScreenDepth, 32}, {kSlotDecimalSeparator, '.'},
                   {kSlotQuickTimeVersion, 0x700}};
  for (const Row &row : constants) EXPECT_EQ(GetAGlobal(row.slot), row.want) << "slot " << row.slot;

  // The importer table is 46 bytes and the benchmark record 324. The two int32 fields at offset
  // 316 are read with memcpy, which assumes nothing about the alignment of the handle's bytes.
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(GetAGlobal(kSlotImporterTable))), 46);
  const auto record = reinterpret_cast<Handle>(GetAGlobal(kSlotBenchmarkRecord));
  ASSERT_EQ(GetHandleSize(record), 324);
  int32_t fields[2];
  std::memcpy(fields, *record + 316, sizeof fields);
  EXPECT_EQ(fields[0], 0);
  EXPECT_EQ(fields[1], 1);
  // Each of these handles or blocks must have been allocated by start-up, so each slot is nonzero.
  for (int32_t slot : {kSlotLumaTables, kSlotChromaTables, kSlotProductTable, kSlotEmptyHandle60, kSlotTypeOverrides,
                       kSlotAudioScratch, kSlotAudioGainTable, kSlotAudioLimiterTable, kSlotAudioPeakTable,
                       kSlotAudioLevelTable, kSlotMainFrameBlock})
    EXPECT_NE(GetAGlobal(slot), 0) << "slot " << slot;
  // Message 94 built the utility record.
  const auto *utilities = reinterpret_cast<const UtilityRecord *>(GetAGlobal(kSlotUtilityRecord));
  ASSERT_NE(utilities, nullptr);
  EXPECT_EQ(utilities->count, kUtilityRoutineCount);
  EXPECT_NE(utilities->StretchAudio, nullptr);

  const platform::WindowId frame = scendra::mainFrame();
  EXPECT_EQ(platform::className(frame), "RuvevMain32");
  EXPECT_EQ(platform::windowTitle(frame), "Korrim Scendra");
  EXPECT_EQ(scendra::startupFacts().frameMemoryBytes, 0x17000000u);  // 2 GB machine: capped at 368 MB
}

// The 0x17000000-byte frame heap and the frame-cache list are created by StartUp. AddAudioSec
// needs that cache, and both the heap and the cache are released only by closeProgram.
TEST_F(StartUpTest, FrameMemoryAndTheCacheLastFromStartUpToShutDown) {
  ASSERT_EQ(scendra::StartUp(""), 0);
  EXPECT_EQ(GetFHeapSize(), 0x17000000u);
  EXPECT_NE(GetAGlobal(kSlotFrameCacheList), 0);
  const uint8_t second[16] = {};
  EXPECT_TRUE(AddAudioSec(1, 0, 0, 3600, second, sizeof second));
  closeProgram();
  EXPECT_EQ(GetFHeapSize(), 0u);
  EXPECT_EQ(GetAGlobal(kSlotFrameCacheList), 0);
}

// Discovery at start-up hands compilers and record modules to their hosts;
// shut-down tells each of them and empties the hosts' tables.
TEST_F(StartUpTest, CompilersAndRecordModulesAreStartedAndShutDown) {
  // The test compiler and the capture-bars recorder are linked into plug-ins so discovery loads
  // them. SCENDRA_MODULE_LOG names the file they log to.
  fs::create_symlink(TEST_COMPILER_MODULE, tree.program() / "plug-ins" / "test_compiler.scx");
  fs::create_symlink(CAPTURE_BARS_MODULE, tree.program() / "plug-ins" / "capture_bars.scx");
  const fs::path log = tree.root() / "compiler.log";
  setenv("SCENDRA_MODULE_LOG", log.c_str(), 1);
  ASSERT_EQ(scendra::StartUp(""), 0);
  CompilerRec compiler{};
  ASSERT_TRUE(FindCompiler(LUMA_FOURCC('T', 'S', 'T', '1'), LUMA_FOURCC('A', 'N', 'Y', ' '), &compiler));
  EXPECT_STREQ(compiler.name, "Test Compiler");
  RecordModuleRec recorder{};
  ASSERT_TRUE(FindRecordModule(LUMA_FOURCC('A', 'V', 'I', 'V'), LUMA_FOURCC('?', '?', '?', '?'), &recorder));
  EXPECT_STREQ(recorder.name, "Bars Recorder");
  closeProgram();
  // The variable is unset only after closeProgram, so the compiler's shutdown line is still
  // written to the log.
  unsetenv("SCENDRA_MODULE_LOG");
  EXPECT_EQ(GetCompilerCount(), 0);
  EXPECT_FALSE(GetIndexedRecordModule(0, nullptr));
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_EQ(last, "TCMP shutdown");
}

TEST_F(StartUpTest, OverrideKeysAreReadAndOneIsWrittenBack) {
  tree.writeConfig(
      "[Override]\nMaxOpenFiles=5000\nLoadSettingsAtStartup=1\nMaxTimeline=7\nMinFreePixAlloc=9\n"
      "[MEMORY]\nMinRamFree=64\n");
  ASSERT_EQ(scendra::StartUp(""), 0);
  // The configured 5000 is clamped to 1000. LoadSettingsAtStartup=1 becomes start-up action 3, and
  // MinRamFree is given in K: 64 becomes 65536.
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 1000);
  EXPECT_EQ(GetAGlobal(kSlotStartupAction), 3);
  EXPECT_EQ(GetAGlobal(kSlotMaxTimeline), 7);
  EXPECT_EQ(GetAGlobal(kSlotMinFreePixAlloc), 9);
  EXPECT_EQ(GetAGlobal(kSlotMinRamFree), 64 * 1024);
  // After start-up the file holds LoadSettingsAtStartup=0 in place of the 1 written above.
  EXPECT_NE(tree.readConfig().find("LoadSettingsAtStartup=0"), std::string::npos);
}

// Keys missing from the file take their defaults at start-up.
TEST_F(StartUpTest, MissingKeysGiveTheirDefaults) {
  tree.writeConfig("[Override]\n");
  ASSERT_EQ(scendra::StartUp(""), 0);
  struct Row {
    int32_t slot;
    intptr_t want;
  } rows[] = {{kSlotMaxRecursionDepth, 20}, {kSlotMaxAudRecursionDepth, 4}, {kSlotVFWWatchTimer, 50},
              {kSlotMinRamFree, 2000 * 1024}, {kSlotMinFreePixAlloc, 1000000}, {kSlotPixelAspectDisplay, 1}};
  for (const Row &row : rows) EXPECT_EQ(GetAGlobal(row.slot), row.want) << "slot " << row.slot;
}

TEST_F(StartUpTest, FrameMemoryFollowsTheMachine) {
  struct Row {
    const char *what;
    uint64_t total;
    const char *config;
    uint64_t want;
  } rows[] = {
      {"48 MB machine", 48 * MB, "", 48 * MB / 5},
      {"preview size above total - 5 MB", 512 * MB, "[Override]\nRAMPREVIEWSIZE=1073741824\n", 507 * MB},
  };
  for (const Row &row : rows) {
    // The figures apply only for this scope: the given total, half of it in each of the next two
    // figures, and no swap.
    platform::ScopedMemoryFigures machine({row.total, row.total / 2, row.total / 2, 0});
    tree.writeConfig(row.config);
    ASSERT_EQ(scendra::StartUp(""), 0) << row.what;
    EXPECT_EQ(scendra::startupFacts().frameMemoryBytes, row.want) << row.what;
    closeProgram();
  }
}

TEST_F(StartUpTest, FrameMemoryThatCannotBeHadEndsStartUp) {
  // A ceiling of 0 makes every frame-memory reservation fail.
  luma::media::fmem::setFrameMemoryCeiling(0);
  EXPECT_EQ(scendra::StartUp(""), 1);
  const auto calls = tree.dialogs.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].icon, platform::AlertIcon::Stop);
  EXPECT_EQ(calls[0].caption, "");
  // 2 GB machine: 368 MB halved until below 300,000 bytes.
  EXPECT_EQ(calls[0].text, "Fatal Memory Err. Avail = 2147483648, Req. = 188416");
  // The engine's memory is gone; the windows made so far are left to the
  // process's end, which here is this test's own cleanup.
  for (const char *windowClass : {"SDAbout", "RuvevMain32"}) platform::destroyWindow(platform::findWindow(windowClass));
  platform::Message m;
  while (platform::getMessage(m)) platform::dispatchMessage(m);
}

TEST_F(StartUpTest, InsufficientMemoryIsReportedInTheUsersLanguage) {
  tree.writeConfig("[MEMORY]\nRequiredStartupKBytes=99999999\n");
  // The country comes from this variable and is unset at once so later tests see their default.
  // Country 49 selects the German text.
  setenv("SCENDRA_COUNTRY", "49", 1);
  EXPECT_EQ(scendra::StartUp(""), 1);
  unsetenv("SCENDRA_COUNTRY");
  const auto calls = tree.dialogs.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].icon, platform::AlertIcon::Stop);
  // No main frame exists yet, so the dialog has no owner.
  EXPECT_EQ(calls[0].owner, 0u);
  EXPECT_NE(calls[0].text.find("(99999999K erforderlich)"), std::string::npos) << calls[0].text;
  EXPECT_EQ(scendra::mainFrame(), 0u);
}

TEST_F(StartUpTest, QuickTimeVersionRuleAndTheMissingQuickTimeAlert) {
  // The alert is shown the first time QuickTime is missing; the preferences
  // remember it for the later starts.
  struct Row {
    const char *what;
    platform::QuickTimeInstall install;
    const char *config;
    intptr_t slot165;
    bool alert;
  } rows[] = {
      {"0x402 is too old", {true, 0x402}, "", 0, true},
      {"check 0 accepts any version", {true, 0x402}, "[Override]\nCheckQuickTimeVersion=0\n", 0x402, false},
      {"negative check disables", {true, 0x700}, "[Override]\nCheckQuickTimeVersion=-1\n", 0, false},
      {"initialisation fails", {false, 0x700}, "", 0, false},
  };
  // All rows share one tree and its preferences, so their order matters. Only the first row, the
  // first time QuickTime is missing, expects the alert, and the failed initialisation in the last
  // row expects none.
  for (const Row &row : rows) {
    platform::setQuickTimeInstall(row.install);
    tree.writeConfig(row.config);
    // Clearing makes the dialog count per row.
    tree.dialogs.clear();
    ASSERT_EQ(scendra::StartUp(""), 0) << row.what;
    EXPECT_EQ(GetAGlobal(kSlotQuickTimeVersion), row.slot165) << row.what;
    // Slot value 0 means QuickTime is treated as missing. In that case it must not be left
    // initialised.
    const bool missing = row.slot165 == 0;
    EXPECT_EQ(platform::qtIsInitialised(), !missing) << row.what << ": a refused version is terminated";
    ASSERT_EQ(tree.dialogs.calls().size(), row.alert ? 1u : 0u) << row.what;
    if (row.alert) {
      // rfind with position 0 tests only whether the text starts with this message.
      EXPECT_EQ(tree.dialogs.calls()[0].text.rfind("QuickTime is not installed correctly", 0), 0u);
    }
    closeProgram();
  }
}

TEST_F(StartUpTest, CtrlShiftDeletesThePreferencesFirst) {
  const fs::path prefs = tree.root() / "config" / "Korrim" / "Scendra" / "Scendra 6.5 Prefs";
  fs::create_directories(prefs.parent_path());
  std::ofstream(prefs) << "old";
  // Holding Control and Shift during StartUp makes it delete the existing preferences file. The
  // keys are released right after StartUp so the state does not reach later tests.
  platform::setKeyDown(platform::vk::kControl, true);
  platform::setKeyDown(platform::vk::kShift, true);
  ASSERT_EQ(scendra::StartUp(""), 0);
  platform::releaseAllKeys();
  // The preferences read afterwards came from a new file.
  std::ifstream in(prefs, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // The new file must not start with the old contents and must hold more than two bytes.
  EXPECT_NE(bytes.substr(0, 3), "old");
  EXPECT_GT(bytes.size(), 2u);
}
