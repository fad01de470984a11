// Blocks between keyframes: the search for the keyframes around a time and
// the rules that interpolate what a module declares.
#include <cmath>

#include "spec_test_support.hpp"

namespace {

using namespace spectest;

// Offsets of the parameter module's block (fixtures/spec_params_module.rsc).
enum : size_t {
  // Offsets follow the declared sizes. The 16-bit value at 1 takes two bytes, so the 32-bit one
  // starts at 3. The double at 22 takes eight, so the float is at 30. Everything from kBytes to
  // the block's end is undeclared raw bytes.
  kI8 = 0, kI16 = 1, kI32 = 3, kU8 = 7, kU16 = 8, kU32 = 10, kFixed = 14, kUFixed = 18,
  kDouble = 22, kFloat = 30, kColour = 34, kHeld = 38, kBytes = 40
};

// Blocks default to the parameter module's full size, kParamsSize.
std::vector<uint8_t> zeros(size_t size = kParamsSize) { return std::vector<uint8_t>(size, 0); }

// A zeroed block in which only the 16-bit parameter is set.
std::vector<uint8_t> sixteenBit(int16_t value) { return withValue(zeros(), kI16, value); }

class Keyframes : public Specs {
 protected:
  // The 16-bit parameter built at `time` from keyframes {time, value}.
  std::optional<int16_t> built(const std::vector<std::pair<int32_t, int16_t>> &keyframes, double time) {
    // Each keyframe becomes a full block that differs from the others only at kI16.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> blocks;
    for (const auto &[at, value] : keyframes) blocks.push_back({at, sixteenBit(value)});
    const SpecOwner spec = compSpec(params, blocks);
    SingleSpec out = nullptr;
    // When the build fails, the output must stay null and the result is nullopt. On success, the
    // block must be the module's full size.
    if (!BuildSingleSpec(spec.get(), params, time, &out)) {
      EXPECT_EQ(out, nullptr);
      return std::nullopt;
    }
    // owner frees the built block when built returns.
    const BlockOwner owner(out);
    EXPECT_EQ(GetHandleSize(out), static_cast<int32_t>(kParamsSize));
    return valueAt<int16_t>(out, kI16);
  }
};

// Each row traces first + (second - first) * time / 100, truncated. For 10 to 20 at 29, 10 + 2.9 =
// 12.9 gives 12. For 0 to -3 at 50, -1.5 gives -1, not -2.
TEST_F(Keyframes, ASixteenBitParameterIsTruncatedTowardZero) {
  struct Row {
    const char *shows;
    int16_t first, second;
    double time;
    int16_t expected;
  };
  for (const Row &row : {Row{"half way", 10, 20, 50, 15}, Row{"12.9 truncated", 10, 20, 29, 12},
                         Row{"-1.5 truncated toward zero", 0, -3, 50, -1}, Row{"on the first keyframe", 10, 20, 0, 10},
                         Row{"on the last keyframe", 10, 20, 100, 20}}) {
    SCOPED_TRACE(row.shows);
    EXPECT_EQ(built({{0, row.first}, {100, row.second}}, row.time), row.expected);
  }
}

// A time before the first keyframe or past the last builds nothing, even half a frame out. A
// single keyframe builds only at exactly its own time.
TEST_F(Keyframes, OnlyTimesWithinTheKeyframesBuildABlock) {
  EXPECT_EQ(built({{10, 1}, {100, 2}}, 9.5), std::nullopt);
  EXPECT_EQ(built({{10, 1}, {100, 2}}, 100.5), std::nullopt);
  EXPECT_EQ(built({{10, 7}}, 10), 7);
  EXPECT_EQ(built({{10, 7}}, 10.25), std::nullopt);
}

TEST_F(Keyframes, KeyframesAtTheSameTimeGiveTheFirstOfThem) {
  // At time 50, the keyframe with value 2 comes first in the list, so it wins over value 3.
  EXPECT_EQ(built({{0, 1}, {50, 2}, {50, 3}, {100, 4}}, 50), 2);
  // Either side of them the neighbours interpolate as usual.
  EXPECT_EQ(built({{0, 0}, {50, 100}, {50, 200}, {100, 300}}, 25), 50);
  // 75 lies halfway between the later duplicate at 50 (value 200) and 100 (value 300), giving 250.
  // At 25, the earlier side uses 0 and 100, giving 50.
  EXPECT_EQ(built({{0, 0}, {50, 100}, {50, 200}, {100, 300}}, 75), 250);
}

TEST_F(Keyframes, TheSearchNamesAndCopiesBothNeighbours) {
  const SpecOwner spec = compSpec(params, {{0, sixteenBit(1)}, {40, sixteenBit(2)}, {80, sixteenBit(3)}});
  int32_t before = 0;
  int32_t after = 0;
  SingleSpec a = nullptr;
  SingleSpec b = nullptr;
  // At 40.5 the neighbours are keyframe 1 (time 40) and keyframe 2 (time 80). a and b are new
  // blocks that the test must free.
  ASSERT_TRUE(FindSingleSpecs(spec.get(), 40.5, &before, &after, &a, &b));
  const BlockOwner ownA(a);
  const BlockOwner ownB(b);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 2);
  EXPECT_EQ(valueAt<int16_t>(a, kI16), 2);
  EXPECT_EQ(valueAt<int16_t>(b, kI16), 3);
  // Copies: changing them leaves the keyframes alone.
  **a = 99;
  // Keyframe 1 is read afresh from the spec and must still be sixteenBit(2).
  const BlockOwner stored(GetSingleSpec(spec.get(), 1, nullptr));
  EXPECT_EQ(bytes(stored.get()), sixteenBit(2));

  // Before the first keyframe the search fails, resets both indices to -1, and sets both blocks to
  // null.
  EXPECT_FALSE(FindSingleSpecs(spec.get(), -1, &before, &after, &a, &b));
  EXPECT_EQ(before, -1);
  EXPECT_EQ(after, -1);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
}

// 16.16 values are interpolated as reals. Signed 1.0 to 2.0 halfway is 1.5, which is 0x00018000.
// Unsigned 0 to 65535.0 halfway is 32767.5, which is 0x7FFF8000.
TEST_F(Keyframes, FixedPointValuesAreInterpolatedAsRealNumbers) {
  const BlockOwner a = block(withValue(withValue(zeros(), kFixed, int32_t{0x00010000}), kUFixed, uint32_t{0}));
  const BlockOwner b = block(withValue(withValue(zeros(), kFixed, int32_t{0x00020000}), kUFixed, 0xFFFF0000u));
  const BlockOwner half(InterpolateSingleSpecs(a.get(), b.get(), kParamsSize, params, 0.5));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(valueAt<int32_t>(half.get(), kFixed), 0x00018000);
  EXPECT_EQ(valueAt<uint32_t>(half.get(), kUFixed), 0x7FFF8000u);
}

// One block per side with a value of every declared type.
struct Sides {
  std::vector<uint8_t> a = zeros();
  std::vector<uint8_t> b = zeros();
  template <class T>
  void set(size_t offset, T first, T second) {
    a = withValue(a, offset, first);
    b = withValue(b, offset, second);
  }
};

// At fraction 0.25: int8 -100 + 200 * 0.25 = -50. uint8 200 - 50 = 150. int32 7 + 0.75 = 7.75,
// truncated to 7. uint32 4e9 - 1e9 = 3e9. The colour is interpolated byte by byte: 0 to 255 gives
// 63.75, truncated to 63.
TEST_F(Keyframes, EveryDeclaredTypeInterpolatesItsOwnWay) {
  Sides sides;
  sides.set<int8_t>(kI8, -100, 100);
  sides.set<int16_t>(kI16, 1000, -1000);
  sides.set<int32_t>(kI32, 7, 10);
  sides.set<uint8_t>(kU8, 200, 0);
  sides.set<uint16_t>(kU16, 0, 65535);
  sides.set<uint32_t>(kU32, 4000000000u, 0);
  sides.set<int32_t>(kFixed, -0x10000, 0x10000);
  sides.set<uint32_t>(kUFixed, 0, 0xFFFF0000u);
  sides.set<double>(kDouble, 1.0, 2.0);
  sides.set<float>(kFloat, -4.0f, 4.0f);
  sides.set<uint32_t>(kColour, 0x0A64FF00u, 0x0AC800FFu);  // bytes 00 FF 64 0A and FF 00 C8 0A
  sides.set<int16_t>(kHeld, 5, 9);
  // The raw-byte region differs between the sides, and the expected result keeps side a's byte i
  // at each offset.
  for (size_t i = kBytes; i < kParamsSize; ++i) {
    sides.a[i] = static_cast<uint8_t>(i);
    sides.b[i] = 0xEE;
  }
  const BlockOwner a = block(sides.a);
  const BlockOwner b = block(sides.b);
  const BlockOwner out(InterpolateSingleSpecs(a.get(), b.get(), kParamsSize, params, 0.25));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(valueAt<int8_t>(out.get(), kI8), -50);
  EXPECT_EQ(valueAt<int16_t>(out.get(), kI16), 500);
  EXPECT_EQ(valueAt<int32_t>(out.get(), kI32), 7);            // 7.75
  EXPECT_EQ(valueAt<uint8_t>(out.get(), kU8), 150);
  EXPECT_EQ(valueAt<uint16_t>(out.get(), kU16), 16383);       // 16383.75
  EXPECT_EQ(valueAt<uint32_t>(out.get(), kU32), 3000000000u);
  EXPECT_EQ(valueAt<int32_t>(out.get(), kFixed), -0x8000);     // -0.5
  EXPECT_EQ(valueAt<uint32_t>(out.get(), kUFixed), 0x3FFFC000u);  // 16383.75
  EXPECT_EQ(valueAt<double>(out.get(), kDouble), 1.25);
  EXPECT_EQ(valueAt<float>(out.get(), kFloat), -2.0f);
  EXPECT_EQ(valueAt<uint32_t>(out.get(), kColour), 0x0A7DBF3Fu);  // 63, 191, 125, 10
  EXPECT_EQ(valueAt<int16_t>(out.get(), kHeld), 5);           // not flagged: the earlier keyframe's
  for (size_t i = kBytes; i < kParamsSize; ++i) EXPECT_EQ(bytes(out.get())[i], i) << i;
}

// At fraction 3.0: int8 0 + 300 is held to 127. uint16 100 - 300 = -200 is held to 0. float 9e38
// is past float's range and becomes infinity.
TEST_F(Keyframes, ValuesOutsideTheirRangeAreHeldToIt) {
  // The exported call takes any fraction: results are held to the type.
  Sides sides;
  sides.set<int8_t>(kI8, 0, 100);
  sides.set<uint16_t>(kU16, 100, 0);
  sides.set<float>(kFloat, 0.0f, 3e38f);
  const BlockOwner a = block(sides.a);
  const BlockOwner b = block(sides.b);
  const BlockOwner out(InterpolateSingleSpecs(a.get(), b.get(), kParamsSize, params, 3.0));
  EXPECT_EQ(valueAt<int8_t>(out.get(), kI8), 127);
  EXPECT_EQ(valueAt<uint16_t>(out.get(), kU16), 0);
  EXPECT_TRUE(std::isinf(valueAt<float>(out.get(), kFloat)));
  // A NaN fraction leaves every byte as side a has it.
  const BlockOwner none(InterpolateSingleSpecs(a.get(), b.get(), kParamsSize, params, std::nan("")));
  EXPECT_EQ(bytes(none.get()), sides.a);
}

TEST_F(Keyframes, DeclarationsLargerThanTheBlockStopAtItsEnd) {
  // Five bytes hold the 8-bit and 16-bit parameters and two bytes of the
  // 32-bit one: those two stay as the earlier keyframe has them.
  const BlockOwner a = block({10, 0x10, 0x00, 0xAA, 0xBB});
  const BlockOwner b = block({20, 0x20, 0x00, 0xCC, 0xDD});
  // The 16-bit value reads 16 and 32, low byte first, so halfway is 24 = 0x18. The 8-bit value 10
  // to 20 gives 15.
  const BlockOwner out(InterpolateSingleSpecs(a.get(), b.get(), 5, params, 0.5));
  EXPECT_EQ(bytes(out.get()), (std::vector<uint8_t>{15, 0x18, 0x00, 0xAA, 0xBB}));
  // A shorter later keyframe: only what both hold is interpolated, and a
  // result larger than the earlier one is zero-filled.
  const BlockOwner shortB = block({20});
  // The later block holds only byte 0, so only the 8-bit value is interpolated. Bytes 1-4 come
  // from a, and bytes 5-6 are zero-filled.
  const BlockOwner wide(InterpolateSingleSpecs(a.get(), shortB.get(), 7, params, 0.5));
  EXPECT_EQ(bytes(wide.get()), (std::vector<uint8_t>{15, 0x10, 0x00, 0xAA, 0xBB, 0, 0}));
}

// The declared fields are an int16 at 2, a float at 4, a double at 8, and uint32s at 16 and 20.
// Bytes 0-1 and 24-29 are undeclared and keep the earlier block's 0x11. The uint32 at 20 goes from
// 0 to 9 halfway, giving 4.5, truncated to 4.
TEST_F(Keyframes, FilterDataPairsDescribeTheBlockFromItsStart) {
  std::vector<uint8_t> first(30, 0x11);
  std::vector<uint8_t> second(30, 0x99);
  first = withValue(withValue(withValue(first, 2, int16_t{-40}), 4, 1.0f), 8, 10.0);
  second = withValue(withValue(withValue(second, 2, int16_t{40}), 4, 3.0f), 8, 20.0);
  first = withValue(withValue(first, 16, uint32_t{100}), 20, uint32_t{0});
  second = withValue(withValue(second, 16, uint32_t{200}), 20, uint32_t{9});
  const BlockOwner a = block(first);
  const BlockOwner b = block(second);
  const BlockOwner out(InterpolateSingleSpecs(a.get(), b.get(), 30, filterData, 0.5));
  ASSERT_NE(out, nullptr);
  const std::vector<uint8_t> result = bytes(out.get());
  EXPECT_EQ(result[0], 0x11);
  EXPECT_EQ(result[1], 0x11);
  EXPECT_EQ(valueAt<int16_t>(out.get(), 2), 0);
  EXPECT_EQ(valueAt<float>(out.get(), 4), 2.0f);
  EXPECT_EQ(valueAt<double>(out.get(), 8), 15.0);
  EXPECT_EQ(valueAt<uint32_t>(out.get(), 16), 150u);
  EXPECT_EQ(valueAt<uint32_t>(out.get(), 20), 4u);  // 4.5
  for (size_t i = 24; i < 30; ++i) EXPECT_EQ(result[i], 0x11) << i;
}

TEST_F(Keyframes, ImageEditorBlocksKeepTheHostsHeader) {
  struct Row {
    int32_t headerWord;
    size_t parameterAt;
  };
  // Each header word is paired with where the parameter then lies. Where the parameter is at 4 or
  // 8, the header word is kept from the earlier block rather than averaged with its +100 partner.
  // With word 7 the parameter sits at 0 and is interpolated: (7 + 20) / 2 = 13.
  for (const Row &row : {Row{0, 4}, Row{5, 4}, Row{1, 8}, Row{3, 8}, Row{7, 0}}) {
    SCOPED_TRACE(row.headerWord);
    std::vector<uint8_t> first(12, 0);
    std::vector<uint8_t> second(12, 0);
    first = withValue(first, 0, row.headerWord);
    second = withValue(second, 0, row.headerWord + 100);
    first = withValue(first, row.parameterAt, row.parameterAt == 0 ? row.headerWord : 10);
    second = withValue(second, row.parameterAt, 20);
    const BlockOwner a = block(first);
    const BlockOwner b = block(second);
    const BlockOwner out(InterpolateSingleSpecs(a.get(), b.get(), 12, editor, 0.5));
    const int32_t expected = row.parameterAt == 0 ? (row.headerWord + 20) / 2 : 15;
    EXPECT_EQ(valueAt<int32_t>(out.get(), row.parameterAt), expected);
    if (row.parameterAt != 0) {
      EXPECT_EQ(valueAt<int32_t>(out.get(), 0), row.headerWord);
    }
  }
}

TEST_F(Keyframes, AModuleThatCannotBeReadGivesNoBlock) {
  const BlockOwner a = block(zeros());
  const BlockOwner b = block(zeros());
  // An unknown module number (999) or a negative size gives no block.
  EXPECT_EQ(InterpolateSingleSpecs(a.get(), b.get(), kParamsSize, 999, 0.5), nullptr);
  EXPECT_EQ(InterpolateSingleSpecs(a.get(), b.get(), -1, params, 0.5), nullptr);
  // The build then falls back on the earlier keyframe.
  const SpecOwner spec = compSpec(params, {{0, sixteenBit(10)}, {100, sixteenBit(20)}});
  SingleSpec out = nullptr;
  // BuildSingleSpec still succeeds for module 999 and yields the earlier keyframe's 10 instead of
  // the halfway 15.
  ASSERT_TRUE(BuildSingleSpec(spec.get(), 999, 50, &out));
  const BlockOwner owner(out);
  EXPECT_EQ(valueAt<int16_t>(out, kI16), 10);
}

}  // namespace
