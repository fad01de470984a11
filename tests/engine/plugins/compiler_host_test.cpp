// The compiler host with the scriptable test compiler
// (fixtures/compilers/test_compiler.c) found by discovery: units, the
// prefilled and corrected subtype and compressor records, the lookups, the
// settings exchange, shutdown, and a call that reaches the standard
// parameters from the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "lumacore/compiler_host.h"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/plugin_discovery.h"
#include "plugin_host_support.hpp"

namespace {

using plugintest::fourCC;

class CompilerHost : public plugintest::PluginHost {
 protected:
  void SetUp() override {
    PluginHost::SetUp();
    InitCompilers();
  }
  void TearDown() override {
    CompilerShutdown();
    PluginHost::TearDown();
  }

  // Installs the test compiler with this script and runs discovery; the
  // module's file number.
  int16_t discover(const std::vector<std::string> &lines) {
    script(lines);
    const auto module = root / "plug-ins" / "test_compiler.scx";
    if (!std::filesystem::exists(module)) install(TEST_COMPILER_MODULE, module.filename());
    AddPlugins();
    const Handle record = FindName(module.c_str(), 0, 0);
    return record != nullptr ? *reinterpret_cast<const int16_t *>(*record) : int16_t{0};
  }

  // The logged calls that begin with `what`.
  std::vector<std::string> logged(const std::string &what) {
    std::vector<std::string> lines;
    for (const std::string &line : takeLog()) {
      if (line.rfind("TCMP " + what, 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  static std::vector<CompilerRec> compilers() {
    std::vector<CompilerRec> all;
    for (CompilerRec r{}; GetIndexedCompilerEntry(static_cast<int32_t>(all.size()), &r);) all.push_back(r);
    return all;
  }
  static std::vector<CompilerSubtypeRec> subtypes() {
    std::vector<CompilerSubtypeRec> all;
    for (CompilerSubtypeRec r{}; GetIndexedCompilerSubTypeEntry(static_cast<int32_t>(all.size()), &r);)
      all.push_back(r);
    return all;
  }
  static std::vector<CompilerAudioRec> compressors() {
    std::vector<CompilerAudioRec> all;
    for (CompilerAudioRec r{}; GetIndexedCompilerAudioEntry(static_cast<int32_t>(all.size()), &r);)
      all.push_back(r);
    return all;
  }
};

std::string nameOf(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

TEST_F(CompilerHost, AModuleAnswering20Then20Then0RegistersThreeCompilers) {
  const int16_t file = discover({"TCMP.startup.0=20", "TCMP.startup.1=20", "TCMP.startup.2=0", "TCMP.startup.3=20",
                                 "TCMP.class.1=EXCT", "TCMP.type.2=TST2"});
  ASSERT_NE(file, 0);
  const auto all = compilers();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(GetCompilerCount(), 3);
  for (int32_t unit = 0; unit < 3; ++unit) {
    SCOPED_TRACE(unit);
    const CompilerRec &r = all[static_cast<size_t>(unit)];
    EXPECT_EQ(r.fileNumber, file);
    EXPECT_EQ(r.unitIndex, unit);
    EXPECT_EQ(nameOf(r.name, sizeof r.name), "Test Compiler");  // the module's text, the name being empty
    EXPECT_TRUE(std::all_of(std::begin(r.compilerOwn12), std::end(r.compilerOwn12),
                            [](uint8_t b) { return b == 0xC1; }));
  }
  EXPECT_EQ(all[1].classID, fourCC("EXCT"));
  EXPECT_EQ(all[2].fileType, fourCC("TST2"));
  const std::string during = " file=" + std::to_string(file) + " version=3 suites=slot365 slot333=" +
                             std::to_string(file);
  EXPECT_EQ(logged("startup"), (std::vector<std::string>{"TCMP startup unit=0" + during,
                                                         "TCMP startup unit=1" + during,
                                                         "TCMP startup unit=2" + during}));
  EXPECT_EQ(GetAGlobal(kSlotPluginFileNumber), 0);
  CompilerRec past{};
  past.custom = 9;
  EXPECT_FALSE(GetIndexedCompilerEntry(3, &past));
  EXPECT_EQ(past.custom, 0);
}

TEST_F(CompilerHost, AModuleThatAlwaysAnswersMoreUnitsIsStoppedAtTheCap) {
  discover({"TCMP.startup=20"});
  EXPECT_EQ(GetCompilerCount(), 64);
  EXPECT_EQ(logged("startup").size(), 64u);
}

TEST_F(CompilerHost, TheHostsFieldsAreItsOwnAndNamesEndInsideTheirFields) {
  const int16_t file = discover({"TCMP.startup.0=20", "TCMP.startup.1=0", "TCMP.fill.0=1", "TCMP.tamper.0=1",
                                 "TCMP.name.1=My Compiler"});
  const auto all = compilers();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].fileNumber, file);
  EXPECT_EQ(all[0].unitIndex, 0);
  EXPECT_EQ(nameOf(all[0].name, sizeof all[0].name), std::string(sizeof all[0].name - 1, 'N'));
  EXPECT_EQ(nameOf(all[1].name, sizeof all[1].name), "My Compiler");
}

// Subtype i of unit 0 is given the fields of row i; each row names what the
// host must make of them.
TEST_F(CompilerHost, SubtypesArePrefilledAndCorrected) {
  using Subtype = const CompilerSubtypeRec &;
  struct Row {
    std::vector<std::string> fields;
    std::function<bool(Subtype)> holds;
    const char *shows;
  };
  const std::vector<Row> rows = {
      {{"maxw=0"}, [](Subtype r) { return r.maxWidth == 4000 && r.maxHeight == 4000; }, "no maximum: 4000"},
      {{"maxw=5000"}, [](Subtype r) { return r.maxWidth == 4000; }, "above 4000: 4000"},
      {{"maxw=1920"}, [](Subtype r) { return r.maxWidth == 1920; }, "a maximum within range stays"},
      {{"minw=0"}, [](Subtype r) { return r.minWidth == 1 && r.minHeight == 1; }, "no minimum: 1"},
      {{"minw=-7"}, [](Subtype r) { return r.minWidth == 1; }, "a negative minimum: 1"},
      {{"q=150"}, [](Subtype r) { return r.defaultQuality == 100; }, "quality 150: 100"},
      {{"q=-1"}, [](Subtype r) { return r.defaultQuality == -1; }, "quality -1 (none) stays"},
      {{"q=-5"}, [](Subtype r) { return r.defaultQuality == 100; }, "another negative quality: 100"},
      {{"q=0"}, [](Subtype r) { return r.defaultQuality == 0; }, "quality 0 stays"},
      {{"l273=0"}, [](Subtype r) { return r.long273 == 1; }, "long 273 at least 1"},
      {{"fixed=1", "scale=0", "samp=1"}, [](Subtype r) { return r.fixedRate == 0; }, "a fixed rate of scale 0: none"},
      {{"fixed=1", "scale=25", "samp=-1"}, [](Subtype r) { return r.fixedRate == 0; }, "negative samples: none"},
      {{"fixed=1", "scale=25", "samp=1"},
       [](Subtype r) { return r.fixedRate == 1 && r.fixedScale == 25 && r.fixedSampleSize == 1; },
       "a whole fixed rate stays"},
      {{"=RAW "}, [](Subtype r) { return nameOf(r.name, sizeof r.name) == "Uncompressed"; }, "unnamed RAW"},
      {{"=RAW ", "name=Raw 32"}, [](Subtype r) { return nameOf(r.name, sizeof r.name) == "Raw 32"; }, "named RAW"},
      {{"=rle "}, [](Subtype r) { return r.name[0] == '\0'; }, "another unnamed code stays unnamed"},
      {{"fill=1"}, [](Subtype r) { return nameOf(r.name, sizeof r.name) == std::string(255, 'n'); }, "name ended"},
  };
  std::vector<std::string> lines = {"TCMP.subtypes.0=" + std::to_string(rows.size())};
  for (size_t i = 0; i < rows.size(); ++i) {
    for (const std::string &field : rows[i].fields) {
      lines.push_back("TCMP.sub.0." + std::to_string(i) + (field[0] == '=' ? "" : ".") + field);
    }
  }
  const int16_t file = discover(lines);
  EXPECT_EQ(logged("sub 0 0 pre").front(),
            "TCMP sub 0 0 pre file=" + std::to_string(file) +
                " code=-1 mask=60 l269=4 l273=1 min=1x1 max=4000x4000 q=-1 l311=-1 type=TST1 class=????");
  const auto all = subtypes();
  ASSERT_EQ(all.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].shows);
    const CompilerSubtypeRec &r = all[i];
    EXPECT_TRUE(rows[i].holds(r));
    // What the compiler wrote over the owner's fields is put back; its own
    // bytes are kept.
    EXPECT_EQ(+r.fileNumber, file);
    EXPECT_EQ(+r.fileType, fourCC("TST1"));
    EXPECT_EQ(+r.classID, fourCC("????"));
    EXPECT_EQ(r.reserved293[0], 0x5E);
  }
}

TEST_F(CompilerHost, ListsEndAtTheEndCodeAFailureOrIndex1000) {
  struct Row {
    std::vector<std::string> script;
    size_t stored;
    size_t asked;
  };
  for (const Row &row : {Row{{"TCMP.subtypes.0=3"}, 3, 4}, Row{{"TCMP.subtypes.0=5", "TCMP.sub.0.2.result=7"}, 2, 3},
                         Row{{"TCMP.subtypes.0=-1"}, 1001, 1001}}) {
    SCOPED_TRACE(row.script.back());
    discover(row.script);
    EXPECT_EQ(subtypes().size(), row.stored);
    const auto asked = logged("sub 0");
    EXPECT_EQ(asked.size(), row.asked);
    CompilerShutdown();
  }
}

TEST_F(CompilerHost, AudioCompressorsArePrefilledAndNamed) {
  const int16_t file =
      discover({"TCMP.audios.0=2", "TCMP.aud.0.0=RAW ", "TCMP.aud.0.1=IMA4", "TCMP.aud.0.1.name=IMA 4:1"});
  EXPECT_EQ(logged("aud 0 0 pre").front(),
            "TCMP aud 0 0 pre file=" + std::to_string(file) + " code=-1 l265=0 type=TST1 class=????");
  const auto all = compressors();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(nameOf(all[0].name, sizeof all[0].name), "Uncompressed");
  EXPECT_EQ(nameOf(all[1].name, sizeof all[1].name), "IMA 4:1");
  EXPECT_EQ(+all[1].code, fourCC("IMA4"));
  EXPECT_EQ(+all[1].fileNumber, file);
}

// The exact class wins over '????' of the same file type, whichever of the
// two the module reported first.
class CompilerOrder : public CompilerHost, public ::testing::WithParamInterface<bool> {};

TEST_P(CompilerOrder, FindCompilerPrefersTheExactClass) {
  const bool anyFirst = GetParam();
  discover({"TCMP.startup=20", "TCMP.startup.2=0", std::string("TCMP.class.0=") + (anyFirst ? "????" : "EXCT"),
            std::string("TCMP.class.1=") + (anyFirst ? "EXCT" : "????"), "TCMP.type.2=TST2", "TCMP.class.2=EXCT"});
  ASSERT_EQ(GetCompilerCount(), 3);
  CompilerRec found{};
  ASSERT_TRUE(FindCompiler(fourCC("TST1"), fourCC("EXCT"), &found));
  EXPECT_EQ(found.classID, fourCC("EXCT"));
  EXPECT_EQ(found.unitIndex, anyFirst ? 1 : 0);
  ASSERT_TRUE(FindCompiler(fourCC("TST1"), fourCC("OTHR"), &found));
  EXPECT_EQ(found.classID, fourCC("????"));
  EXPECT_EQ(found.unitIndex, anyFirst ? 0 : 1);
  EXPECT_TRUE(FindCompiler(fourCC("TST1"), fourCC("EXCT"), nullptr));
  // TST2 has no compiler for any class, and TST3 none at all.
  EXPECT_FALSE(FindCompiler(fourCC("TST2"), fourCC("OTHR"), &found));
  EXPECT_EQ(found.fileType, 0u);
  EXPECT_FALSE(FindCompiler(fourCC("TST3"), fourCC("????"), &found));
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, CompilerOrder, ::testing::Bool());

TEST_F(CompilerHost, CustomCompilersAreListedApart) {
  discover({"TCMP.startup=20", "TCMP.startup.3=0", "TCMP.custom.1=1", "TCMP.custom.3=1"});
  ASSERT_EQ(GetCompilerCount(), 4);
  EXPECT_EQ(GetCustomCompilerCount(), 2);
  CompilerRec r{};
  ASSERT_TRUE(GetIndexedCustomCompilerEntry(0, &r));
  EXPECT_EQ(r.unitIndex, 1);
  ASSERT_TRUE(GetIndexedCustomCompilerEntry(1, &r));
  EXPECT_EQ(r.unitIndex, 3);
  EXPECT_FALSE(GetIndexedCustomCompilerEntry(2, &r));
  EXPECT_EQ(r.unitIndex, 0);
  EXPECT_FALSE(GetIndexedCustomCompilerEntry(-1, &r));
}

TEST_F(CompilerHost, SubtypesAndCompressorsAreFoundByAllFourKeys) {
  const int16_t file = discover({"TCMP.startup.0=20", "TCMP.startup.1=0", "TCMP.class.1=EXCT", "TCMP.subtypes.0=2",
                                 "TCMP.subtypes.1=1",
                                 "TCMP.audios.0=1", "TCMP.audios.1=1"});
  ASSERT_EQ(subtypes().size(), 3u);
  CompilerSubtypeRec subtype{};
  ASSERT_TRUE(FindCompilerSubtype(file, fourCC("TST1"), fourCC("????"), fourCC("S01 "), &subtype));
  EXPECT_EQ(+subtype.subtype, fourCC("S01 "));
  EXPECT_TRUE(FindCompilerSubtype(file, fourCC("TST1"), fourCC("EXCT"), fourCC("S10 "), nullptr));
  EXPECT_FALSE(FindCompilerSubtype(file, fourCC("TST1"), fourCC("EXCT"), fourCC("S01 "), nullptr));
  EXPECT_FALSE(FindCompilerSubtype(file, fourCC("TST2"), fourCC("????"), fourCC("S01 "), nullptr));
  EXPECT_FALSE(FindCompilerSubtype(static_cast<int16_t>(file + 1), fourCC("TST1"), fourCC("????"), fourCC("S01 "),
                                   &subtype));
  EXPECT_EQ(+subtype.subtype, 0u);
  CompilerAudioRec audio{};
  ASSERT_TRUE(FindCompilerAudioCompressor(file, fourCC("TST1"), fourCC("EXCT"), fourCC("A10 "), &audio));
  EXPECT_EQ(+audio.classID, fourCC("EXCT"));
  EXPECT_FALSE(FindCompilerAudioCompressor(file, fourCC("TST1"), fourCC("????"), fourCC("A10 "), nullptr));
}

TEST_F(CompilerHost, TheSettingsExchangeWritesBackOnlyWhatWasAccepted) {
  const int16_t file = discover({});
  struct Row {
    int32_t selector;
    std::vector<std::string> script;
    int32_t result;
    int32_t value;
    const char *call;
  };
  const Row rows[] = {
      {compSettings5, {}, 0, 8, "TCMP settings 5 value=7 arguments=3,0"},  // one argument
      {compSettings6, {"TCMP.settings.value=42", "TCMP.settings.result=19"}, 19, 42,
       "TCMP settings 6 value=7 arguments=3,4"},
      {compSettings7, {"TCMP.settings.value=42", "TCMP.settings.result=5"}, 5, 7,
       "TCMP settings 7 value=7 arguments=3,4"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.call);
    script(row.script);
    int32_t value = 7;
    EXPECT_EQ(CompilerExchangeSettings(file, row.selector, &value, 3, 4), row.result);
    EXPECT_EQ(value, row.value);
    EXPECT_EQ(logged("settings"), std::vector<std::string>{row.call});
  }
  int32_t value = 7;
  EXPECT_EQ(CompilerExchangeSettings(file, compCompile, &value, 3, 4), paramErr);
  EXPECT_EQ(CompilerExchangeSettings(file, compSettings5, nullptr, 3, 4), paramErr);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(CompilerHost, ShutdownReachesEveryCompilerAndEmptiesTheTables) {
  discover({"TCMP.startup=20", "TCMP.startup.2=0", "TCMP.subtypes.0=1", "TCMP.audios.0=1"});
  takeLog();
  CompilerShutdown();
  EXPECT_EQ(logged("shutdown").size(), 3u);
  EXPECT_EQ(GetCompilerCount(), 0);
  for (const int32_t slot : {kSlotCompilerList, kSlotCompilerSubtypes, kSlotCompilerAudioList, kSlotCompilerStdParms})
    EXPECT_EQ(GetAGlobal(slot), 0) << slot;
}

TEST_F(CompilerHost, AModuleWithoutTheEntryRegistersNothingAndCallsGiveOne) {
  install(COMPILER_WITHOUT_ENTRY_MODULE, "no_entry.scx");
  AddPlugins();
  EXPECT_EQ(GetCompilerCount(), 0);
  const Handle record = FindName((root / "plug-ins" / "no_entry.scx").c_str(), 0, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(CallCompiler(*reinterpret_cast<const int16_t *>(*record), compCompile, 0, 0), compMissingPlugin);
  EXPECT_EQ(CallCompiler(0, compCompile, 0, 0), compMissingPlugin);
}

TEST_F(CompilerHost, ACompileCallReachesTheStandardParameters) {
  const int16_t file = discover({"TCMP.compile.result=3"});
  takeLog();
  alignas(8) unsigned char bytes[sizeof(CompileRec)] = {};
  auto *record = reinterpret_cast<CompileRec *>(bytes);
  record->long122 = 1234;
  const std::string output = (root / "out.avi").string();
  std::memcpy(record->name, output.c_str(), output.size() + 1);
  EXPECT_EQ(CallCompiler(file, compCompile, reinterpret_cast<intptr_t>(record), 0), 3);
  // The disk has room and nothing asks to stop; no compile serves frames.
  EXPECT_EQ(logged("compile"), std::vector<std::string>{"TCMP compile abort=0 long=1234 frame=9"});
}

}  // namespace
