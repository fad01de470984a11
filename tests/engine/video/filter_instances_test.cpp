// One filter on one frame for the frame renderer: the record it gets and
// its sequence data, kept in the instance table while a sequence is open
// and released after each frame otherwise.
#include "engine/video/filter_frame.hpp"
#include "engine/video/filter_instances.hpp"
#include "filter_test_support.hpp"
#include "lumacore/memory.h"

namespace {

using namespace filtertest;
using luma::filters::FilterFrame;

constexpr uint32_t kGrey = bgra(0x10, 0x20, 0x30, 0xFF);
const char kBlock[] = "02010102030405000000";

class FilterFrames : public FilterHost {
 protected:
  void SetUp() override {
    FilterHost::SetUp();
    script({"FILT.sequence=1"});
    spec = keyframes(filter, {{0, kBlock}, {1000, kBlock}});
  }
  void TearDown() override {
    luma::filters::releaseAllInstances();
    DisposeCompSpec(spec);
    FilterHost::TearDown();
  }

  // Renders the entry's filter for the clip and index at part 10 of 100.
  Call frame(EntryBytes &entry, int32_t clip, int16_t index, bool open) {
    FilterFrame f;
    f.clip = clip;
    f.index = index;
    f.itemTime = 300;
    f.part = 10;
    f.total = 100;
    f.timeBase = &base;
    f.source = source.get();
    f.destination = destination.get();
    f.field = 3;
    f.renderFlags = kRenderDepth32;
    f.sequenceOpen = open;
    EXPECT_EQ(luma::filters::renderFilterFrame(entry.get(), f), 0);
    const auto calls = takeCalls();
    EXPECT_FALSE(calls.empty());
    return calls.empty() ? Call{} : calls.front();
  }

  const TDB base{0, 30, 1};
  CompSpec spec = nullptr;
  PixOwner source = picture(4, 2, kGrey), destination = picture(4, 2, 0);
};

TEST_F(FilterFrames, TheRecordCarriesTheFrame) {
  EntryBytes entry(filter, spec);
  const Call call = frame(entry, 7, 0, false);
  EXPECT_EQ(call.at("sel"), "0");
  EXPECT_EQ(call.at("part"), "10");
  EXPECT_EQ(call.at("total"), "100");
  EXPECT_EQ(call.at("field"), "1") << "bit 0 of the field flags";
  EXPECT_EQ(call.at("flags"), "32");
  EXPECT_EQ(call.at("request"), "7");
  EXPECT_EQ(call.at("rate"), "30");
  EXPECT_EQ(call.at("params"), kBlock);
  EXPECT_EQ(pixels(destination.get()), std::vector<uint32_t>(8, kGrey ^ 0x00FFFFFFu));
  EXPECT_EQ(entry.compSpec(), spec);
  // A failing filter's result comes back for the renderer to copy the input.
  script({"FILT.render=fail"});
  FilterFrame f;
  f.source = source.get();
  f.destination = destination.get();
  f.total = 100;
  EXPECT_EQ(luma::filters::renderFilterFrame(entry.get(), f), 1);
  EXPECT_EQ(luma::filters::renderFilterFrame(nullptr, f), 1);
}

TEST_F(FilterFrames, SequenceDataLivesInTheTableWhileASequenceIsOpen) {
  EntryBytes first(filter, spec), second(filter, spec);
  // Three frames of one filter count on in the same data; another clip, or
  // another filter of the item, has its own.
  for (const int32_t counted : {1, 2, 3}) EXPECT_EQ(frame(first, 7, 0, true).at("seq"), std::to_string(counted));
  EXPECT_EQ(frame(first, 8, 0, true).at("seq"), "1");
  EXPECT_EQ(frame(second, 7, 1, true).at("seq"), "1");
  EXPECT_EQ(luma::filters::countInstances(), 3);

  // Dropping the instances of clip 7 calls their filter's cleanup.
  luma::filters::releaseInstances([](int32_t clip) { return clip == 7; });
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 2u);
  for (const Call &call : calls) EXPECT_EQ(call.at("sel"), "3");
  EXPECT_EQ(luma::filters::countInstances(), 1);
  EXPECT_EQ(frame(first, 7, 0, true).at("seq"), "1") << "a fresh start";

  // Another module under the same key (the list was reordered) does not get
  // the first one's data: that is released through its own module.
  EntryBytes moved(versionTwo, keyframes(versionTwo, {{0, kBlock}, {1000, kBlock}}));
  const Call after = frame(moved, 7, 0, true);
  EXPECT_EQ(after.at("sel"), "3") << "the old data's cleanup comes first";
  EXPECT_EQ(takeCalls().size(), 0u);
  DisposeCompSpec(moved.compSpec());

  luma::filters::releaseAllInstances();
  EXPECT_EQ(luma::filters::countInstances(), 0);
}

TEST_F(FilterFrames, WithoutASequenceTheDataIsReleasedAfterEachFrame) {
  EntryBytes entry(filter, spec);
  for (int i = 0; i < 2; ++i) {
    FilterFrame f;
    f.clip = 7;
    f.source = source.get();
    f.destination = destination.get();
    f.total = 100;
    ASSERT_EQ(luma::filters::renderFilterFrame(entry.get(), f), 0);
    const auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].at("seq"), "1");
    EXPECT_EQ(calls[1].at("sel"), "3");
  }
  EXPECT_EQ(luma::filters::countInstances(), 0);
}

}  // namespace
