// An item's whole filter list on one picture, as the frame renderer runs it:
// the enabled entries in order, alternating between the two buffers, a
// failing filter's input passed on.
#include "engine/video/filter_chain.hpp"
#include "filter_test_support.hpp"
#include "lumacore/memory.h"

namespace {

using namespace filtertest;
using luma::filters::activeFilterCount;
using luma::filters::FilterFrame;
using luma::filters::runFilterChain;

constexpr uint32_t kGrey = bgra(0x10, 0x20, 0x30, 0xFF);
constexpr uint32_t kInverted = kGrey ^ 0x00FFFFFFu;
const char kFirstBlock[] = "02010102030405000000";
const char kStillBlock[] = "0a0b0c0d0e";

class FilterChain : public FilterHost {
 protected:
  void SetUp() override {
    FilterHost::SetUp();
    varying = keyframes(filter, {{0, kFirstBlock}, {1000, kFirstBlock}});
    fixed = keyframes(still, {{0, kStillBlock}, {1000, kStillBlock}});
    frame.part = 10;
    frame.total = 100;
  }
  void TearDown() override {
    DisposeCompSpec(varying);
    DisposeCompSpec(fixed);
    FilterHost::TearDown();
  }

  CompSpec varying = nullptr, fixed = nullptr;
  FilterFrame frame;
  PixOwner first = picture(4, 2, kGrey), second = picture(4, 2, 0);
};

TEST_F(FilterChain, TheEnabledEntriesRunInOrderBetweenTheTwoBuffers) {
  // The switched-off entry between the two changes neither the order nor
  // which buffer the next filter writes.
  Handle list = filterList({EntryBytes(filter, varying), EntryBytes(filter, varying, 1), EntryBytes(still, fixed)});
  EXPECT_EQ(activeFilterCount(list), 2);
  const auto chain = runFilterChain(list, frame, first.get(), second.get());
  EXPECT_EQ(chain.result, 0);
  EXPECT_EQ(chain.output, first.get());
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].at("params"), kFirstBlock);
  EXPECT_EQ(calls[0].at("s"), "ff302010") << "the first filter reads the fetched picture";
  EXPECT_EQ(calls[1].at("params"), kStillBlock);
  EXPECT_EQ(calls[1].at("s"), "ffcfdfef") << "the second reads the first's output";
  EXPECT_EQ(pixels(second.get()), std::vector<uint32_t>(8, kInverted));
  EXPECT_EQ(pixels(first.get()), std::vector<uint32_t>(8, kGrey));
  DisposeHandle(list);
}

TEST_F(FilterChain, TheOutputIsInTheSecondBufferAfterAnOddCount) {
  for (const int32_t count : {0, 1, 3}) {
    SCOPED_TRACE(count);
    Handle list = filterList(std::vector<EntryBytes>(static_cast<size_t>(count), EntryBytes(filter, varying)));
    ASSERT_EQ(activeFilterCount(list), count);
    PixOwner a = picture(4, 2, kGrey), b = picture(4, 2, 0);
    const auto chain = runFilterChain(list, frame, a.get(), b.get());
    EXPECT_EQ(chain.output, count % 2 == 0 ? a.get() : b.get());
    EXPECT_EQ(pixels(chain.output), std::vector<uint32_t>(8, count % 2 == 0 ? kGrey : kInverted));
    EXPECT_EQ(takeCalls().size(), static_cast<size_t>(count));
    DisposeHandle(list);
  }
  EXPECT_EQ(activeFilterCount(nullptr), 0);
  EXPECT_EQ(runFilterChain(nullptr, frame, first.get(), second.get()).output, first.get());
}

TEST_F(FilterChain, AFailingFilterPassesItsInputOnAndTheChainGoesOn) {
  // The failing module leaves 0x33 bytes in its output; the chain copies
  // the input over them.
  script({"FILT.render=fail"});
  Handle list = filterList({EntryBytes(filter, varying), EntryBytes(still, fixed)});
  const auto chain = runFilterChain(list, frame, first.get(), second.get());
  EXPECT_EQ(chain.result, 1);
  EXPECT_EQ(takeCalls().size(), 2u) << "the second filter still runs";
  EXPECT_EQ(chain.output, first.get());
  EXPECT_EQ(pixels(first.get()), std::vector<uint32_t>(8, kGrey));
  DisposeHandle(list);
}

}  // namespace
