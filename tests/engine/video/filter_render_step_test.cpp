// The frame renderer's filter step: unless a step is installed, the filter
// host renders the entry with the keyframes at the clip's own times and a
// get-video context naming the clip; the instances the renderer releases
// are the host's.
#include "engine/video/filter_instances.hpp"
#include "engine/video/render_filters.hpp"
#include "filter_test_support.hpp"
#include "lumacore/clips.h"
#include "lumacore/memory.h"

namespace {

using namespace filtertest;

constexpr uint32_t kGrey = bgra(0x10, 0x20, 0x30, 0xFF);
// The test filter's block: a 16-bit level and a colour, interpolated, then
// a mode copied from the earlier keyframe.
const char kStart[] = "0a000000000007000000";   // level 10, colour 0, mode 7
const char kEnd[] = "140040ff80ff09000000";     // level 20, colour 0xFF80FF40, mode 9
const char kHalfWay[] = "0f00207f407f07000000";  // level 15, colour 0x7F407F20, mode 7

class FilterRenderStep : public FilterHost {
 protected:
  void SetUp() override {
    FilterHost::SetUp();
    clipId = clip(1000, 1099, clipBase);
    spec = keyframes(filter, {{1000, kStart}, {1100, kEnd}});
  }
  void TearDown() override {
    luma::filters::releaseAllInstances();
    DisposeCompSpec(spec);
    ClipCancel(clipId);
    FilterHost::TearDown();
  }

  // Half way through the clip, in the item's own time base.
  luma::render::FilterStep stepOf(EntryBytes &entry, int32_t clip, bool sequenceOpen) {
    luma::render::FilterStep step;
    step.entry = entry.get();
    step.index = 2;
    step.clip = clip;
    step.itemStart = 300;
    step.part = 15;
    step.total = 30;
    step.timeBase = &itemBase;
    step.source = source.get();
    step.destination = destination.get();
    step.renderFlags = kRenderDepth32;
    step.sequenceOpen = sequenceOpen;
    return step;
  }

  const TDB clipBase{0, 100, 1}, itemBase{0, 30, 1};
  int32_t clipId = 0;
  CompSpec spec = nullptr;
  PixOwner source = picture(4, 2, kGrey), destination = picture(4, 2, 0);
};

TEST_F(FilterRenderStep, TheRenderersStepRunsTheFilterHost) {
  EntryBytes entry(filter, spec);
  ASSERT_EQ(luma::render::runFilterStep(stepOf(entry, clipId, false)), 0);
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("params"), kHalfWay) << "the keyframes at the clip's own times (1050 of 1000 ... 1099)";
  EXPECT_EQ(calls[0].at("video"), "1") << "the record can fetch the clip";
  EXPECT_EQ(calls[0].at("flags"), std::to_string(kRenderDepth32));
  EXPECT_EQ(pixels(destination.get()), std::vector<uint32_t>(8, kGrey ^ 0x00FFFFFFu));
  // A failing filter's result reaches the renderer, which passes its input on.
  script({"FILT.render=fail"});
  EXPECT_EQ(luma::render::runFilterStep(stepOf(entry, clipId, false)), 1);
}

TEST_F(FilterRenderStep, TheRenderersReleasesReachTheHostsInstances) {
  script({"FILT.sequence=1"});
  EntryBytes entry(filter, spec);
  const int32_t other = clip(1000, 1099, clipBase);
  for (const int32_t id : {clipId, other}) ASSERT_EQ(luma::render::runFilterStep(stepOf(entry, id, true)), 0);
  takeCalls();
  EXPECT_EQ(luma::filters::countInstances(), 2);
  // The clips the renderer names stale give their filters' cleanup.
  luma::render::releaseFilterInstances(
      [](int32_t clip, const void *data) { return clip == *static_cast<const int32_t *>(data); }, &other);
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].at("sel"), "3");
  EXPECT_EQ(luma::filters::countInstances(), 1);
  luma::render::releaseAllFilterInstances();
  EXPECT_EQ(luma::filters::countInstances(), 0);
  ClipCancel(other);
}

}  // namespace
