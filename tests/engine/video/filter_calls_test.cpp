// Filter: each selector reaches the module with its record, the version-2
// record, dispatch by the module's kind, and ListHasActiveLXFilter.
#include <cstring>

#include "engine/video/filter_seams.hpp"
#include "filter_test_support.hpp"
#include "lumacore/audio_filters.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace {

using namespace filtertest;

// The module reports this pixel as ff302010, the bytes in the reverse of bgra's argument order, as
// the check on s below expects.
constexpr uint32_t kGrey = bgra(0x10, 0x20, 0x30, 0xFF);
// Level 0x0102, colour 01 02 03 04, mode 5.
const char kBlock[] = "02010102030405000000";

// A utility record for the slot the program fills.
const UtilityRecord kUtilities{};

TEST_F(FilterHost, EverySelectorReachesTheModuleWithItsRecord) {
  const TDB base{0, 30, 1};
  const PixOwner source = picture(4, 3, kGrey), destination = picture(4, 3, 0);
  // With the utility record placed in its slot, the module sees utilities as 1. The audio test
  // below leaves it empty and sees 0.
  SetAGlobal(kSlotUtilityRecord, reinterpret_cast<intptr_t>(&kUtilities));
  // Equal keyframes at 0 and 30 make the block at part 7 of 30 exactly kBlock.
  const CompSpec spec = keyframes(filter, {{0, kBlock}, {30, kBlock}});
  struct Row {
    int16_t selector;
    const char *script;
    int16_t result;
    const char *params;  // the block the module saw
  };
  // These scripted answers are the results the table expects: 3 for pixel aspect, 1 for silent
  // setup and 0 for setup.
  script({"FILT.aspect=3", "FILT.silent.result=1", "FILT.setup.result=0"});
  // Only the render selector sees the keyframed block. Every other selector is handed the CompSpec
  // itself.
  for (const Row &row : {Row{kFilterRender, "", 0, kBlock}, Row{kFilterSetup, "", 0, "spec"},
                         Row{kFilterPixelAspect, "", 3, "spec"}, Row{kFilterSilentSetup, "", 1, "spec"},
                         Row{kFilterCleanup, "", 0, "spec"}}) {
    SCOPED_TRACE(row.selector);
    Handle r = record(source.get(), destination.get(), 7, 30, spec, nullptr, &base);
    // Fresh sequence data for each row. Cleanup releases it and leaves the field null; otherwise
    // the test disposes of it.
    fields(r).sequenceData = NewHandleClear(4);
    EXPECT_EQ(Filter(filter, row.selector, r, nullptr), row.result);
    const auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    const Call &call = calls[0];
    EXPECT_EQ(call.at("sel"), std::to_string(row.selector));
    EXPECT_EQ(call.at("part"), "7");
    EXPECT_EQ(call.at("total"), "30");
    EXPECT_EQ(call.at("request"), "7");
    EXPECT_EQ(call.at("utilities"), "1");
    EXPECT_EQ(call.at("rate"), "30");
    EXPECT_EQ(call.at("s"), "ff302010");
    if (std::string(row.params) == "spec") {
      // The CompSpec is checked by its first four bytes only.
      EXPECT_EQ(call.at("params").substr(0, 8), "646e6152") << "the CompSpec itself outside rendering";
    } else {
      EXPECT_EQ(call.at("params"), row.params);
    }
    // The record holds the CompSpec again after a render.
    EXPECT_EQ(fields(r).parameters.get(), spec);
    if (row.selector == kFilterCleanup) {
      EXPECT_EQ(fields(r).sequenceData.get(), nullptr);
    } else {
      DisposeHandle(fields(r).sequenceData);
    }
    DisposeHandle(r);
  }
  // Inverting the three colour bytes while keeping alpha shows the render wrote the destination.
  EXPECT_EQ(pixels(destination.get()), std::vector<uint32_t>(12, kGrey ^ 0x00FFFFFFu));
  DisposeCompSpec(spec);
}

TEST_F(FilterHost, AVersionTwoModuleGetsFramesAndHandsBackItsParameters) {
  // A rate of 3000 over a scale of 100 is 30 frames a second. Part 250 is therefore 2.5 frames and
  // total 1000 is 10 frames.
  const TDB base{0, 3000, 100};  // 30 frames a second
  const PixOwner source = picture(4, 3, kGrey), destination = picture(4, 3, 0);
  script({"FILT.setup.params=0a0b", "FILT.sequence=1"});
  Handle raw = NewHandleClear(2);
  Handle r = record(source.get(), destination.get(), 250, 1000, raw, nullptr, &base);
  EXPECT_EQ(Filter(versionTwo, kFilterSetup, r, nullptr), 0);
  auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("part"), "3");  // 2.5 frames, rounded
  EXPECT_EQ(calls[0].at("total"), "10");
  // The request is 2, not the rounded part of 3.
  EXPECT_EQ(calls[0].at("request"), "2");
  EXPECT_EQ(calls[0].at("rate"), "30");
  // The module sees the 2-byte cleared handle it was given as 0000. After setup, the record holds
  // the 2-byte block the script makes it hand back, starting with 0x0a.
  EXPECT_EQ(calls[0].at("params"), "0000");
  Handle given = fields(r).parameters;
  ASSERT_NE(given, nullptr);
  ASSERT_EQ(GetHandleSize(given), 2);
  EXPECT_EQ((*given)[0], 0x0a);

  // Rendering: the sequence data the module makes comes back too.
  const CompSpec spec = keyframes(versionTwo, {{0, kBlock}, {1000, kBlock}});
  // For rendering, the record's parameters become the keyframed spec instead of the handed-back
  // block.
  fields(r).parameters = spec;
  EXPECT_EQ(Filter(versionTwo, kFilterRender, r, nullptr), 0);
  calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("seq"), "1");
  ASSERT_NE(fields(r).sequenceData.get(), nullptr);
  EXPECT_EQ(Filter(versionTwo, kFilterCleanup, r, nullptr), 0);
  EXPECT_EQ(fields(r).sequenceData.get(), nullptr);
  DisposeHandle(given);
  DisposeCompSpec(spec);
  DisposeHandle(r);
}

TEST_F(FilterHost, ModulesAreCalledByTheirKind) {
  // An audio filter gets its own record through the audio host's call.
  Handle audioRecord = NewHandleClear(sizeof(AudioFilterRecord));
  int16_t in[4] = {1, 2, 3, 4}, out[4] = {};
  auto &a = *reinterpret_cast<AudioFilterRecord *>(*audioRecord);
  a.source = in;
  a.destination = out;
  // bufferBytes is 8 for four 16-bit samples, which the module reports as bytes. out[3] equal to 4
  // shows the input reached the output.
  a.bufferBytes = sizeof in;
  a.requestCode = kAudioFilterRequest;
  EXPECT_EQ(Filter(audio, kAudioFilterProcess, audioRecord, nullptr), 0);
  auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("what"), "audio");
  EXPECT_EQ(calls[0].at("bytes"), "8");
  EXPECT_EQ(calls[0].at("utilities"), "0") << "the program fills slot 81; these tests leave it empty";
  EXPECT_EQ(out[3], 4);
  // A record too short for its kind reaches no module.
  Handle tooShort = NewHandleClear(sizeof(AudioFilterRecord) - 1);
  // A record one byte short of an audio record gets result 1 for both the audio module and the
  // video filter, and neither is called.
  EXPECT_EQ(Filter(audio, kAudioFilterProcess, tooShort, nullptr), 1);
  EXPECT_EQ(Filter(filter, kFilterRender, tooShort, nullptr), 1);
  EXPECT_TRUE(takeCalls().empty());

  // The audio host's call, once installed, replaces the plain one.
  static int audioCalls = 0;
  luma::filters::FilterSeams seams;
  seams.audioFilter = [](xFilterProc, int16_t, Handle) -> int16_t {
    ++audioCalls;
    return 9;
  };
  // A compositing-product filter goes to its host, never to "xFilter".
  static int16_t compositingModule = 0;
  seams.compositingFilter = [](int16_t module, int16_t selector, Handle, FilterEntry *) -> int16_t {
    compositingModule = module;
    return static_cast<int16_t>(40 + selector);
  };
  // Before any host is installed, a compositing module returns 1.
  EXPECT_EQ(Filter(compositing, kFilterRender, audioRecord, nullptr), 1) << "no host: the module cannot be called";
  // setFilterSeams returns the seams it replaces, so they can be put back after the checks.
  const luma::filters::FilterSeams saved = luma::filters::setFilterSeams(seams);
  EXPECT_EQ(Filter(audio, kAudioFilterProcess, audioRecord, nullptr), 9);
  EXPECT_EQ(audioCalls, 1);
  // The stub returns 40 plus the selector, so 41 confirms that kFilterSetup arrived unchanged.
  EXPECT_EQ(Filter(compositing, kFilterSetup, audioRecord, nullptr), 41);
  EXPECT_EQ(compositingModule, compositing);
  luma::filters::setFilterSeams(saved);
  // Both installed hosts answered on their own, so no module call was recorded.
  EXPECT_TRUE(takeCalls().empty());

  // A module that cannot be opened, and no record at all.
  EXPECT_EQ(Filter(999, kFilterRender, audioRecord, nullptr), 1);
  // A null record also gives 1 for a video filter.
  EXPECT_EQ(Filter(filter, kFilterRender, nullptr, nullptr), 1);
  DisposeHandle(audioRecord);
  DisposeHandle(tooShort);
}

TEST_F(FilterHost, AListHasAnActiveCompositingFilterOnlyWhenOneIsSwitchedOn) {
  struct Row {
    const char *what;
    std::vector<std::pair<int16_t, uint8_t>> entries;  // module, shy
    bool active;
  };
  // Only a compositing entry whose shy byte is 0 makes a list active, wherever it stands in the
  // list.
  const std::vector<Row> rows = {
      {"none", {}, false},
      {"video filters only", {{filter, 0}, {still, 0}}, false},
      {"a compositing filter switched off", {{filter, 0}, {compositing, 1}}, false},
      {"a compositing filter after others", {{filter, 1}, {still, 0}, {compositing, 0}}, true},
  };
  for (const Row &row : rows) {
    std::vector<EntryBytes> entries;
    for (const auto &[module, shy] : row.entries) entries.emplace_back(module, nullptr, shy);
    Handle list = filterList(entries);
    EXPECT_EQ(ListHasActiveLXFilter(list) != 0, row.active) << row.what;
    // Only whole entries count: the same list cut by one byte loses its last.
    SetHandleSize(list, GetHandleSize(list) - (row.entries.empty() ? 0 : 1));
    EXPECT_FALSE(ListHasActiveLXFilter(list)) << row.what << ", cut";
    DisposeHandle(list);
  }
  // A null list counts as having no active filter.
  EXPECT_FALSE(ListHasActiveLXFilter(nullptr));
}

}  // namespace
