// The parameter block a filter renders with: keyframes interpolated at the
// frame's time (clip start + clip duration x part / total, in the clip's
// time base), frames outside the keyframes passed through, an item of no
// length, and a module that cannot vary keeping what it changed.
#include <cstring>

#include "engine/video/filter_parameters.hpp"
#include "filter_test_support.hpp"
#include "lumacore/clips.h"
#include "lumacore/memory.h"

namespace {

using namespace filtertest;

constexpr uint32_t kGrey = bgra(0x10, 0x20, 0x30, 0xFF);

// The test filter's block: a signed 16-bit level and a colour, both
// interpolated, then a 32-bit mode copied from the earlier keyframe.
std::string block(int16_t level, uint32_t colour, int32_t mode) {
  char hex[21];
  const auto byte = [](uint32_t v, int i) { return static_cast<unsigned>((v >> (8 * i)) & 0xFF); };
  std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x", byte(uint16_t(level), 0),
                byte(uint16_t(level), 1), byte(colour, 0), byte(colour, 1), byte(colour, 2), byte(colour, 3),
                byte(uint32_t(mode), 0), byte(uint32_t(mode), 1), byte(uint32_t(mode), 2), byte(uint32_t(mode), 3));
  return hex;
}

class FilterKeyframes : public FilterHost {
 protected:
  // Renders the test filter at part / total of a clip from `in`, 100 ticks
  // long in a base of 100 ticks a second, and gives the block it saw ("" when
  // it was not called) with Filter's result.
  std::pair<std::string, int16_t> renderAt(int16_t module, CompSpec spec, int32_t in, int32_t part, int32_t total) {
    const TDB clipBase{0, 100, 1}, recordBase{0, 30, 1};
    const int32_t id = clip(in, in + 99, clipBase);
    Handle context = videoContext(id, &clipBase);
    Handle r = record(source.get(), destination.get(), part, total, spec, context, &recordBase);
    const int16_t result = Filter(module, kFilterRender, r, nullptr);
    EXPECT_EQ(fields(r).parameters.get(), spec);
    DisposeHandle(r);
    DisposeHandle(context);
    ClipCancel(id);
    const auto calls = takeCalls();
    return {calls.empty() ? "" : calls.back().at("params"), result};
  }

  PixOwner source = picture(4, 2, kGrey), destination = picture(4, 2, 0);
};

TEST_F(FilterKeyframes, TheBlockForTheFramesTimeIsInterpolated) {
  // Keyframes at the clip's times 1000 and 1100 (a clip from 1000).
  const CompSpec spec = keyframes(filter, {{1000, block(10, 0x00000000, 7)}, {1100, block(20, 0xFF80FF40, 9)}});
  struct Row {
    const char *what;
    int32_t part, total;
    std::string seen;
  };
  const Row rows[] = {
      {"start", 0, 30, block(10, 0x00000000, 7)},
      {"half way", 15, 30, block(15, 0x7F407F20, 7)},
      // 100 x 29 / 100 = 29 ticks: 12.9 truncated, 255 x 0.29 = 73.95 → 73.
      {"29 of 100", 29, 100, block(12, 0x49254912, 7)},
      {"the end", 30, 30, block(20, 0xFF80FF40, 9)},
  };
  for (const Row &row : rows) {
    const auto [seen, result] = renderAt(filter, spec, 1000, row.part, row.total);
    EXPECT_EQ(result, 0) << row.what;
    EXPECT_EQ(seen, row.seen) << row.what;
  }
  // The keyframes themselves are untouched by rendering.
  SingleSpec first = GetSingleSpec(spec, 0, nullptr);
  EXPECT_EQ(std::memcmp(*first, bytesOfHex(block(10, 0, 7)).data(), 10), 0);
  DisposeSingleSpec(first);
  DisposeCompSpec(spec);
}

TEST_F(FilterKeyframes, AFrameOutsideTheKeyframesPassesThroughUnfiltered) {
  const CompSpec spec = keyframes(filter, {{1020, block(1, 0, 0)}, {1080, block(2, 0, 0)}});
  for (const int32_t part : {0, 1, 27, 30}) {  // clip times 1000, 1003.3, 1090, 1100
    const auto [seen, result] = renderAt(filter, spec, 1000, part, 30);
    EXPECT_EQ(result, 0) << part;
    EXPECT_EQ(seen, "") << "the module is not called at part " << part;
    EXPECT_EQ(pixels(destination.get()), std::vector<uint32_t>(8, kGrey)) << "the source, one to one";
    ppixFillRect(destination.get(), nullptr, 0);
  }
  EXPECT_EQ(renderAt(filter, spec, 1000, 15, 30).first, block(1, 0, 0).replace(0, 2, "01"));
  DisposeCompSpec(spec);
}

TEST_F(FilterKeyframes, AnItemOfNoLengthIsAtItsStart) {
  const CompSpec spec = keyframes(filter, {{1000, block(10, 0, 0)}, {1100, block(20, 0, 0)}});
  for (const int32_t total : {0, -5}) {
    const auto [seen, result] = renderAt(filter, spec, 1000, 50, total);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen, block(10, 0, 0)) << "total " << total;
  }
  // Without a clip the time is the record's part.
  Handle r = record(source.get(), destination.get(), 1050, 5000, spec);
  EXPECT_DOUBLE_EQ(luma::filters::keyframeTime(fields(r)), 1050.0);
  fields(r).total = 0;
  EXPECT_DOUBLE_EQ(luma::filters::keyframeTime(fields(r)), 0.0);
  DisposeHandle(r);
  DisposeCompSpec(spec);
}

TEST_F(FilterKeyframes, ParametersThatAreNoKeyframesAreRefused) {
  Handle raw = NewHandleClear(10);
  for (Handle parameters : {Handle{nullptr}, raw}) {
    Handle r = record(source.get(), destination.get(), 0, 30, parameters);
    EXPECT_EQ(Filter(filter, kFilterRender, r, nullptr), 1);
    EXPECT_EQ(fields(r).parameters.get(), parameters);
    DisposeHandle(r);
  }
  EXPECT_TRUE(takeCalls().empty());
  DisposeHandle(raw);
}

TEST_F(FilterKeyframes, AModuleThatCannotVaryKeepsWhatItChangedInItsFirstTwoKeyframes) {
  script({"FILT.render.set=aabbcc"});
  for (const int32_t count : {1, 2, 3}) {
    SCOPED_TRACE(count);
    std::vector<std::pair<int32_t, std::string>> frames;
    for (int32_t i = 0; i < count; ++i) frames.push_back({1000 + 50 * i, "0102030405"});
    const CompSpec spec = keyframes(still, frames);
    ASSERT_EQ(SingleSpecSize(spec), 5);
    const auto [seen, result] = renderAt(still, spec, 1000, 0, 30);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen, "0102030405");
    ASSERT_EQ(CountSingleSpecs(spec), count);
    ASSERT_EQ(GetHandleSize(spec), 16 + count * 9) << "the CompSpec keeps its size";
    for (int32_t i = 0; i < count; ++i) {
      SingleSpec kept = GetSingleSpec(spec, i, nullptr);
      const std::string expected = i < 2 ? "aabbcc0405" : "0102030405";
      EXPECT_EQ(std::memcmp(*kept, bytesOfHex(expected).data(), 5), 0) << "keyframe " << i;
      EXPECT_EQ(GetSingleSpecTime(spec, i), 1000 + 50 * i);
      DisposeSingleSpec(kept);
    }
    DisposeCompSpec(spec);
  }
  // A module that can vary keeps its keyframes as they are.
  const CompSpec spec = keyframes(filter, {{1000, block(1, 0, 0)}, {1100, block(1, 0, 0)}});
  renderAt(filter, spec, 1000, 0, 30);
  SingleSpec kept = GetSingleSpec(spec, 0, nullptr);
  EXPECT_EQ(std::memcmp(*kept, bytesOfHex(block(1, 0, 0)).data(), 10), 0);
  DisposeSingleSpec(kept);
  DisposeCompSpec(spec);
}

}  // namespace
