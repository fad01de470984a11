// Calls by importer key, registration through discovery, opening files
// through importers, and shutdown.
#include <gmock/gmock.h>

#include "engine/plugins/file_type_tables.hpp"
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/plugin_modules.hpp"
#include "importer_host_support.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/plugin_discovery.h"
#include "platform/modules.hpp"

namespace importertest {
namespace {

using luma::media::ForkState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Calls = ImporterHost;

// A media-access module built into the program: it notes its selectors.
std::vector<int32_t> gBuiltInSelectors;
// Records each selector in call order and answers with its first argument, the file number in
// these calls, so a test can check both.
int32_t builtInEntry(int32_t selector, intptr_t a, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  gBuiltInSelectors.push_back(selector);
  return static_cast<int32_t>(a);
}

// NONE has no importer entry, so every call answers kImportNoPlugin without reaching any module,
// and the log stays empty. Key 0 is unknown too.
TEST_F(Calls, AKeyWithoutAnEntryGives2WithoutACall) {
  discover();
  takeLog();
  const int16_t file = mediaFile("clip.none", fourCC("NONE"));
  EXPECT_FALSE(ImporterExists(fourCC("NONE")));
  EXPECT_FALSE(ImporterExists(0));
  EXPECT_EQ(FileOpen(file), kImportNoPlugin);
  EXPECT_EQ(FileClose(file), kImportNoPlugin);
  EXPECT_EQ(GetFilePref(file, nullptr), kImportNoPlugin);
  EXPECT_EQ(FileExtra(file, 1, 2), kImportNoPlugin);
  FileInfoRec info{};
  EXPECT_EQ(GetInfo(file, &info, 1), kImportNoPlugin);
  EXPECT_THAT(takeLog(), IsEmpty());
}

TEST_F(Calls, ABuiltInEntryIsCalledDirectly) {
  HandlerMethod methods[kHandlerMethodCount] = {reinterpret_cast<HandlerMethod>(builtInEntry)};
  // File number 0 marks the entry as built-in, so the program calls it directly.
  ASSERT_EQ(AddMethod(fourCC("BILT"), methods, reinterpret_cast<Handle>(GetAGlobal(kSlotImporterTable)), 0), noErr);
  const int16_t file = mediaFile("clip.bilt", fourCC("BILT"));
  gBuiltInSelectors.clear();
  EXPECT_EQ(FileOpen(file), file);  // the entry answers with its first argument
  EXPECT_EQ(FileQuiet(file), file);
  EXPECT_EQ(GetAudioVST(file, 0, 0, 0, 0, 0), file);
  EXPECT_THAT(gBuiltInSelectors, ElementsAre(drawFileOpen, drawFileQuiet, drawGetAudioVST));
}

TEST_F(Calls, DiscoveryStartsBothImportersAndRegistersTheirFormats) {
  // Script lines set how the test importers answer: a format line gives the file type, flags,
  // description and extension list.
  script({"TIMA.caps.12=1", "TIMA.format.0=TIMF,0x10,Test Still,tis|tix", "TIMA.format.1=TIMS,0x04,Test Sound,tsd",
          "TIMB.caps.2=1"});
  discover();
  // TIMA is asked for format 2, which the script does not give, after its two formats. The
  // media-access module TIMD is also called during discovery.
  EXPECT_THAT(takeLog(), ElementsAre("TIMA init", "TIMA format 0", "TIMA format 1", "TIMA format 2", "TIMB init",
                                     "TIMD draw 10 0"));
  EXPECT_TRUE(ImporterExists(kKeyA));
  EXPECT_TRUE(ImporterExists(kKeyB));
  // Only TIMB's script sets caps.2, and only TIMB is expected to save; TIMA's caps.12 is expected
  // to show as keepResourcesOpen.
  EXPECT_EQ(importerCanSave(kKeyB), 1);
  EXPECT_EQ(importerCanSave(kKeyA), 0);
  ImporterCaps caps{};
  EXPECT_TRUE(GetImporterCaps(kKeyA, &caps));
  EXPECT_EQ(caps.keepResourcesOpen, 1);
  EXPECT_FALSE(GetImporterCaps(fourCC("NONE"), &caps));

  EXPECT_EQ(GetDrawType(fourCC("TIMF")), kKeyA);
  EXPECT_EQ(GetDrawType(fourCC("TIMS")), kKeyA);
  EXPECT_EQ(GetDrawType(fourCC("TIMB")), kKeyB);
  std::vector<std::tuple<FourCC, FourCC, uint16_t>> entries;
  for (const auto &entry : luma::plugins::typeTable()) {
    if (entry.handler == kKeyA)
      entries.emplace_back(FourCC{entry.fileType}, FourCC{entry.drawType}, uint16_t{entry.flags});
  }
  // Each format keeps the flags from its script line and gets a draw type: PICT for the still,
  // sfil for the sound.
  EXPECT_THAT(entries, ElementsAre(std::make_tuple(fourCC("TIMF"), fourCC("PICT"), uint16_t{0x10}),
                                   std::make_tuple(fourCC("TIMS"), fourCC("sfil"), uint16_t{0x04})));
  const auto still = luma::plugins::filterEntryOf(fourCC("TIMF"));
  ASSERT_TRUE(still.has_value());
  EXPECT_EQ(still->description, "Test Still");
  // The "|"-separated extensions become the "*.ext;" pattern list.
  EXPECT_EQ(still->patterns, "*.tis;*.tix");
}

TEST_F(Calls, FormatTextsWithoutAnEndAreReadWithinTheirFields) {
  // With fill set, the format texts run to the end of their fields without a terminator, and the
  // host reads at most 256 characters of each.
  script({"TIMA.format.0=TIMF,0,x,y", "TIMA.format.fill=1"});
  discover();
  const auto entry = luma::plugins::filterEntryOf(fourCC("TIMF"));
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->description, std::string(256, 'N'));
  EXPECT_EQ(entry->patterns, "*." + std::string(256, 'e'));
}

TEST_F(Calls, AnImporterThatRefusesToStartRegistersNothing) {
  script({"TIMB.init=9"});
  discover();
  EXPECT_FALSE(ImporterExists(kKeyB));
  // A type with no registered importer maps to itself.
  EXPECT_EQ(GetDrawType(fourCC("TIMB")), fourCC("TIMB"));
  ImporterCaps caps{};
  EXPECT_FALSE(GetImporterCaps(kKeyB, &caps));
}

TEST_F(Calls, OpenCommitsOnlyAReference) {
  struct Row {
    const char *name;
    std::vector<std::string> script;
    int32_t result;
    int32_t ref;
    ForkState state;
  };
  // Open answering 0 only counts as success when the importer also sets a reference. Any other
  // result fails, and the record stays closed at -1.
  const Row rows[] = {
      {"0 with the slot still -1", {"TIMB.open=0"}, kImportOpenFailed, -1, ForkState::closed},
      {"0 with a reference", {"TIMB.open=0", "TIMB.open.ref=77"}, 0, 77, ForkState::open},
      {"another result, not deferrable", {"TIMB.open=4"}, kImportOpenFailed, -1, ForkState::closed},
  };
  discover();
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    script(row.script);
    // Each row gets its own file name, made from the row's index.
    const int16_t file = mediaFile(std::string("clip-") + std::to_string(&row - rows) + ".tib", kKeyB);
    takeLog();
    EXPECT_EQ(FileOpen(file), row.result);
    // The importer is always called with ref=-1: the host hands it no reference.
    EXPECT_THAT(takeLog(), ElementsAre("TIMB open ref=-1"));
    EXPECT_EQ(record(file).dataRef, row.ref);
    EXPECT_EQ(record(file).dataState, row.state);
  }
}

TEST_F(Calls, HandedToAnImporterThatDoesNotOpenItsFilesTheHostOpensIt) {
  // Answer 255 with a replacement passes the file to TIMA, which does not open its files itself.
  script({"TIMB.open=255", "TIMB.open.replace=TIMA"});
  discover();
  const int16_t file = mediaFile("clip.tib", kKeyB);
  takeLog();
  EXPECT_EQ(FileOpen(file), 0);
  EXPECT_THAT(takeLog(), ElementsAre("TIMB open ref=-1"));
  EXPECT_EQ(record(file).drawType, kKeyA);
  EXPECT_EQ(record(file).dataState, ForkState::open);
  EXPECT_GT(record(file).dataRef, 0);
  // The reference the host opened maps back to the same file number.
  EXPECT_EQ(TranslateSCXFileToFileID(record(file).dataRef), file);
  // Closing gives the reference back: the host opened it.
  EXPECT_EQ(importCloseFile(file), kImportNothingToDo);
  EXPECT_EQ(record(file).dataRef, -1);
}

TEST_F(Calls, TwoImportersHandingAFileToEachOtherAreAskedOnceEach) {
  // Each importer hands the file to the other. The host asks each once and then fails, rather than
  // looping.
  script({"TIMA.caps.1=1", "TIMB.caps.1=1", "TIMA.open=255", "TIMA.open.replace=TIMB", "TIMB.open=255",
          "TIMB.open.replace=TIMA"});
  discover();
  const int16_t file = mediaFile("clip.tib", kKeyB);
  takeLog();
  EXPECT_EQ(FileOpen(file), kImportOpenFailed);
  EXPECT_THAT(takeLog(), ElementsAre("TIMB open ref=-1", "TIMA open ref=-1"));
  EXPECT_EQ(record(file).dataState, ForkState::closed);
}

TEST_F(Calls, ADeferringImporterGivesTheFileToOneThatDoesNot) {
  // TIMB defers with 4, and TIMA also claims the TIMB type, so the file moves to TIMA without
  // calling it.
  script({"TIMB.caps.13=1", "TIMB.open=4", "TIMA.format.0=TIMB,0,B again,tib"});
  discover();
  const int16_t file = mediaFile("clip.tib", kKeyB);
  takeLog();
  EXPECT_EQ(FileOpen(file), 0);
  EXPECT_THAT(takeLog(), ElementsAre("TIMB open ref=-1"));
  EXPECT_EQ(record(file).drawType, kKeyA);
  EXPECT_EQ(record(file).dataState, ForkState::open);
}

TEST_F(Calls, AnImporterThatOpensItsFilesIsQuietedAndClosedWithItsReference) {
  script({"TIMB.caps.1=1", "TIMB.open.ref=41"});
  discover();
  const int16_t file = mediaFile("clip.tib", kKeyB);
  // Private data is attached so the test can check that closing frees it.
  record(file).privateData = NewHandleClear(4);
  takeLog();
  EXPECT_EQ(FileOpen(file), 0);
  EXPECT_EQ(FileQuiet(file), 0);
  EXPECT_EQ(record(file).dataState, ForkState::quiet);
  EXPECT_EQ(importCloseFile(file), 0);
  EXPECT_EQ(record(file).privateData.get(), nullptr);
  // After the first close there is nothing left to close.
  EXPECT_EQ(importCloseFile(file), kImportNothingToDo);
  // Quiet and close both receive the reference 41 that open set.
  EXPECT_THAT(takeLog(), ElementsAre("TIMB open ref=-1", "TIMB quiet ref=41", "TIMB close ref=41"));
}

TEST_F(Calls, ShutdownReachesEveryImporterOnce) {
  discover();
  takeLog();
  DrawCleanup();
  // The test does not fix an order, only that each importer is shut down once and TIMD receives
  // draw 11.
  EXPECT_THAT(takeLog(), ::testing::UnorderedElementsAre("TIMA shutdown", "TIMB shutdown", "TIMD draw 11 0"));
  EXPECT_EQ(GetAGlobal(kSlotImporterList), 0);
  EXPECT_EQ(importerCanSave(kKeyA), 0);
}

TEST_F(Calls, ModulesStayLoadedFromTheirFirstCallUntilShutdown) {
  discover();
  const int16_t plugin = luma::importers::pluginFileOf(kKeyB);
  ASSERT_NE(plugin, 0);
  // Started at discovery, the module is still loaded, and calls about a
  // file load nothing again: the importer's state for the file lives in
  // its code.
  EXPECT_NE(luma::pluginResourceFile(plugin), -1);
  // The load count is taken before the calls, so any extra module load would show.
  const uint64_t loads = platform::modulesLoaded();
  const int16_t file = mediaFile("clip.tib", kKeyB);
  for (int round = 0; round < 3; ++round) EXPECT_EQ(GetInfo(file, nullptr, 1), 0);
  EXPECT_EQ(platform::modulesLoaded(), loads);
  EXPECT_NE(luma::pluginResourceFile(plugin), -1);
  DrawCleanup();
  // After cleanup, the plug-in's resource file is closed.
  EXPECT_EQ(luma::pluginResourceFile(plugin), -1);
}

TEST_F(Calls, TheStandardParametersCarryTheClassDataSuite) {
  discover();
  // The record passed to importers lives in slot 329.
  const auto *parms = reinterpret_cast<const ImporterStdParms *>(GetAGlobal(kSlotImporterUtilities));
  ASSERT_NE(parms, nullptr);
  EXPECT_EQ(parms->interfaceVersion, kImporterInterfaceVersion);
  EXPECT_EQ(parms->funcs->classData->SetClassData, &SetClassData);
  EXPECT_EQ(parms->funcs->classData->GetClassData, &GetClassData);
  const int16_t file = mediaFile("clip.tib", kKeyB);
  // openFile raises the file's user count to 1, and releaseFile brings it back to 0.
  const int32_t ref = parms->funcs->openFile(file);
  EXPECT_GT(ref, 0);
  EXPECT_EQ(record(file).dataUsers, 1);
  parms->funcs->releaseFile(file);
  EXPECT_EQ(record(file).dataUsers, 0);
}

TEST_F(Calls, ANewFileOfASyntheticImporterGoesWithItsClipWhenNoWindowTakesIt) {
  script({"TIMA.caps.1=1", "TIMA.caps.7=1", "TIMA.open.ref=9", "TIMA.info.video=1", "TIMA.info.depth=32",
          "TIMA.info.noDuration=2"});
  discover();
  takeLog();
  // Index 5 is past the importer table, so nothing is called.
  NewImporterFile(5);  // beyond the table: nothing
  EXPECT_THAT(takeLog(), IsEmpty());
  NewImporterFile(0);
  const auto calls = takeLog();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "TIMA open ref=-1");
  // rfind from position 0 checks that the line starts with this prefix.
  EXPECT_EQ(calls[1].rfind("TIMA info ref=set", 0), 0u);
  // No clip named after the importer is left, and no clip id is in use: the clip went with the
  // file.
  EXPECT_EQ(FindName("Test Importer A", 0, 0), nullptr);
  int32_t clip = -1;
  EXPECT_FALSE(GetNextUsedClipID(&clip, nullptr));
}

TEST_F(Calls, AMediaAccessModuleIsCalledThroughItsOwnEntry) {
  discover();
  // TIMD is not an importer, yet it has a draw type of its own.
  EXPECT_FALSE(ImporterExists(kKeyD));
  EXPECT_EQ(GetDrawType(fourCC("TIMD")), kKeyD);
  const int16_t file = mediaFile("clip.tmd", kKeyD);
  takeLog();
  FileInfoRec info{};
  EXPECT_EQ(GetInfo(file, &info, 1), 0);
  EXPECT_EQ(info.depth, 24);
  // Info is stored after the first call, so asking again with 0 does not call the module.
  EXPECT_EQ(GetInfo(file, &info, 0), 0);  // stored: no second call
  EXPECT_EQ(FileOpen(file), 0);
  EXPECT_EQ(FileQuiet(file), 0);
  EXPECT_EQ(FileClose(file), 0);
  EXPECT_EQ(SetFilePref(file, nullptr), 0);
  const std::string id = std::to_string(file);
  EXPECT_THAT(takeLog(), ElementsAre("TIMD draw 0 " + id, "TIMD draw 3 " + id, "TIMD draw 5 " + id, "TIMD draw 4 " + id,
                                     "TIMD draw 7 " + id));
}

TEST_F(Calls, AMediaAccessModuleThatFailsToStartIsDropped) {
  // TIMD fails at start, so its draw type is dropped, and a file of that type finds no plug-in.
  script({"TIMD.draw=3"});
  discover();
  EXPECT_EQ(GetDrawType(fourCC("TIMD")), fourCC("TIMD"));
  const int16_t file = mediaFile("clip.tmd", kKeyD);
  takeLog();
  EXPECT_EQ(FileOpen(file), kImportNoPlugin);
  EXPECT_THAT(takeLog(), IsEmpty());
}

}  // namespace
}  // namespace importertest
