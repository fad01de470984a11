// The tagged settings stream: the text of each call, reading it back value
// by value, and sections that move between the tagged form and records.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lumacore/settings_stream.h"
#include "persist_test_support.hpp"

namespace {

using persist_test::handleOf;
using persist_test::PersistTest;
using persist_test::textOf;

// Tag of the settings section, written as "[SETT]".
constexpr FourCC kSett = LUMA_FOURCC('S', 'E', 'T', 'T');

using SettingsStream = PersistTest;

// ScWriteFloat takes the float's bit pattern, so the bits are copied out with memcpy rather than
// converted numerically.
uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST_F(SettingsStream, EachCallWritesItsLine) {
  const LRect rect{1, 2, 3, 4};
  const LPoint point{-5, 6};
  const Handle text = keep(handleOf("two\r\nlines"));
  const Handle list = keep(handleOf(std::string_view("a\0bc\0", 5)));
  const Ptr block = keep(NewPtr(2));
  // The two bytes 0x0F and 0xF0 are written by ScWriteOpaquePtr as "2,0FF0".
  block[0] = 0x0F;
  block[1] = static_cast<char>(0xF0);
  // With code 'S' and count 3, ScWriteKey writes three shorts on one line: "7,-8,9".
  const int16_t key[3] = {7, -8, 9};
  struct Case {
    const char *expected;
    std::function<OSErr(Handle)> write;
  };
  // Worked values: 0x1FFFF keeps its low 16 bits, 0xFFFF, giving -1; char 200 becomes -56; Boolean
  // 256 gives 0; a one-character ScWriteCStr writes the code 65; Fixed prints eight hex digits; a
  // null Handle's size is empty. A null or empty name leaves the value alone on its line.
  const Case cases[] = {
      {"[SETT]", [](Handle s) { return ScWriteSectionTag(s, kSett); }},
      {"long=-123456", [](Handle s) { return ScWriteLong(s, "long", -123456); }},
      {"short=-1", [](Handle s) { return ScWriteShort(s, "short", 0x1FFFF); }},
      {"char=-56", [](Handle s) { return ScWriteChar(s, "char", 200); }},
      {"bool=0", [](Handle s) { return ScWriteBoolean(s, "bool", 256); }},
      {"bool=1", [](Handle s) { return ScWriteBoolean(s, "bool", 1); }},
      {"double=3.141593", [](Handle s) { return ScWriteDouble(s, "double", 3.14159265); }},
      {"float=-0.250000", [](Handle s) { return ScWriteFloat(s, "float", bitsOf(-0.25f)); }},
      {"code=abcd", [](Handle s) { return ScWriteFourCharCode(s, "code", LUMA_FOURCC('a', 'b', 'c', 'd')); }},
      {"one=65", [](Handle s) { return ScWriteCStr(s, "one", "A"); }},
      {"one=A", [](Handle s) { return ScWriteCStr_CharOnly(s, "one", "A"); }},
      {"str=path\\\\to", [](Handle s) { return ScWriteCStr(s, "str", "path\\to"); }},
      {"str=path\\\\to", [](Handle s) { return ScWriteCStr_CharOnly(s, "str", "path\\to"); }},
      {"empty=", [](Handle s) { return ScWriteCStr(s, "empty", ""); }},
      {"empty=", [](Handle s) { return ScWriteCStr_CharOnly(s, "empty", ""); }},
      {"rect=1,2,3,4", [&](Handle s) { return ScWriteScRect(s, "rect", &rect); }},
      {"point=-5,6", [&](Handle s) { return ScWriteScPoint(s, "point", &point); }},
      {"size=10", [&](Handle s) { return ScWriteHandleSize(s, "size", text); }},
      {"size=", [](Handle s) { return ScWriteHandleSize(s, "size", nullptr); }},
      {"text=10,two\r\nlines", [&](Handle s) { return ScWriteHandle(s, "text", text); }},
      {"list=5,1,a,2,bc,", [&](Handle s) { return ScWriteHandleStrList(s, "list", list); }},
      {"fixed=00018000", [](Handle s) { return ScWriteFixed(s, "fixed", 0x00018000); }},
      {"ptr=2,0FF0", [&](Handle s) { return ScWriteOpaquePtr(s, "ptr", block); }},
      {"hand=10,74776F0D0A6C696E6573", [&](Handle s) { return ScWriteOpaqueHandle(s, "hand", text); }},
      {"key=7,-8,9", [&](Handle s) { return ScWriteKey(s, "key", 'S', 3, key); }},
      {"42", [](Handle s) { return ScWriteLong(s, nullptr, 42); }},
      {"43", [](Handle s) { return ScWriteLong(s, "", 43); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case writes to its own stream, so each expected text is a single line plus CR LF.
    EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(c.write(s), noErr); }), std::string(c.expected) + "\r\n");
  }
}

// A section written value by value reads back value by value; the names
// given to the reads are not compared.
TEST_F(SettingsStream, ValuesReadBackInOrder) {
  const LRect rect{-1, 20, 300, 4000};
  const LPoint point{7, -7};
  const Handle list = keep(handleOf(std::string_view("x\0yz\0", 5)));
  // Each type's writer output is captured so that the matching reader can be checked against it in
  // the same order.
  const std::string text = written([&](Handle s) {
    ScWriteSectionTag(s, kSett);
    ScWriteLong(s, "a", INT32_MIN);
    ScWriteShort(s, "b", -32768);
    ScWriteChar(s, "c", -128);
    // Written as 255 and expected back as 255, not folded to 1.
    ScWriteBoolean(s, "d", 255);
    ScWriteDouble(s, "e", -1.5e10);
    ScWriteFloat(s, "f", bitsOf(1.25f));
    ScWriteFourCharCode(s, "g", LUMA_FOURCC('P', 'W', 'I', 'N'));
    ScWriteFixed(s, "h", -0x18000);
    ScWriteScRect(s, "i", &rect);
    ScWriteScPoint(s, "j", &point);
    // The commas and '=' inside the value come back intact, because the reader takes the whole
    // value after the name.
    ScWriteCStr(s, "k", "text, with = signs");
    ScWriteHandleStrList(s, "l", list);
    // The same list is written three ways: as a string list, as opaque hexadecimal, and as its
    // size alone.
    ScWriteOpaqueHandle(s, "m", list);
    ScWriteHandleSize(s, "n", list);
  });
  Handle in = reading(text);
  // Leaves the position just after the header, where the first value line starts.
  ASSERT_EQ(ScFindAndReadSectionTag(in, kSett), noErr);
  int32_t a = 0;
  int16_t b = 0;
  char c = 0;
  Boolean d = 0;
  double e = 0;
  float f = 0;
  FourCC g = 0;
  int32_t h = 0;
  LRect i{};
  LPoint j{};
  char k[64];
  Handle l = nullptr, m = nullptr, n = nullptr;
  // The name "other" differs from the written "a", yet the read succeeds, because names are not
  // compared.
  ASSERT_EQ(ScReadLong(in, "other", &a), noErr);
  ASSERT_EQ(ScReadShort(in, nullptr, &b), noErr);
  ASSERT_EQ(ScReadChar(in, nullptr, &c), noErr);
  ASSERT_EQ(ScReadBoolean(in, nullptr, &d), noErr);
  ASSERT_EQ(ScReadDouble(in, nullptr, &e), noErr);
  ASSERT_EQ(ScReadFloat(in, nullptr, &f), noErr);
  ASSERT_EQ(ScReadFourCharCode(in, nullptr, &g), noErr);
  ASSERT_EQ(ScReadFixed(in, nullptr, &h), noErr);
  ASSERT_EQ(ScReadScRect(in, nullptr, &i), noErr);
  ASSERT_EQ(ScReadScPoint(in, nullptr, &j), noErr);
  ASSERT_EQ(ScReadCStr(in, nullptr, k, sizeof k), noErr);
  ASSERT_EQ(ScReadHandleStrList(in, nullptr, &l), noErr);
  ASSERT_EQ(ScReadOpaqueHandle(in, nullptr, &m), noErr);
  // Reading a size line gives a Handle of that size, 5 here.
  ASSERT_EQ(ScReadHandleSize(in, nullptr, &n), noErr);
  EXPECT_EQ(a, INT32_MIN);
  EXPECT_EQ(b, -32768);
  EXPECT_EQ(c, -128);
  EXPECT_EQ(d, 255);
  EXPECT_EQ(e, -1.5e10);
  EXPECT_EQ(f, 1.25f);
  EXPECT_EQ(g, LUMA_FOURCC('P', 'W', 'I', 'N'));
  EXPECT_EQ(h, -0x18000);
  EXPECT_EQ(std::memcmp(&i, &rect, sizeof i), 0);
  EXPECT_EQ(std::memcmp(&j, &point, sizeof j), 0);
  EXPECT_STREQ(k, "text, with = signs");
  EXPECT_EQ(textOf(keep(l)), textOf(list));
  EXPECT_EQ(textOf(keep(m)), textOf(list));
  ASSERT_NE(keep(n), nullptr);
  EXPECT_EQ(GetHandleSize(n), 5);
  // Past the last line the read fails and leaves a holding the earlier INT32_MIN.
  EXPECT_EQ(ScReadLong(in, nullptr, &a), kPackShortSection) << "the data has ended";
  EXPECT_EQ(a, INT32_MIN);
}

// ScWriteCStr writes a one-character string as its code, which reads back
// as the code's digits; the CharOnly form reads back as the character. An
// empty string without a name is an empty line, read back as a value.
TEST_F(SettingsStream, OneCharacterStringsAndTheirTwoForms) {
  Handle in = reading(written([](Handle s) {
    ScWriteCStr(s, "t", "A");
    ScWriteCStr_CharOnly(s, "t", "A");
    // Two characters are written as text, unlike "A" above.
    ScWriteCStr(s, "t", "AB");
    ScWriteCStr(s, nullptr, "");
    ScWriteLong(s, nullptr, 9);
  }));
  char text[8];
  // The plain form wrote the code, so reading it as a string gives the digits "65".
  ASSERT_EQ(ScReadCStr(in, "t", text, sizeof text), noErr);
  EXPECT_STREQ(text, "65");
  ASSERT_EQ(ScReadCStr(in, "t", text, sizeof text), noErr);
  EXPECT_STREQ(text, "A");
  // A buffer of 2 keeps one character and the zero.
  ASSERT_EQ(ScReadCStr(in, "t", text, 2), noErr);
  EXPECT_STREQ(text, "A") << "cut to the buffer";
  // The empty line counts as one value, so the long after it is still found next.
  ASSERT_EQ(ScReadCStr(in, nullptr, text, sizeof text), noErr);
  EXPECT_STREQ(text, "");
  int32_t value = 0;
  ASSERT_EQ(ScReadLong(in, nullptr, &value), noErr);
  EXPECT_EQ(value, 9);
}

// The tagged form and the record form are the same text.
TEST_F(SettingsStream, SectionsCrossBetweenValuesAndRecords) {
  struct {
    int32_t id;
    int16_t flags;
    char name[16];
  } record{77, -2, "clip"};
  const int32_t sizes[] = {4, 2, 16, 0};
  // ASSERT inside the lambda only returns from the lambda, so a failure there still yields
  // whatever text was written.
  const std::string byRecord =
      written([&](Handle s) { ASSERT_EQ(WriteStruct(s, kSett, "LSC[16]", "id,flags,name", sizes, &record), noErr); });
  const std::string byValues = written([](Handle s) {
    ScWriteSectionTag(s, kSett);
    ScWriteLong(s, "id", 77);
    ScWriteShort(s, "flags", -2);
    ScWriteCStr_CharOnly(s, "name", "clip");
  });
  EXPECT_EQ(byRecord, byValues);

  Handle in = reading(byRecord);
  ASSERT_EQ(ScFindAndReadSectionTag(in, kSett), noErr);
  int32_t id = 0;
  int16_t flags = 0;
  char name[16];
  ASSERT_EQ(ScReadLong(in, nullptr, &id), noErr);
  // A key of code 'S' and count 1 reads the same short that ScWriteShort wrote.
  ASSERT_EQ(ScReadKey(in, nullptr, 'S', 1, &flags), noErr);
  ASSERT_EQ(ScReadCStr(in, nullptr, name, sizeof name), noErr);
  EXPECT_EQ(id, 77);
  EXPECT_EQ(flags, -2);
  EXPECT_STREQ(name, "clip");
}

TEST_F(SettingsStream, ReadsArePositional) {
  // The stream starts at the "[AAAA]" header, and the first read meets that header.
  Handle in = reading("[AAAA]\r\n12\r\n[SETT]\r\nx=5\r\n[BBBB]\r\n");
  int32_t value = -1;
  EXPECT_EQ(ScReadLong(in, nullptr, &value), kPackShortSection) << "at a header";
  EXPECT_EQ(value, -1) << "a failed read leaves its out argument";
  ASSERT_EQ(ScFindAndReadSectionTag(in, LUMA_FOURCC('A', 'A', 'A', 'A')), noErr);
  // "12" has no '=', so the value is taken from the line's start and the name given is not used.
  ASSERT_EQ(ScReadLong(in, "ignored", &value), noErr);
  EXPECT_EQ(value, 12) << "a line without '=' is read from its start";
  ASSERT_EQ(ScFindAndReadSectionTag(in, kSett), noErr);
  // Searches go forward from the position, so the earlier "[AAAA]" is not found.
  EXPECT_EQ(ScFindAndReadSectionTag(in, LUMA_FOURCC('A', 'A', 'A', 'A')), fnfErr)
      << "the tag lies before the position";
  ASSERT_EQ(ScReadLong(in, nullptr, &value), noErr) << "the failed search did not move";
  EXPECT_EQ(value, 5);
}

TEST_F(SettingsStream, CallsCheckTheirStream) {
  int32_t value = 0;
  Handle in = reading("[SETT]\r\n1\r\n");
  // A stream made by reading() refuses writes with paramErr.
  EXPECT_EQ(ScWriteLong(in, "a", 1), paramErr);
  EXPECT_EQ(ScReadLong(nullptr, nullptr, &value), paramErr);
  EXPECT_EQ(ScReadLong(in, nullptr, nullptr), paramErr);
  // 'Q' is not accepted as a key code, so the read fails with paramErr.
  EXPECT_EQ(ScReadKey(in, nullptr, 'Q', 1, &value), paramErr);
  // A null buffer is refused with paramErr.
  EXPECT_EQ(ScReadCStr(in, nullptr, nullptr, 0), paramErr);
}

}  // namespace
