// Compositing-filter blocks read back from a project: names and texts
// refreshed from the module's definitions, and the upgrade of the blocks of
// modules that gained a parameter.
#include "engine/video/spec_lx_load.hpp"
#include "spec_test_support.hpp"

namespace {

using namespace spectest;
namespace lx = luma::specs::lx;

// Every definition in these blocks takes 212 bytes, so parameter i starts at kHeaderBytes + i *
// 212.
constexpr int32_t kEntry = 212;

// Builds a module definition from its type, at most 31 bytes of the name, the value byte set to
// mark, and the text.
lx::Definition definition(int32_t type, const std::string &name, const std::string &text = {}, uint8_t mark = 0) {
  lx::Definition d;
  std::memcpy(d.bytes.data() + lx::kDefType, &type, 4);
  std::memcpy(d.bytes.data() + lx::kDefName, name.data(), std::min<size_t>(name.size(), 31));
  d.bytes[lx::kDefValue] = mark;
  d.text = text;
  return d;
}

// A block of parameters of the types, each 212 bytes, the value byte of
// parameter i set to i + 1.
std::vector<uint8_t> paramsBlock(const std::vector<int32_t> &types) {
  LXSpecHeader h{};
  h.m1 = kLXSpecMagic;
  h.m2 = kLXSpecType;
  h.ver = 1;
  h.nParams = static_cast<int32_t>(types.size());
  // Unused offset entries stay -1. The used entries are laid out back to back from 0.
  for (int32_t &offset : h.offsets) offset = -1;
  h.size = static_cast<int32_t>(lx::kHeaderBytes + types.size() * kEntry);
  std::vector<uint8_t> bytes(static_cast<size_t>(h.size), 0);
  for (size_t i = 0; i < types.size(); ++i) {
    h.offsets[i] = static_cast<int32_t>(i) * kEntry;
    uint8_t *d = bytes.data() + lx::kHeaderBytes + i * kEntry;
    std::memcpy(d + lx::kDefType, &types[i], 4);
    d[lx::kDefValue] = static_cast<uint8_t>(i + 1);
  }
  // The header is copied in last, over the zeroed start of the block.
  std::memcpy(bytes.data(), &h, sizeof h);
  return bytes;
}

LXSpecHeader headerOf(const std::vector<uint8_t> &bytes) {
  LXSpecHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  return h;
}

std::string textAt(const std::vector<uint8_t> &bytes, size_t offset) {
  // Reads a C string that ends at the first zero byte from the offset onward.
  return std::string(reinterpret_cast<const char *>(bytes.data() + offset));
}

TEST(CompositingBlocksOnLoad, NamesAndTextsAreTakenFromTheModule) {
  std::vector<uint8_t> stored = paramsBlock({lx::kSlider, lx::kCheckbox, lx::kPopup});
  const std::string longText(200, 'x');
  const std::vector<lx::Definition> definitions = {definition(lx::kSlider, "Amount"),
                                                   definition(lx::kCheckbox, "Invert", longText),
                                                   definition(lx::kPopup, "Mode", longText)};
  // Names and texts are refreshed from the definitions while value bytes stay. A check box's text
  // is cut to 63 characters. A list's text is cut to the room left in its 212 bytes past offset
  // 64: 212 - 64 - 1 = 147.
  ASSERT_TRUE(lx::refreshBlock(stored, definitions));
  const auto at = [](size_t index, size_t field) { return lx::kHeaderBytes + index * kEntry + field; };
  EXPECT_EQ(textAt(stored, at(0, lx::kDefName)), "Amount");
  EXPECT_EQ(textAt(stored, at(1, lx::kDefName)), "Invert");
  EXPECT_EQ(textAt(stored, at(1, lx::kDefData)), std::string(63, 'x'));            // a check box: 63 at most
  EXPECT_EQ(textAt(stored, at(2, lx::kDefData)), std::string(kEntry - 64 - 1, 'x'));  // a list: its room
  EXPECT_EQ(stored[at(0, lx::kDefValue)], 1);  // values stay

  // A parameter of another type: the block does not match and stays.
  std::vector<uint8_t> other = paramsBlock({lx::kSlider, lx::kColor, lx::kPopup});
  const std::vector<uint8_t> before = other;
  // The second parameter's type differs from the module's second definition, so refreshBlock
  // returns false and changes nothing.
  EXPECT_FALSE(lx::refreshBlock(other, definitions));
  EXPECT_EQ(other, before);
  // Bytes that are no block, and another count of parameters, are left as
  // they are (the first was found by spec_fuzz: the header was read from
  // bytes too short to hold it).
  std::vector<uint8_t> shortBytes(40, 0);
  // Forty bytes cannot hold a header, yet the result is true and the bytes are left untouched.
  EXPECT_TRUE(lx::refreshBlock(shortBytes, {}));
  EXPECT_EQ(shortBytes, std::vector<uint8_t>(40, 0));
  std::vector<uint8_t> shorter = paramsBlock({lx::kSlider});
  const std::vector<uint8_t> unchanged = shorter;
  // One stored parameter against three definitions also gives true with the block unchanged.
  EXPECT_TRUE(lx::refreshBlock(shorter, definitions));
  EXPECT_EQ(shorter, unchanged);
}

std::vector<lx::Definition> definitions(int32_t count) {
  std::vector<lx::Definition> all;
  // Count sliders named P0, P1 and so on, each with value byte 0xA0. That byte marks the inserted
  // parameter in the upgrade tests.
  for (int32_t i = 0; i < count; ++i) all.push_back(definition(lx::kSlider, "P" + std::to_string(i), {}, 0xA0));
  return all;
}

TEST_F(Specs, GeometryKeyframesGainTheirThirdParameter) {
  const std::vector<int32_t> ten(10, lx::kSlider);
  const SpecOwner stored = compSpec(0, {{0, paramsBlock(ten)}, {25, paramsBlock(ten)}});
  // Ten stored parameters against eleven definitions. The new definition goes in at index 2 and
  // the old parameters from 2 onward move up one slot. So old parameter 2 (value byte 3) is at
  // index 3, and old parameter 9 (value 10) is at index 10.
  const auto grown = lx::upgradedKeyframes(bytes(stored.get()), "KORMLX Geometry", definitions(11));
  ASSERT_TRUE(grown);
  const BlockOwner spec = block(*grown);
  EXPECT_EQ(CountSingleSpecs(spec.get()), 2);
  // Both keyframes and their times survive, and each block grows by one 212-byte entry.
  EXPECT_EQ(SingleSpecSize(spec.get()), static_cast<int32_t>(lx::kHeaderBytes) + 11 * kEntry);
  EXPECT_EQ(GetSingleSpecTime(spec.get(), 1), 25);
  for (int32_t k = 0; k < 2; ++k) {
    const BlockOwner upgraded(GetSingleSpec(spec.get(), k, nullptr));
    const std::vector<uint8_t> b = bytes(upgraded.get());
    const LXSpecHeader h = headerOf(b);
    EXPECT_EQ(h.nParams, 11);
    EXPECT_EQ(h.size, static_cast<int32_t>(b.size()));
    EXPECT_EQ(h.offsets[1], kEntry);
    EXPECT_EQ(h.offsets[2], 2 * kEntry);
    EXPECT_EQ(h.offsets[3], 3 * kEntry);
    EXPECT_EQ(h.offsets[10], 10 * kEntry);
    EXPECT_EQ(textAt(b, lx::kHeaderBytes + 2 * kEntry + lx::kDefName), "P2");  // the module's definition 2
    EXPECT_EQ(b[lx::kHeaderBytes + 2 * kEntry + lx::kDefValue], 0xA0);
    EXPECT_EQ(b[lx::kHeaderBytes + 3 * kEntry + lx::kDefValue], 3);  // the old parameter 2, moved on
    EXPECT_EQ(b[lx::kHeaderBytes + 10 * kEntry + lx::kDefValue], 10);
  }
}

TEST_F(Specs, BlurAndShadowKeyframesGainTheirLastParameter) {
  struct Row {
    const char *name;
    int32_t defined;
  };
  // Fast Blur stored with 2 parameters and Drop Shadow with 5 gain the new one at the end. Its
  // offset is (defined - 1) * 212, and its name is the module's last definition.
  for (const Row &row : {Row{"KORMLX Fast Blur", 3}, Row{"KORMLX Drop Shadow", 6}}) {
    SCOPED_TRACE(row.name);
    const std::vector<int32_t> stored(static_cast<size_t>(row.defined - 1), lx::kSlider);
    const SpecOwner kept = compSpec(0, {{0, paramsBlock(stored)}});
    const auto grown = lx::upgradedKeyframes(bytes(kept.get()), row.name, definitions(row.defined));
    ASSERT_TRUE(grown);
    const BlockOwner spec = block(*grown);
    const BlockOwner upgraded(GetSingleSpec(spec.get(), 0, nullptr));
    const std::vector<uint8_t> b = bytes(upgraded.get());
    const LXSpecHeader h = headerOf(b);
    EXPECT_EQ(h.nParams, row.defined);
    EXPECT_EQ(h.offsets[row.defined - 1], (row.defined - 1) * kEntry);
    EXPECT_EQ(textAt(b, lx::kHeaderBytes + static_cast<size_t>(row.defined - 1) * kEntry + lx::kDefName),
              "P" + std::to_string(row.defined - 1));
  }
}

TEST_F(Specs, OnlyTheKnownModulesAndShapesAreUpgraded) {
  struct Row {
    const char *shows;
    const char *name;
    int32_t defined, stored;
  };
  // Upgrades are refused for an unlisted module, for a block already at the defined count, and for
  // one that is two parameters behind.
  for (const Row &row : {Row{"another module", "KORMLX Sharpen", 3, 2}, Row{"already upgraded", "KORMLX Fast Blur", 3, 3},
                         Row{"two behind", "KORMLX Drop Shadow", 6, 4}}) {
    SCOPED_TRACE(row.shows);
    const SpecOwner spec = compSpec(0, {{0, paramsBlock(std::vector<int32_t>(static_cast<size_t>(row.stored), 1))}});
    EXPECT_FALSE(lx::upgradedKeyframes(bytes(spec.get()), row.name, definitions(row.defined)));
  }
}

TEST_F(Specs, ASingleBlockOnlyCountsTheNewParameterAsAbsent) {
  std::vector<uint8_t> shadow = paramsBlock(std::vector<int32_t>(5, lx::kSlider));
  // upgradeSingle raises the count but marks the new parameter absent with offset -1 instead of
  // inserting its bytes.
  ASSERT_TRUE(lx::upgradeSingle(shadow, "KORMLX Drop Shadow", definitions(6)));
  LXSpecHeader h = headerOf(shadow);
  EXPECT_EQ(h.nParams, 6);
  EXPECT_EQ(h.offsets[5], -1);
  // The upgraded block already has the defined count, so a second call is refused.
  EXPECT_FALSE(lx::upgradeSingle(shadow, "KORMLX Drop Shadow", definitions(6)));  // once only

  std::vector<uint8_t> geometry = paramsBlock(std::vector<int32_t>(10, lx::kSlider));
  ASSERT_TRUE(lx::upgradeSingle(geometry, "KORMLX Geometry", definitions(11)));
  h = headerOf(geometry);
  EXPECT_EQ(h.nParams, 11);
  EXPECT_EQ(h.offsets[2], -1);
  // The Geometry block's old parameter 2 is now reached through offsets[3], still at 2 * 212.
  EXPECT_EQ(h.offsets[3], 2 * kEntry);
}

}  // namespace
