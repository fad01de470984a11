/*
 * Tests the property-list readers on hand-built bytes. ListBytes lays out a header of a zero word
 * and a declared count, then for each property its vendor, key, number, byte length and data
 * padded to four bytes, and hands the result over as a Handle. The first test reads each kind of
 * property and shows a repeated name resolved to its first copy; the second shows damaged, empty,
 * short and null lists reading as lists without the property.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lumacore/memory.h"
#include "lumacore/property_lists.h"

namespace {

constexpr FourCC code(const char (&c)[5]) { return LUMA_FOURCC(c[0], c[1], c[2], c[3]); }

// Builds a property list's bytes, property by property.
class ListBytes {
 public:
  // The count is written as given, whatever properties follow, so a list can claim more than it
  // holds, as ListBytes(1000) does.
  explicit ListBytes(uint32_t count) { put(uint32_t{0}), put(count); }
  // The length field keeps the unpadded size: pascal("Blur") is 5 bytes, recorded as 5 and
  // followed by 3 zero bytes to reach 8.
  ListBytes &property(FourCC vendor, FourCC key, int32_t number, std::vector<uint8_t> data, bool pad = true) {
    put(vendor), put(key), put(number), put(static_cast<uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    while (pad && bytes_.size() % 4 != 0) bytes_.push_back(0);
    return *this;
  }
  // Appends bytes with no framing, for properties whose fields contradict each other.
  ListBytes &raw(std::vector<uint8_t> more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  // The caller owns the returned handle and disposes of it.
  Handle handle() const {
    Handle h = nullptr;
    EXPECT_EQ(PtrToHand(bytes_.data(), &h, static_cast<int32_t>(bytes_.size())), 0);
    return h;
  }

 private:
  template <class T>
  void put(T value) {
    // Writes the value's bytes in the machine's own order.
    const auto *p = reinterpret_cast<const uint8_t *>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof value);
  }
  std::vector<uint8_t> bytes_;
};

// A length byte then the text, with no terminator; the length must fit in one byte.
std::vector<uint8_t> pascal(const std::string &text) {
  std::vector<uint8_t> data(text.size() + 1);
  data[0] = static_cast<uint8_t>(text.size());
  std::memcpy(data.data() + 1, text.data(), text.size());
  return data;
}

std::vector<uint8_t> word(uint32_t value) {
  std::vector<uint8_t> data(4);
  std::memcpy(data.data(), &value, 4);
  return data;
}

class PropertyListTest : public ::testing::Test {
 protected:
  void SetUp() override { InitMemoryMgr(); }
};

TEST_F(PropertyListTest, ReadsEachPropertyTheFirstMatchWinning) {
  // Nine declared and nine given, so the count agrees with the properties.
  const Handle list = ListBytes(9)
                          .property(code("ZQIM"), code("kind"), 0, word(code("VFlt")))
                          .property(code("ZQIM"), code("name"), 0, pascal("Blur"))
                          .property(code("ZQIM"), code("name"), 0, pascal("Second"))
                          .property(code("ZQIM"), code("catg"), 0, pascal("Soften"))
                          .property(code("ZQIM"), code("wx86"), 0, {'x', 'F', 'i', 'l', 't', 'e', 'r', 0})
                          .property(code("ZQIM"), code("aPAR"), 2, {1, 2, 3})
                          .property(code("ScMr"), code("TEXT"), 0, pascal("Blurs the picture."))
                          .property(code("ScMr"), code("pOPT"), 0, {9, 8, 7, 6, 5})
                          .property(code("ScMr"), code("pWIP"), 0, {7, 1})
                          .handle();
  char text[kPropertyTextBytes];
  GetPiPLName(list, text);
  EXPECT_STREQ(text, "Blur");
  GetPiPLCat(list, text);
  EXPECT_STREQ(text, "Soften");
  GetPiPLMatchName(list, text);
  EXPECT_STREQ(text, "");
  // 1 reports that the code property was found; its text carries its own terminating zero.
  EXPECT_EQ(GetPiPLCode(list, text), 1);
  EXPECT_STREQ(text, "xFilter");
  FourCC kind = 1;
  GetPiPLKind(list, &kind);
  EXPECT_EQ(kind, code("VFlt"));
  uint8_t block[8] = {};
  EXPECT_EQ(GetAnimParamProperty(list, 2, block, sizeof block), 3);
  EXPECT_EQ(block[2], 3);
  // With 2 bytes of room the 3-byte property is not copied, but its length is still returned.
  EXPECT_EQ(GetAnimParamProperty(list, 2, block, 2), 3);  // too small: the length only
  EXPECT_EQ(GetAnimParamProperty(list, 1, block, sizeof block), 0);
  EXPECT_EQ(GetAnimFilterInfo(list, block, sizeof block), 0);
  const Handle description = GetPiPLSPFXDesc(list);
  ASSERT_NE(description, nullptr);
  // The handle holds the text as a zero-terminated string, not in its stored length-prefixed form.
  EXPECT_STREQ(*description, "Blurs the picture.");
  const Handle options = GetPiPLpOpt(list);
  ASSERT_NE(options, nullptr);
  // The handle's size is the unpadded 5, not the padded 8.
  EXPECT_EQ(GetHandleSize(options), 5);
  // Bytes {7, 1} read as 7 x 256 + 1 = 263 = 0x0107.
  EXPECT_EQ(GetPiPLpWIP(list), 0x0107);
  DisposeHandle(description);
  DisposeHandle(options);
  DisposeHandle(list);
}

// Damaged lists read as lists without the property: nothing is read past
// the handle, and destinations are never overrun.
TEST_F(PropertyListTest, DamagedListsReadAsMissingProperties) {
  struct Case {
    const char *what;
    ListBytes bytes;
  };
  std::vector<uint8_t> longName = pascal(std::string(255, 'n'));
  const Case cases[] = {
      {"count beyond the properties", ListBytes(1000)},
      {"length past the end", ListBytes(1).raw({'M', 'I', 'Q', 'Z', 'e', 'm', 'a', 'n', 0, 0, 0, 0, 200, 0, 0, 0, 3})},
      {"text longer than its property", ListBytes(1).property(code("ZQIM"), code("name"), 0, {40, 'a', 'b'})},
      {"no properties", ListBytes(0)},
      {"text without its zero", ListBytes(1).property(code("ZQIM"), code("wx86"), 0, {'a', 'b'})},
      {"kind of the wrong length", ListBytes(1).property(code("ZQIM"), code("kind"), 0, {1, 2})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Handle list = c.bytes.handle();
    // Seeded with text, and kind with 5, so clearing to "" and 0 is observed rather than assumed.
    char text[kPropertyTextBytes] = "unchanged";
    GetPiPLName(list, text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(GetPiPLCode(list, text), 0);
    FourCC kind = 5;
    GetPiPLKind(list, &kind);
    EXPECT_EQ(kind, 0u);
    EXPECT_EQ(GetPiPLSPFXDesc(list), nullptr);
    DisposeHandle(list);
  }
  // A 255-character name fills the destination exactly.
  const Handle longest = ListBytes(1).property(code("ZQIM"), code("name"), 0, longName).handle();
  char text[kPropertyTextBytes];
  GetPiPLName(longest, text);
  EXPECT_EQ(std::strlen(text), 255u);
  DisposeHandle(longest);
  // A list too short for its header, and no list at all.
  char four[] = {0, 0, 0};
  Handle tiny = nullptr;
  PtrToHand(four, &tiny, 3);
  FourCC kind = 5;
  GetPiPLKind(tiny, &kind);
  EXPECT_EQ(kind, 0u);
  GetPiPLKind(nullptr, &kind);
  EXPECT_EQ(kind, 0u);
  DisposeHandle(tiny);
}

}  // namespace
