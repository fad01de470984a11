// CompSpec and SingleSpec handles: building and editing keyframes, handles
// that are refused, and the data that compositing-filter blocks own.
#include "engine/video/spec_lx.hpp"
#include "engine/video/spec_lx_data.hpp"
#include "spec_test_support.hpp"

namespace {

using namespace spectest;

// Returns a block of `size` copies of `value`; it is used both as keyframe contents and as the
// expected bytes.
std::vector<uint8_t> filled(size_t size, uint8_t value) { return std::vector<uint8_t>(size, value); }

TEST_F(Specs, ANewSpecTakesTheSizeTheModuleDeclares) {
  // The caller's block is resized to the 43 bytes of the parameters.
  const BlockOwner shortBlock = block(filled(10, 7));
  // NewCompSpec resizes the caller's 10-byte block to the module's 43 bytes before storing it, so
  // the block itself is checked below as well as the spec.
  const SpecOwner spec(NewCompSpec(shortBlock.get(), params, 25));
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(GetHandleSize(shortBlock.get()), static_cast<int32_t>(kParamsSize));
  EXPECT_EQ(CountSingleSpecs(spec.get()), 1);
  EXPECT_EQ(SingleSpecSize(spec.get()), static_cast<int32_t>(kParamsSize));
  // The sizes here and below show the layout: a 16-byte header, then, for each keyframe, a 4-byte
  // time followed by the block. One keyframe of 43 bytes gives 16 + 4 + 43 = 63.
  EXPECT_EQ(GetHandleSize(spec.get()), static_cast<int32_t>(16 + 4 + kParamsSize));
  EXPECT_EQ(GetSingleSpecTime(spec.get(), 0), 25);
  std::vector<uint8_t> expected = filled(10, 7);
  // The ten given bytes are kept and the rest of the 43 is zero.
  expected.resize(kParamsSize, 0);
  // GetSingleSpec hands back a separate block, which the BlockOwner frees at the end of the test.
  const BlockOwner stored(GetSingleSpec(spec.get(), 0, nullptr));
  EXPECT_EQ(bytes(stored.get()), expected);
  // IsVariable tells a keyframed spec apart from one of its plain blocks.
  EXPECT_TRUE(IsVariable(spec.get()));
  EXPECT_FALSE(IsVariable(stored.get()));

  // Without a block: zeros of that size. An image-editor filter adds its
  // 4-byte header; a module without 'aFLT' keeps the block's size.
  const SpecOwner empty(NewCompSpec(nullptr, params, 0));
  EXPECT_EQ(SingleSpecSize(empty.get()), static_cast<int32_t>(kParamsSize));
  const SpecOwner edited(NewCompSpec(nullptr, editor, 0));
  EXPECT_EQ(SingleSpecSize(edited.get()), 8);
  const BlockOwner described = block(filled(5, 1));
  const SpecOwner kept(NewCompSpec(described.get(), filterData, 0));
  EXPECT_EQ(SingleSpecSize(kept.get()), 5);
}

TEST_F(Specs, KeyframesAreInsertedReplacedAndRemovedInPlace) {
  // One keyframe at time 0 sets the block size to 4 for every later insert.
  const SpecOwner spec = compSpec(filterData, {{0, filled(4, 0)}});
  const BlockOwner one = block(filled(4, 1));
  const BlockOwner two = block(filled(2, 2));  // shorter: zero-filled
  const BlockOwner three = block(filled(9, 3));  // longer: cut
  // The index decides the position and the time is stored as given. After these three calls the
  // order is three, zeros, two, one.
  EXPECT_EQ(InsertSingleSpec(spec.get(), one.get(), 99, 30), 0);   // past the end: appended
  EXPECT_EQ(InsertSingleSpec(spec.get(), two.get(), 1, 10), 0);
  EXPECT_EQ(InsertSingleSpec(spec.get(), three.get(), -5, -10), 0);  // negative: first
  ASSERT_EQ(CountSingleSpecs(spec.get()), 4);
  const auto keyframe = [&](int32_t index) {
    int32_t time = 0;
    const BlockOwner copy(GetSingleSpec(spec.get(), index, &time));
    return std::make_pair(time, bytes(copy.get()));
  };
  EXPECT_EQ(keyframe(0), std::make_pair(-10, filled(4, 3)));
  EXPECT_EQ(keyframe(1), std::make_pair(0, filled(4, 0)));
  EXPECT_EQ(keyframe(2), std::make_pair(10, (std::vector<uint8_t>{2, 2, 0, 0})));
  EXPECT_EQ(keyframe(3), std::make_pair(30, filled(4, 1)));

  // Replacing keyframe 0 swaps in both the block and the time.
  EXPECT_EQ(ReplaceSingleSpec(spec.get(), one.get(), 0, -20), 0);
  EXPECT_EQ(keyframe(0), std::make_pair(-20, filled(4, 1)));
  // Index 4 equals the count, so it is out of range and the spec is unchanged.
  EXPECT_EQ(ReplaceSingleSpec(spec.get(), one.get(), 4, 0), -50);
  SetSingleSpecTime(spec.get(), 3, 40);
  EXPECT_EQ(GetSingleSpecTime(spec.get(), 3), 40);

  // RemoveSingleSpec returns the number of keyframes left. An index past the end removes nothing
  // and still reports 3.
  EXPECT_EQ(RemoveSingleSpec(spec.get(), 1), 3);
  EXPECT_EQ(RemoveSingleSpec(spec.get(), 7), 3);
  // Three keyframes of 4 + 4 bytes each after the 16-byte header.
  EXPECT_EQ(GetHandleSize(spec.get()), 16 + 3 * 8);
  // Keyframe 1 (the zeros) is gone, so the old keyframes 2 and 3 move down by one.
  EXPECT_EQ(keyframe(1), std::make_pair(10, (std::vector<uint8_t>{2, 2, 0, 0})));
  EXPECT_EQ(keyframe(2), std::make_pair(40, filled(4, 1)));
  EXPECT_EQ(GetSingleSpec(spec.get(), 3, nullptr), nullptr);

  // The duplicate is a new handle with byte-for-byte the same contents.
  const SpecOwner copy(DupCompSpec(spec.get()));
  EXPECT_EQ(bytes(copy.get()), bytes(spec.get()));
  EXPECT_NE(copy.get(), spec.get());
}

TEST_F(Specs, HandlesWhoseHeaderDisagreesWithTheirSizeAreRefused) {
  struct Row {
    const char *shows;
    std::vector<int32_t> header;  // marks, count, block size
    size_t size;
  };
  const int32_t mag1 = static_cast<int32_t>(kCompSpecMag1);
  const int32_t mag2 = static_cast<int32_t>(kCompSpecMag2);
  // Each row breaks one agreement between header and size. For example, 1000000 keyframes of 8
  // bytes would need 8000016 bytes, and 0x40000000 of them need 2^33 bytes, which does not fit in
  // 32 bits.
  for (const Row &row : {Row{"more keyframes than the handle holds", {mag1, mag2, 1000000, 4}, 24},
                         Row{"a count that wraps the size", {mag1, mag2, 0x40000000, 4}, 24},
                         Row{"a negative block size", {mag1, mag2, 1, -4}, 24},
                         Row{"bytes past the last keyframe", {mag1, mag2, 1, 4}, 28},
                         Row{"wrong marks", {mag1, mag1, 1, 4}, 24},
                         Row{"no room for the header", {}, 8}}) {
    SCOPED_TRACE(row.shows);
    // Filler bytes of 0x5A stand for whatever follows the header. The min keeps the header copy
    // inside the raw bytes when the handle is shorter than the header.
    std::vector<uint8_t> raw(row.size, 0x5A);
    if (!row.header.empty()) std::memcpy(raw.data(), row.header.data(), std::min(raw.size(), row.header.size() * 4));
    const BlockOwner spec = block(raw);
    const BlockOwner other = block(filled(4, 1));
    EXPECT_EQ(CountSingleSpecs(spec.get()), 0);
    EXPECT_EQ(SingleSpecSize(spec.get()), 0);
    EXPECT_EQ(GetSingleSpec(spec.get(), 0, nullptr), nullptr);
    EXPECT_EQ(GetSingleSpecTime(spec.get(), 0), 0);
    // Refused handles give -50 from insert and replace and -1 from remove. Every reader returns
    // zero or null.
    EXPECT_EQ(InsertSingleSpec(spec.get(), other.get(), 0, 0), -50);
    EXPECT_EQ(ReplaceSingleSpec(spec.get(), other.get(), 0, 0), -50);
    EXPECT_EQ(RemoveSingleSpec(spec.get(), 0), -1);
    EXPECT_EQ(DupCompSpec(spec.get()), nullptr);
    SetSingleSpecTime(spec.get(), 0, 77);
    EXPECT_FALSE(FindSingleSpecs(spec.get(), 0, nullptr, nullptr, nullptr, nullptr));
    SingleSpec out = nullptr;
    EXPECT_FALSE(BuildSingleSpec(spec.get(), params, 0, &out));
    // None of the calls above, the time setter included, changes a byte of a refused handle.
    EXPECT_EQ(bytes(spec.get()), raw);
  }
}

TEST_F(Specs, OnlyModulesThatDescribeTheirBlocksCanVary) {
  EXPECT_TRUE(CanVary(params));
  EXPECT_TRUE(CanVary(filterData));
  EXPECT_TRUE(CanVary(editor));
  // A module registered straight from the library file cannot vary, and neither can a module
  // number with nothing registered.
  const int16_t plain = AddFile(LUMACORE_LIBRARY, 0, 0, kModuleType);
  EXPECT_FALSE(CanVary(plain));
  EXPECT_FALSE(CanVary(999));
}

// ---- Blocks of compositing-product filters --------------------------------

namespace lx = luma::specs::lx;

// One parameter definition: its type and flags, and the bytes written at the definition's value
// field.
struct LXParam {
  int32_t type;
  int32_t flags;
  std::vector<uint8_t> value;  // from definition offset 56
};

// Builds the header, then one fixed-size definition per parameter. Each header offset counts from
// the end of the header, and unused offset slots are -1. The header is copied in last, over the
// first bytes of the zeroed block.
std::vector<uint8_t> lxBlock(const std::vector<LXParam> &parameters, int32_t flat = 0) {
  const size_t size = lx::kHeaderBytes + parameters.size() * lx::kDefinitionBytes;
  LXSpecHeader header{};
  header.m1 = kLXSpecMagic;
  header.m2 = kLXSpecType;
  header.ver = 1;
  header.size = static_cast<int32_t>(size);
  header.fID = 42;
  header.flat = flat;
  header.nParams = static_cast<int32_t>(parameters.size());
  for (int32_t &offset : header.offsets) offset = -1;
  std::vector<uint8_t> data(size, 0);
  for (size_t i = 0; i < parameters.size(); ++i) {
    header.offsets[i] = static_cast<int32_t>(i * lx::kDefinitionBytes);
    uint8_t *definition = data.data() + lx::kHeaderBytes + i * lx::kDefinitionBytes;
    std::memcpy(definition + lx::kDefType, &parameters[i].type, 4);
    std::memcpy(definition + lx::kDefFlags, &parameters[i].flags, 4);
    std::copy(parameters[i].value.begin(), parameters[i].value.end(), definition + lx::kDefValue);
  }
  std::memcpy(data.data(), &header, sizeof header);
  return data;
}

template <class T>
std::vector<uint8_t> le(T value) {
  std::vector<uint8_t> out(sizeof value);
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}

// The byte offset of definition `index` within a block built by lxBlock.
size_t definition(size_t index) { return lx::kHeaderBytes + index * lx::kDefinitionBytes; }

// Counts the calls of the compositing-filter host while installed.
class DataCallLog {
 public:
  // log_ is static so that the plain function callbacks can reach this object. setDataCalls
  // returns the previous table, which the destructor puts back, and flatten and unflatten stay the
  // defaults.
  DataCallLog() {
    log_ = this;
    saved_ = lx::setDataCalls({copy, dispose, interpolate, lx::defaultDataCalls().flatten,
                               lx::defaultDataCalls().unflatten});
  }
  ~DataCallLog() {
    lx::setDataCalls(saved_);
    log_ = nullptr;
  }
  int copies = 0;
  int disposals = 0;
  int interpolations = 0;

 private:
  // Counts each call, then delegates to the default copy, so the copies are real handles that the
  // test can compare and free.
  static Handle copy(int16_t module, int32_t param, Handle data) {
    ++log_->copies;
    return lx::defaultDataCalls().copy(module, param, data);
  }
  static void dispose(int16_t module, int32_t param, Handle data) {
    ++log_->disposals;
    lx::defaultDataCalls().dispose(module, param, data);
  }
  // The mean of the first bytes of both, in a new handle.
  static Handle interpolate(int16_t, int32_t, Handle a, Handle b, double) {
    // The fraction is ignored, so any animated arbitrary parameter comes out as the mean of the
    // first bytes of the two handles.
    ++log_->interpolations;
    Handle h = NewHandleClear(1);
    **h = static_cast<char>((**a + **b) / 2);
    return h;
  }
  static inline DataCallLog *log_ = nullptr;
  lx::DataCalls saved_{};
};

// An arbitrary-data parameter with a handle of one byte.
BlockOwner blockWithData(char byte, int32_t flags = 0) {
  // Parameter 0 is a slider and parameter 1 is arbitrary data. The one-byte handle is written into
  // definition 1's data field, and from then on the block holds it.
  BlockOwner owner = block(lxBlock({{lx::kSlider, 0, le<int32_t>(1)}, {lx::kArbitrary, flags, {}}}));
  Handle data = NewHandleClear(1);
  **data = byte;
  luma::storeField32(*owner.get(), definition(1) + lx::kDefData, data);
  return owner;
}

// Reads back the handle stored in definition 1 of a block made by blockWithData.
Handle dataOf(Handle block) { return luma::loadField32<Handle>(*block, definition(1) + lx::kDefData); }

TEST_F(Specs, CompositingBlocksOwnTheirDataThroughEveryCopy) {
  DataCallLog log;
  {
    const BlockOwner original = blockWithData(8);
    // Duplicating a block copies its data handle through the host's copy call (copy 1), so the two
    // blocks never share data.
    const BlockOwner copy(DupSingleSpec(original.get()));
    EXPECT_EQ(log.copies, 1);
    ASSERT_NE(dataOf(copy.get()), nullptr);
    EXPECT_NE(dataOf(copy.get()), dataOf(original.get()));
    EXPECT_EQ(**dataOf(copy.get()), 8);

    // Each keyframe stored takes its own copy of the data: 2 for NewCompSpec and 3 for the insert.
    // DupCompSpec then copies both keyframes, giving 5.
    const SpecOwner spec(NewCompSpec(original.get(), 0, 0));
    EXPECT_EQ(log.copies, 2);
    EXPECT_EQ(InsertSingleSpec(spec.get(), copy.get(), 1, 100), 0);
    EXPECT_EQ(log.copies, 3);
    const SpecOwner twin(DupCompSpec(spec.get()));
    EXPECT_EQ(log.copies, 5);
    // The twin's old keyframe 0 data is disposed, and the original's data is copied in.
    EXPECT_EQ(ReplaceSingleSpec(twin.get(), original.get(), 0, 0), 0);  // one released, one copied
    EXPECT_EQ(log.disposals, 1);
    // Removing keyframe 1 disposes its data and leaves one keyframe.
    EXPECT_EQ(RemoveSingleSpec(twin.get(), 1), 1);
    EXPECT_EQ(log.disposals, 2);
  }
  // Every copy made was freed: two blocks, two keyframes, one left in the twin.
  EXPECT_EQ(log.disposals, 2 + 2 + 2 + 1);
}

TEST_F(Specs, CompositingBlocksInterpolateByTheirParameterTypes) {
  DataCallLog log;
  const auto colour = le<uint32_t>(0x80FF0000u);
  const std::vector<LXParam> first = {{lx::kSlider, 0, le<int32_t>(10)},
                                      {lx::kColor, 0, colour},
                                      {lx::kPoint, 0, {0, 0, 1, 0, 0, 0, 0xFF, 0xFF}},  // (65536, -65536)
                                      {lx::kFloatSlider, 0, le(1.0)},
                                      {lx::kSlider, lx::kNotAnimated, le<int32_t>(3)},
                                      {lx::kPopup, 0, le<int32_t>(1)}};
  const std::vector<LXParam> second = {{lx::kSlider, 0, le<int32_t>(13)},
                                       {lx::kColor, 0, le<uint32_t>(0x00000080u)},
                                       {lx::kPoint, 0, {0, 0, 3, 0, 0, 0, 0, 0}},  // (196608, 0)
                                       {lx::kFloatSlider, 0, le(2.0)},
                                       {lx::kSlider, lx::kNotAnimated, le<int32_t>(9)},
                                       {lx::kPopup, 0, le<int32_t>(5)}};
  const BlockOwner a = block(lxBlock(first));
  const BlockOwner b = block(lxBlock(second));
  const int32_t size = GetHandleSize(a.get());
  // The fraction is held to 0 ... 1.
  for (const double fraction : {0.5, 7.0}) {
    SCOPED_TRACE(fraction);
    const BlockOwner out(InterpolateSingleSpecs(a.get(), b.get(), size, params, fraction));
    ASSERT_NE(out, nullptr);
    // Reads the 32-bit field at `field` within definition `index` of the result.
    const auto at = [&](size_t index, size_t field) { return valueAt<int32_t>(out.get(), definition(index) + field); };
    if (fraction == 0.5) {
      // 10 + (13 - 10) × 0.5 = 11.5, stored as 11.
      EXPECT_EQ(at(0, lx::kDefValue), 11);                                    // 11.5
      // Byte by byte: 0x80 and 0x00 give 0x40, 0xFF and 0x00 give 0x7F, 0x00 and 0x00 give 0x00,
      // and 0x00 and 0x80 give 0x40.
      EXPECT_EQ(static_cast<uint32_t>(at(1, lx::kDefValue)), 0x407F0040u);   // per byte
      // Each coordinate on its own: (65536 + 196608) / 2 = 131072 and (-65536 + 0) / 2 = -32768.
      EXPECT_EQ(at(2, lx::kDefValue), 131072);
      EXPECT_EQ(at(2, lx::kDefSecond), -32768);
      EXPECT_EQ(valueAt<double>(out.get(), definition(3) + lx::kDefValue), 1.5);
    } else {
      EXPECT_EQ(at(0, lx::kDefValue), 13);
    }
    // A not-animated slider keeps the first block's 3, and a popup keeps the first block's 1.
    EXPECT_EQ(at(4, lx::kDefValue), 3);  // not animated
    EXPECT_EQ(at(5, lx::kDefValue), 1);  // not an interpolated type
  }

  // Arbitrary data through the module: animated data is made between the
  // two; data that is not animated is copied.
  for (const int32_t flags : {0, lx::kNotAnimated}) {
    SCOPED_TRACE(flags);
    const BlockOwner dataA = blockWithData(10, flags);
    const BlockOwner dataB = blockWithData(30, flags);
    const int before = log.interpolations;
    const BlockOwner out(InterpolateSingleSpecs(dataA.get(), dataB.get(), GetHandleSize(dataA.get()), params, 0.5));
    ASSERT_NE(dataOf(out.get()), nullptr);
    EXPECT_NE(dataOf(out.get()), dataOf(dataA.get()));
    // Animated data comes from the logged interpolate call: (10 + 30) / 2 = 20. Not-animated data
    // is a fresh copy of the first block's 10.
    EXPECT_EQ(**dataOf(out.get()), flags == 0 ? 20 : 10);
    EXPECT_EQ(log.interpolations - before, flags == 0 ? 1 : 0);
  }
}

TEST_F(Specs, OnlyCompositingBlocksAreFlattened) {
  // Any other spec is left alone.
  const SpecOwner plain = compSpec(params, {{0, filled(kParamsSize, 1)}});
  const std::vector<uint8_t> before = bytes(plain.get());
  // A spec made with the params module is left as it is and returns 0.
  EXPECT_EQ(FlattenCompSpec(plain.get()), 0);
  EXPECT_EQ(bytes(plain.get()), before);
  EXPECT_FALSE(IsCompSpecFlattened(plain.get()));

  // Without the compositing-filter host, blocks without data only change
  // their flag, and a block holding data cannot be flattened.
  const std::vector<uint8_t> slider = lxBlock({{lx::kSlider, 0, le<int32_t>(1)}, {lx::kArbitrary, 0, {}}});
  // Module 0 with two keyframes whose arbitrary parameter holds no data.
  const SpecOwner spec = compSpec(0, {{0, slider}, {10, slider}});
  EXPECT_EQ(FlattenCompSpec(spec.get()), 0);
  EXPECT_TRUE(IsCompSpecFlattened(spec.get()));
  const BlockOwner withData = blockWithData(1);
  const std::vector<uint8_t> unchanged = bytes(withData.get());
  // A block that holds a data handle returns -1 and keeps every byte.
  EXPECT_EQ(FlattenSingleSpec(withData.get()), -1);
  EXPECT_EQ(bytes(withData.get()), unchanged);
  // One keyframe holding data makes the whole spec refuse, as it was.
  const SpecOwner mixed = compSpec(0, {{0, slider}});
  // The block holding data goes in as a second keyframe after one that holds none.
  EXPECT_EQ(InsertSingleSpec(mixed.get(), withData.get(), 1, 10), 0);
  const std::vector<uint8_t> whole = bytes(mixed.get());
  // The spec is checked as a whole: the single keyframe with data makes it return -1 with all
  // bytes unchanged, the data-free keyframe included.
  EXPECT_EQ(FlattenCompSpec(mixed.get()), -1);
  EXPECT_EQ(bytes(mixed.get()), whole);

  // Reading a flattened spec brings it back first.
  const BlockOwner first(GetSingleSpec(spec.get(), 0, nullptr));
  EXPECT_FALSE(IsSingleSpecFlattened(first.get()));
  EXPECT_FALSE(IsCompSpecFlattened(spec.get()));
}

}  // namespace
