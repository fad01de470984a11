// Keyframed parameters in project files: the descriptors a module's
// declarations yield, and the format texts of compositing-filter blocks
// with the descriptors they yield.
#include <numeric>

#include "engine/video/spec_descriptors.hpp"
#include "engine/video/spec_lx.hpp"
#include "engine/video/spec_lx_format.hpp"
#include "lumacore/packing.h"
#include "lumacore/video_filters.h"
#include "spec_test_support.hpp"

namespace {

using namespace spectest;
namespace specs = luma::specs;
namespace lx = luma::specs::lx;

int64_t total(const std::vector<int32_t> &sizes) { return std::accumulate(sizes.begin(), sizes.end(), int64_t{0}); }

TEST_F(Specs, AModulesParametersGiveTheDescriptorOfItsKeyframes) {
  const auto declared = specs::readDeclarations(params);
  ASSERT_TRUE(declared);
  const auto descriptor = specs::compSpecDescriptor(*declared, 2);
  ASSERT_TRUE(descriptor);
  const std::string keyframe = "LCSLCSLXXDFLSB[3]";
  EXPECT_EQ(descriptor->types, "S{TTLL" + keyframe + keyframe + "}");
  EXPECT_EQ(descriptor->names.substr(0, 36), "mag1,mag2,nSpecs,specSize,time,p1,p2");
  // The module number, the header, then each keyframe's time and block.
  EXPECT_EQ(total(descriptor->sizes), 2 + 16 + 2 * (4 + int64_t{kParamsSize}));
  // The size table counts one entry per field: the walker advances by it.
  EXPECT_EQ(descriptor->sizes.size(), specs::fieldSizes(descriptor->types)->size());

  const auto edited = specs::compSpecDescriptor(*specs::readDeclarations(editor), 1);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->types, "S{TTLLLLL}");
  // Without 'aFLT' information the handle is written as raw bytes.
  EXPECT_FALSE(specs::compSpecDescriptor(*specs::readDeclarations(filterData), 1));
}

TEST(SpecDescriptors, EveryDefinitionLetterDescribesItsBytes) {
  struct Row {
    char letter;
    int32_t type;
    int64_t bytes;
  };
  for (const Row &row : {Row{'L', 0, 76}, Row{'I', 1, 88}, Row{'F', 2, 92}, Row{'A', 3, 8}, Row{'B', 4, 8},
                         Row{'C', 5, 8}, Row{'T', 6, 20}, Row{'P', 7, 8}, Row{'D', 10, 80}, Row{'R', 11, 4},
                         Row{'H', 12, 12}}) {
    SCOPED_TRACE(row.letter);
    EXPECT_EQ(lx::letterOf(row.type), row.letter);
    EXPECT_EQ(total(*specs::fieldSizes(lx::letterTypes(row.letter))), row.bytes);
  }
  EXPECT_EQ(lx::letterOf(9), 'U');
  EXPECT_EQ(total(*specs::fieldSizes(lx::kHeaderTypes)), 536);
  EXPECT_EQ(total(*specs::fieldSizes(lx::kDefinitionHeadTypes)), lx::kDefinitionHeadBytes);
  EXPECT_EQ(specs::fieldSizes("S3L[4]B[2]"), (std::vector<int32_t>{2, 2, 2, 16, 2}));
  EXPECT_FALSE(specs::fieldSizes("L[4"));
  EXPECT_FALSE(specs::fieldSizes("Q"));
  // A count of fields past the cap (found by spec_fuzz: "X1611380792" took
  // gigabytes).
  EXPECT_FALSE(specs::fieldSizes("X1611380792"));
  EXPECT_FALSE(specs::fieldSizes("L65536S"));
  EXPECT_EQ(specs::fieldSizes("L65536")->size(), 65536u);
}

// A block of parameters of the given types, each definition `entry` bytes,
// with the parameters at the indices marked absent left out.
std::vector<uint8_t> lxBlock(const std::vector<int32_t> &types, int32_t entry, const std::vector<bool> &absent = {}) {
  LXSpecHeader header{};
  header.m1 = kLXSpecMagic;
  header.m2 = kLXSpecType;
  header.ver = 1;
  header.fID = 3;
  header.nParams = static_cast<int32_t>(types.size());
  for (int32_t &offset : header.offsets) offset = -1;
  int32_t offset = 0;
  for (size_t i = 0; i < types.size(); ++i) {
    if (i < absent.size() && absent[i]) continue;
    header.offsets[i] = offset;
    offset += entry;
  }
  header.size = static_cast<int32_t>(lx::kHeaderBytes) + offset;
  std::vector<uint8_t> block(static_cast<size_t>(header.size), 0);
  std::memcpy(block.data(), &header, sizeof header);
  for (size_t i = 0; i < types.size(); ++i) {
    if (header.offsets[i] >= 0) std::memcpy(block.data() + lx::kHeaderBytes + header.offsets[i] + lx::kDefType, &types[i], 4);
  }
  return block;
}

TEST(SpecDescriptors, ACompositingBlockRecordsItsShapeAndIsDescribedWhole) {
  const std::vector<uint8_t> block = lxBlock({1, 5, 11, 4, 42}, 216, {false, false, false, true, false});
  const auto text = lx::blockFormat(block);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "K1;1400;5;I216;C216;R216;N0;U216;");
  const auto descriptor = lx::descriptorOf(*text);
  ASSERT_TRUE(descriptor);
  // Every byte of the block is described: the definitions' known fields and
  // a pad for the rest of each.
  EXPECT_EQ(total(descriptor->sizes), 1400);
  EXPECT_EQ(descriptor->types.substr(0, 13), lx::kHeaderTypes);
  EXPECT_EQ(descriptor->names.substr(0, lx::kHeaderNames.size()), lx::kHeaderNames);
  EXPECT_NE(descriptor->names.find("Kpad,"), std::string::npos);
  EXPECT_EQ(descriptor->sizes.size(), specs::fieldSizes(descriptor->types)->size());
  EXPECT_EQ(static_cast<size_t>(std::count(descriptor->names.begin(), descriptor->names.end(), ',')),
            descriptor->sizes.size());
}

TEST_F(Specs, CompositingKeyframesRecordEachBlock) {
  const std::vector<uint8_t> block = lxBlock({1, 10}, 160);
  const SpecOwner spec = compSpec(0, {{0, block}, {30, block}});
  const auto text = lx::keyframesFormat(bytes(spec.get()));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "X2;856;K1;856;2;I160;D160;K1;856;2;I160;D160;");
  const auto descriptor = lx::descriptorOf(*text);
  ASSERT_TRUE(descriptor);
  EXPECT_EQ(descriptor->types.substr(0, 4), lx::kKeyframesTypes);
  EXPECT_EQ(total(descriptor->sizes), GetHandleSize(spec.get()));
  // Blocks that describe fewer bytes than the spec size are padded out.
  const auto padded = lx::descriptorOf("X1;600;K1;536;0;");
  ASSERT_TRUE(padded);
  EXPECT_EQ(total(padded->sizes), 16 + 4 + 600);
  EXPECT_NE(padded->names.find("Xpad,"), std::string::npos);
}

TEST(SpecDescriptors, FormatTextsThatAreNotOnesGiveNoDescriptor) {
  for (const char *text : {"", "K", "K1;2;", "K1;600;1;", "K1;600;1;Z8;", "K1;600;200;", "K1;600;1;I8",
                           "X1;100;", "X-1;4;", "X1;4;K1;540;0;junk", "Q1;2;3;", "K1;540;0;K1;540;0;"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(lx::descriptorOf(text));
  }
  EXPECT_TRUE(lx::descriptorOf("K1;536;0;"));
  EXPECT_FALSE(lx::blockFormat(std::vector<uint8_t>(600, 0)));
}

// The bytes a record comes back with after the project walker wrote it
// with the descriptor and read it into `into`.
OSErr throughTheWalker(const specs::Descriptor &descriptor, const void *record, void *into, int32_t bytes) {
  std::vector<int32_t> sizes = descriptor.sizes;
  sizes.push_back(0);
  Handle text = NewHandle(0);
  const FourCC tag = LUMA_FOURCC('S', 'P', 'F', 'X');
  ProjBufSpec spec{kProjBufMemory, 0, kProjBufWrite, 0, text};
  Handle stream = CreateProjBufHand(&spec);
  OSErr result = WriteStructBounded(stream, tag, descriptor.types.c_str(), descriptor.names.c_str(), sizes.data(),
                                    record, bytes);
  CloseProjBufHand(stream);
  if (result == noErr) {
    spec.mode = kProjBufRead;
    stream = CreateProjBufHand(&spec);
    result = ReadStructBounded(stream, tag, descriptor.types.c_str(), sizes.data(), into, bytes);
    CloseProjBufHand(stream);
  }
  DisposeHandle(text);
  return result;
}

TEST_F(Specs, KeyframesComeBackFromTheProjectWalker) {
  // A filter entry: the module's number, then its CompSpec, entered
  // through the handle field.
  std::vector<uint8_t> block(kParamsSize, 0);
  const int16_t values[] = {-300, 1200};
  const SpecOwner written = compSpec(params, {{0, withValue(block, 1, values[0])}, {90, withValue(block, 1, values[1])}});
  const SpecOwner read = compSpec(params, {{0, block}, {0, block}});
  alignas(8) uint8_t entry[sizeof(FilterEntry)] = {};
  alignas(8) uint8_t entryRead[sizeof(FilterEntry)] = {};
  const int16_t module = 5;
  std::memcpy(entry, &module, sizeof module);
  luma::storeField32<Handle>(entry, offsetof(FilterEntry, compSpec), written.get());
  luma::storeField32<Handle>(entryRead, offsetof(FilterEntry, compSpec), read.get());
  const auto descriptor = specs::compSpecDescriptor(*specs::readDeclarations(params), 2);
  ASSERT_EQ(throughTheWalker(*descriptor, entry, entryRead, sizeof entry), noErr);
  EXPECT_EQ(bytes(read.get()), bytes(written.get()));
  EXPECT_EQ(std::memcmp(entryRead, entry, 2), 0);

  // A compositing filter's keyframes by the descriptor their format yields.
  const std::vector<uint8_t> lx = lxBlock({1, 5, 11}, 216);
  const SpecOwner keyframes = compSpec(0, {{-4, lx}, {70, lx}});
  const std::vector<uint8_t> original = bytes(keyframes.get());
  std::vector<uint8_t> back(original.size(), 0);
  const auto format = lx::descriptorOf(*lx::keyframesFormat(original));
  ASSERT_EQ(throughTheWalker(*format, original.data(), back.data(), static_cast<int32_t>(back.size())), noErr);
  EXPECT_EQ(back, original);
}

}  // namespace
