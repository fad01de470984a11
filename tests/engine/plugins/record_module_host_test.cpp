// The record-module host with the scriptable test modules
// (fixtures/record_modules/test_recorder.c) found by discovery: start-up
// and the lists, shared instances, every request with its record, the
// setup rule of activation, audio validation and shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/media_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/record_module_host.h"
#include "lumacore/window_system.h"
#include "plugin_host_support.hpp"

namespace {

using plugintest::fourCC;

std::vector<std::string> gDebugLines;
void keepDebugLine(const char *text) { gDebugLines.emplace_back(text); }

class RecordHost : public plugintest::PluginHost {
 protected:
  void SetUp() override {
    PluginHost::SetUp();
    InitRecordModules();
    luma::media::MediaSeams seams = mediaSaved_ = luma::media::mediaSeams();
    seams.debugLine = keepDebugLine;
    luma::media::setMediaSeams(seams);
    gDebugLines.clear();
  }
  void TearDown() override {
    recordShutdown();
    if (window_ != 0) wndDestroy(window_);
    PluginHost::TearDown();
    luma::media::setMediaSeams(mediaSaved_);
  }

  // Installs modules under their names (a, b, untitled, no_entry) with this
  // script and runs discovery.
  void discover(const std::vector<std::string> &modules, const std::vector<std::string> &lines) {
    script(lines);
    for (const std::string &module : modules) {
      if (module == "a") install(RECORDER_A_MODULE, "recorder_a.scx");
      if (module == "b") install(RECORDER_B_MODULE, "recorder_b.scx");
      if (module == "untitled") install(RECORDER_UNTITLED_MODULE, "recorder_untitled.scx");
      if (module == "no_entry") install(RECORDER_WITHOUT_ENTRY_MODULE, "recorder_no_entry.scx");
    }
    AddPlugins();
    takeLog();
  }
  int16_t fileOf(const std::string &name) {
    const Handle record = FindName((root / "plug-ins" / name).c_str(), 0, 0);
    return record != nullptr ? *reinterpret_cast<const int16_t *>(*record) : int16_t{0};
  }
  // A window of 320 x 240 to display in.
  WindowRef window() {
    if (window_ == 0) {
      wndRegisterClass("RecordTest", [](WindowRef, uint32_t, intptr_t, intptr_t) -> intptr_t { return 0; });
      const LRect bounds{10, 20, 330, 260};
      window_ = wndCreate("RecordTest", "capture", 0, &bounds, 0, 0);
    }
    return window_;
  }
  // Module A ('TREC', '????') opened in the window.
  Handle openA(LRect *bounds = nullptr, RecordModuleRec *out = nullptr) {
    return recmodOpen(fourCC("TREC"), fourCC("????"), window(), bounds, 7, 8, out);
  }

 private:
  WindowRef window_ = 0;
  luma::media::MediaSeams mediaSaved_;
};

std::string nameOf(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

std::vector<RecordFormatRec> formats() {
  std::vector<RecordFormatRec> all;
  for (RecordFormatRec f{}; GetIndexedCaptureFormat(static_cast<int32_t>(all.size()), &f);) all.push_back(f);
  return all;
}

TEST_F(RecordHost, StartUpListsTheModulesThatDescribeThemselvesAndTheirFormats) {
  script({"TRCA.formats=2", "TRCA.format.0=RAW ", "TRCA.format.1=IMA4", "TRCA.format.1.name=IMA 4:1",
          "TRCB.startup=5", "TRCB.formats=2"});
  install(RECORDER_A_MODULE, "recorder_a.scx");
  install(RECORDER_B_MODULE, "recorder_b.scx");
  install(RECORDER_UNTITLED_MODULE, "recorder_untitled.scx");
  install(RECORDER_WITHOUT_ENTRY_MODULE, "recorder_no_entry.scx");
  AddPlugins();
  const int16_t a = fileOf("recorder_a.scx");
  const std::string identity = std::to_string(a);
  // B failed its start-up and is not asked for formats; the untitled module
  // holds no 'TEXT' 1000 and is not called; the module without an entry
  // cannot start.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"TRCA startup identity=" + identity,
                                                 "TRCA format 0 identity=" + identity + " code=-1",
                                                 "TRCA format 1 identity=" + identity + " code=-1",
                                                 "TRCA format 2 identity=" + identity + " code=-1",
                                                 "TRCB startup identity=" + std::to_string(fileOf("recorder_b.scx"))}));
  RecordModuleRec module{};
  ASSERT_TRUE(GetIndexedRecordModule(0, &module));
  EXPECT_FALSE(GetIndexedRecordModule(1, nullptr));
  EXPECT_EQ(module.identity, a);
  EXPECT_EQ(module.fileType, fourCC("TREC"));
  EXPECT_EQ(nameOf(module.name, sizeof module.name), "Test Recorder A");  // the file's text
  EXPECT_TRUE(std::all_of(std::begin(module.moduleOwn12), std::end(module.moduleOwn12),
                          [](uint8_t b) { return b == 0xAB; }));
  const auto all = formats();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].moduleIdentity, a);
  EXPECT_EQ(nameOf(all[0].name, sizeof all[0].name), "Uncompressed");
  EXPECT_EQ(all[1].formatCode, fourCC("IMA4"));
  EXPECT_EQ(nameOf(all[1].name, sizeof all[1].name), "IMA 4:1");
}

TEST_F(RecordHost, ModulesReceiveTheCallbackRecordWithItsSuitesInOrder) {
  script({"TRCA.suites=1"});
  install(RECORDER_A_MODULE, "recorder_a.scx");
  AddPlugins();
  const auto log = takeLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "TRCA suites pointer=24 handle=40 class=0 utilities=slot365");
  EXPECT_EQ(GetClassData(4321), 7);
  EXPECT_NE(GetAGlobal(kSlotRecordCallbacks), 0);
}

TEST_F(RecordHost, NamesEndInsideTheirFieldsAndTheIdentityIsTheHosts) {
  discover({"a"}, {"TRCA.fill=1", "TRCA.tamper=1", "TRCA.formats=1", "TRCA.format.0.fill=1"});
  RecordModuleRec module{};
  ASSERT_TRUE(GetIndexedRecordModule(0, &module));
  EXPECT_EQ(module.identity, fileOf("recorder_a.scx"));
  EXPECT_EQ(nameOf(module.name, sizeof module.name), std::string(sizeof module.name - 1, 'N'));
  const auto all = formats();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].moduleIdentity, module.identity);
  EXPECT_EQ(nameOf(all[0].name, sizeof all[0].name), std::string(sizeof all[0].name - 1, 'n'));
}

TEST_F(RecordHost, AudioListsAreKeptAsTheEnginesOwnCopies) {
  std::string seventy;
  for (int i = 0; i < 70; ++i) seventy += (i == 0 ? "" : ",") + std::string("4:") + std::to_string(8000 + i);
  discover({"a"}, {"TRCA.formats=5", "TRCA.format.0.audio=8:48000,4:-1", "TRCA.format.1.audio=1:22050",
                   "TRCA.format.2.audio=" + seventy, "TRCA.format.3.audio=8:48000", "TRCA.format.3.count=-3"});
  const auto all = formats();
  ASSERT_EQ(all.size(), 5u);
  // The module reports every list in the same array: each format still
  // shows its own entries.
  ASSERT_EQ(all[0].audioFormatCount, 2);
  EXPECT_EQ(all[0].audioFormats[0].flags, 8);
  EXPECT_EQ(all[0].audioFormats[0].rate, 48000);
  EXPECT_EQ(all[0].audioFormats[1].rate, kAnyCaptureRate);
  ASSERT_EQ(all[1].audioFormatCount, 1);
  EXPECT_EQ(all[1].audioFormats[0].rate, 22050);
  ASSERT_EQ(all[2].audioFormatCount, kMaxCaptureAudioFormats);
  EXPECT_EQ(all[2].audioFormats[kMaxCaptureAudioFormats - 1].rate, 8000 + kMaxCaptureAudioFormats - 1);
  for (const size_t none : {3u, 4u}) {
    EXPECT_EQ(all[none].audioFormatCount, 0) << none;
    EXPECT_EQ(all[none].audioFormats, nullptr) << none;
  }
}

TEST_F(RecordHost, AnExactClassIsFoundBeforeTheFallBackOfItsFileType) {
  discover({"a", "b"}, {"TRCA.type=AVIV", "TRCA.class=EXCT", "TRCB.type=AVIV"});
  RecordModuleRec module{};
  ASSERT_TRUE(FindRecordModule(fourCC("AVIV"), fourCC("EXCT"), &module));
  EXPECT_EQ(module.identity, fileOf("recorder_a.scx"));
  // Capture settings naming class 'ABCD' find the module for any class.
  ASSERT_TRUE(FindRecordModule(fourCC("AVIV"), fourCC("ABCD"), &module));
  EXPECT_EQ(module.identity, fileOf("recorder_b.scx"));
  EXPECT_FALSE(FindRecordModule(fourCC("WAVE"), fourCC("ABCD"), &module));
  EXPECT_EQ(module.identity, 0);
  EXPECT_TRUE(FindRecordModule(fourCC("AVIV"), fourCC("EXCT"), nullptr));
}

TEST_F(RecordHost, OpensOfOneModuleShareAnInstanceUntilItsLastUserCloses) {
  discover({"a"}, {"TRCA.result.3=6"});
  RecordModuleRec first{}, second{};
  const Handle instance = openA(nullptr, &first);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"TRCA open window=" + std::to_string(window()) +
                                                " at=0,0 size=320x240 values=7,8 instance=set"});
  // The second user shares the instance and learns the module's record all
  // the same.
  EXPECT_EQ(openA(nullptr, &second), instance);
  EXPECT_EQ(second.identity, first.identity);
  EXPECT_EQ(nameOf(second.name, sizeof second.name), "Test Recorder A");
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(recmodClose(instance), 0);
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(recmodClose(instance), 6);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"TRCA call 3 data=4242 parameter=0"});
  EXPECT_EQ(GetAGlobal(kSlotRecordInstances), 0);
  EXPECT_EQ(recmodClose(instance), paramErr);
  EXPECT_EQ(recmodPrepRecord(instance, 1), paramErr);
}

TEST_F(RecordHost, OpeningTakesTheBoundsAndGivesBackTheSizeTheModuleChose) {
  discover({"a"}, {"TRCA.open.width=200"});
  LRect bounds{5, 6, 105, 86};
  const Handle instance = openA(&bounds);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(takeLog().front(), "TRCA open window=" + std::to_string(window()) +
                                   " at=5,6 size=100x80 values=7,8 instance=set");
  EXPECT_EQ(bounds.left, 5);
  EXPECT_EQ(bounds.top, 6);
  EXPECT_EQ(bounds.right, 205);
  EXPECT_EQ(bounds.bottom, 86);
  recmodClose(instance);
}

TEST_F(RecordHost, AFailedOpenLeavesNothingRegistered) {
  discover({"a"}, {"TRCA.open.result=7"});
  RecordModuleRec out{};
  EXPECT_EQ(openA(nullptr, &out), nullptr);
  EXPECT_EQ(out.identity, 0);
  EXPECT_EQ(GetAGlobal(kSlotRecordInstances), 0);
  EXPECT_EQ(recmodOpen(fourCC("WAVE"), fourCC("????"), 0, nullptr, 0, 0, &out), nullptr);
  script({});
  const Handle instance = openA();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(recmodClose(instance), 0);
}

TEST_F(RecordHost, RequestsReachTheModuleWithItsPrivateData) {
  discover({"a"}, {"TRCA.open.data=99", "TRCA.result.4=3"});
  const Handle instance = openA();
  takeLog();
  char buffer[8] = {};
  const auto address = std::to_string(reinterpret_cast<intptr_t>(buffer));
  struct Row {
    int32_t result;
    std::string call;
  };
  const Row rows[] = {
      {recmodPrepRecord(instance, 11), "call 4 data=99 parameter=11"},
      {recmodStartRecord(instance, 12), "call 5 data=99 parameter=12"},
      {recmodServiceRecord(instance), "call 6 data=99 parameter=0"},
      {recmodStopRecord(instance), "call 7 data=99 parameter=0"},
      {recmodCloseRecord(instance), "call 8 data=99 parameter=0"},
      {recmodStepRecord(instance), "call 9 data=99 parameter=0"},
      {recmodIdle(instance, 13), "call 14 data=99 parameter=13"},
      {recmodDisplayFrame(instance), "call 16 data=99 parameter=0"},
      {recmodGetSetups(instance, buffer), "call 19 data=99 parameter=" + address},
      {recmodProcessEvent(instance, 15), "call 20 data=99 parameter=15"},
      {recmodQuerySettings(instance, buffer), "call 21 data=99 parameter=" + address},
  };
  const auto log = takeLog();
  ASSERT_EQ(log.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(log[i], "TRCA " + rows[i].call);
    EXPECT_EQ(rows[i].result, i == 0 ? 3 : 0) << rows[i].call;
  }
  EXPECT_EQ(gDebugLines, (std::vector<std::string>{"recmod_Open", "recmod_PrepRecord", "recmod_StartRecord",
                                                   "recmod_StopRecord", "recmod_CloseRecord", "recmod_StepRecord"}));
  recmodClose(instance);
}

TEST_F(RecordHost, AStillGivesItsSizeAndThreeResults) {
  discover({"a"}, {"TRCA.still.width=320", "TRCA.still.height=240", "TRCA.still.results=1,2,3"});
  const Handle instance = openA();
  takeLog();
  LRect rect{10, 10, 650, 490};
  int32_t r1 = 0, r2 = 0, r3 = 0;
  ASSERT_EQ(recmodStillRecord(instance, &rect, &r1, &r2, &r3), 0);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"TRCA still data=4242 size=640x480"});
  EXPECT_EQ(gDebugLines.back(), "recmod_StillRecord: bounds=[L=10,T=10,R=650,B=490]");
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, 320);
  EXPECT_EQ(rect.bottom, 240);
  EXPECT_EQ(r1 * 100 + r2 * 10 + r3, 123);

  script({"TRCA.result.10=4", "TRCA.still.results=7,7,7"});
  EXPECT_EQ(recmodStillRecord(instance, &rect, &r1, nullptr, nullptr), 4);
  EXPECT_EQ(rect.right, 320);
  EXPECT_EQ(r1, 1);
  recmodClose(instance);
}

TEST_F(RecordHost, SetupWritesBackTheSettingsItAccepted) {
  discover({"a"}, {"TRCA.setup.settings=9"});
  const Handle instance = openA();
  takeLog();
  intptr_t settings = 5;
  ASSERT_EQ(recmodDoSetup(instance, 1, 2, &settings), 0);
  EXPECT_EQ(settings, 9);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"TRCA setup data=4242 values=1,2 settings=5"});
  script({"TRCA.setup.settings=11", "TRCA.result.11=2"});
  EXPECT_EQ(recmodDoSetup(instance, 1, 2, &settings), 2);
  EXPECT_EQ(settings, 9);
  recmodClose(instance);
}

// A module that asked to stay active while its setup dialog runs is not
// deactivated from within the dialog; any other deactivation reaches it.
TEST_F(RecordHost, ADeactivationDuringSetupIsIgnoredForAModuleThatStaysActive) {
  struct Row {
    const char *stay;
    std::vector<std::string> log;
  };
  const Row rows[] = {
      {"1", {"TRCA setup data=4242 values=0,0 settings=0", "TRCA deactivate during setup=0"}},
      {"0",
       {"TRCA setup data=4242 values=0,0 settings=0", "TRCA call 12 data=4242 parameter=0",
        "TRCA deactivate during setup=0"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.stay);
    discover({"a"}, {std::string("TRCA.stay=") + row.stay, "TRCA.setup.deactivate=1"});
    const Handle instance = openA();
    takeLog();
    intptr_t settings = 0;
    ASSERT_EQ(recmodDoSetup(instance, 0, 0, &settings), 0);
    EXPECT_EQ(takeLog(), row.log);
    // Outside the dialog the deactivation is sent.
    EXPECT_EQ(recmodActivate(instance, 0), 0);
    EXPECT_EQ(takeLog(), std::vector<std::string>{"TRCA call 12 data=4242 parameter=0"});
    recmodClose(instance);
    recordShutdown();
  }
  EXPECT_NE(std::find(gDebugLines.begin(), gDebugLines.end(), "recmod_SetActive: activate=0"), gDebugLines.end());
}

TEST_F(RecordHost, TheDisplayIsSetAndItsPositionQueried) {
  discover({"a"}, {"TRCA.query.left=30", "TRCA.query.width=64"});
  const Handle instance = openA();
  takeLog();
  const LRect bounds{5, 6, 105, 86};
  EXPECT_EQ(recmodSetDisp(instance, window(), &bounds, 3), 0);
  EXPECT_EQ(recmodSetDisp(instance, window(), nullptr, 4), 0);
  const std::string shown = "TRCA display data=4242 window=" + std::to_string(window());
  EXPECT_EQ(takeLog(), (std::vector<std::string>{shown + " at=5,6 size=100x80 value=3",
                                                 shown + " at=0,0 size=320x240 value=4"}));
  EXPECT_EQ(gDebugLines[gDebugLines.size() - 2], "recmod_SetDisp: bounds=[L=5,T=6,R=105,B=86]");
  EXPECT_EQ(gDebugLines.back(), "recmod_SetDisp: window");

  LRect rect{1, 2, 11, 22};
  ASSERT_EQ(recmodQueryDisplayPos(instance, 9, &rect), 0);
  EXPECT_EQ(takeLog(), std::vector<std::string>{"TRCA query data=4242 value=9 at=1,2 size=10x20 zero=0"});
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 94);
  EXPECT_EQ(rect.bottom, 22);
  script({"TRCA.query.left=50", "TRCA.result.18=1"});
  EXPECT_EQ(recmodQueryDisplayPos(instance, 9, &rect), 1);
  EXPECT_EQ(rect.left, 30);
  recmodClose(instance);
}

TEST_F(RecordHost, CaptureAudioIsBroughtToAFormTheFormatOffers) {
  discover({"a"}, {"TRCA.type=AVIV", "TRCA.formats=6", "TRCA.format.0=RAW ", "TRCA.format.1=IMA4",
                   "TRCA.format.1.audio=8:48000,4:-1", "TRCA.format.2=ALL ", "TRCA.format.2.audio=15:-1",
                   "TRCA.format.3=MONO", "TRCA.format.3.audio=1:22050", "TRCA.format.4=NONE",
                   "TRCA.format.4.audio=0:32000", "TRCA.format.5=ANYR", "TRCA.format.5.audio=2:-1"});
  struct Row {
    const char *format;
    int32_t flags, rate;
    int16_t answer;
    int32_t flagsAfter, rateAfter;
  };
  const Row rows[] = {
      {"RAW ", 2, 11025, 1, 2, 11025},  // no list: anything goes
      {"IMA4", 8, 48000, 1, 8, 48000},  {"IMA4", 4, 44100, 1, 4, 44100},  // the second entry takes any rate
      {"IMA4", 2, 48000, 0, 8, 48000},  {"IMA4", 1, 96000, 0, 8, 48000},
      {"ALL ", 1, 96000, 1, 1, 96000},  {"MONO", 8, 44100, 0, 1, 22050},
      {"NONE", 8, 44100, 0, 8, 32000},  // the first entry offers no form: the flags stay
      {"ANYR", 8, 32000, 0, 2, 44100},  {"XXXX", 8, 32000, -1, 8, 32000},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.format) + " " + std::to_string(row.flags) + " " + std::to_string(row.rate));
    int32_t flags = row.flags, rate = row.rate;
    const FourCC code = LUMA_FOURCC(row.format[0], row.format[1], row.format[2], row.format[3]);
    EXPECT_EQ(recmodRectifyAudio(fourCC("AVIV"), fourCC("ABCD"), code, &flags, &rate), row.answer);
    EXPECT_EQ(flags, row.flagsAfter);
    EXPECT_EQ(rate, row.rateAfter);
  }
  int32_t flags = 8, rate = 1;
  EXPECT_EQ(recmodRectifyAudio(fourCC("WAVE"), fourCC("????"), fourCC("RAW "), &flags, &rate), -1);
  EXPECT_EQ(recmodRectifyAudio(fourCC("AVIV"), fourCC("????"), fourCC("RAW "), nullptr, &rate), -1);
}

TEST_F(RecordHost, ShutdownClosesOpenInstancesThenEndsEveryModule) {
  discover({"a", "b"}, {"TRCA.formats=1", "TRCA.format.0.audio=8:48000"});
  ASSERT_NE(openA(), nullptr);
  takeLog();
  recordShutdown();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"TRCA call 3 data=4242 parameter=0", "TRCA call 1 data=0 parameter=0",
                                                 "TRCB call 1 data=0 parameter=0"}));
  for (const int32_t slot : {kSlotRecordModules, kSlotCaptureFormats, kSlotRecordInstances, kSlotRecordCallbacks})
    EXPECT_EQ(GetAGlobal(slot), 0) << slot;
}

}  // namespace
