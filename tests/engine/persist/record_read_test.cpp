// Reading records from text that ends early, lies about its sizes or does
// not fit its field: the result, what the record keeps, and that nothing
// outside the record's block is written or allocated for it.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "engine/runtime/memory_hooks.hpp"
#include "persist_test_support.hpp"

namespace {

using persist_test::PersistTest;

constexpr FourCC kTest = LUMA_FOURCC('T', 'E', 'S', 'T');
constexpr FourCC kNext = LUMA_FOURCC('N', 'E', 'X', 'T');

using RecordRead = PersistTest;

TEST_F(RecordRead, SectionsThatEndBeforeTheDescriptor) {
  const int32_t sizes[] = {4, 4, 4, 0};
  struct Case {
    const char *name;
    const char *text;
    OSErr result;
    int32_t first;
  };
  const Case cases[] = {
      {"cut by the next header", "[TEST]\r\na=1\r\nb=2\r\n[NEXT]\r\nc=3\r\n", kPackShortSection, 1},
      {"cut by the end of the data", "[TEST]\r\na=1\r\nb=2\r\n", kPackShortSection, 1},
      {"cut inside the last line", "[TEST]\r\na=1\r\nb=2\r\nc=", noErr, 1},
      {"empty before a header", "[TEST]\r\n[NEXT]\r\na=5\r\n", noErr, -7},
      {"empty at the end", "[TEST]\r\n", noErr, -7},
      {"absent", "[NEXT]\r\na=5\r\nb=6\r\nc=7\r\n", kPackNoSection, -7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int32_t record[3] = {-7, -7, -7};
    EXPECT_EQ(ReadStruct(reading(c.text), kTest, "LLL", sizes, record), c.result);
    EXPECT_EQ(record[0], c.first);
  }
}

// A search that finds nothing leaves the stream where it was, so a missing
// section loses none of those that follow.
TEST_F(RecordRead, AMissingSectionKeepsThePosition) {
  const int32_t sizes[] = {4, 0};
  Handle s = reading("[AAAA]\r\n1\r\n[BBBB]\r\n2\r\n[BBBB]\r\n3\r\n");
  int32_t value = 0;
  ASSERT_EQ(ReadStruct(s, LUMA_FOURCC('B', 'B', 'B', 'B'), "L", sizes, &value), noErr);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(ReadStruct(s, LUMA_FOURCC('A', 'A', 'A', 'A'), "L", sizes, &value), kPackNoSection);
  ASSERT_EQ(ReadStruct(s, LUMA_FOURCC('B', 'B', 'B', 'B'), "L", sizes, &value), noErr);
  EXPECT_EQ(value, 3);
}

// The largest system allocation made while the object lives (the blocks
// above the small-block heaps' threshold).
class LargestAllocation {
 public:
  LargestAllocation() { luma::memory::setAllocFailPredicate(&note, this); }
  ~LargestAllocation() { luma::memory::setAllocFailPredicate(nullptr, nullptr); }
  size_t bytes() const { return largest_; }

 private:
  static bool note(luma::memory::SystemAlloc kind, size_t bytes, void *context) {
    using luma::memory::SystemAlloc;
    auto *self = static_cast<LargestAllocation *>(context);
    if (kind == SystemAlloc::GlobalBlock || kind == SystemAlloc::GlobalResize) {
      self->largest_ = std::max(self->largest_, bytes);
    }
    return false;
  }
  size_t largest_ = 0;
};

// Sizes read from the data: negative, wrapped past 2^31, or larger than
// what follows. Each is refused with 10 before any block is made for it.
TEST_F(RecordRead, SizesFromTheDataAreBoundedBeforeAllocating) {
  const char *const codes = "HMWYZ";
  const char *const sizes[] = {"-5", "-2", "2147483647", "2147483648", "4294967295", "100000"};
  const int32_t table[] = {4, 0};
  for (const char *code = codes; *code; ++code) {
    for (const char *size : sizes) {
      const std::string text = std::string("[TEST]\r\nv=") + size + ",4142\r\n";
      SCOPED_TRACE(std::string(1, *code) + " " + size);
      const char type[2] = {*code, 0};
      uint32_t field = 0;
      const LargestAllocation largest;
      const OSErr result = ReadStruct(reading(text), kTest, type, table, &field);
      // "4294967295" wraps to -1: null for the codes where -1 means null.
      if (std::string(size) == "4294967295" && (*code == 'H' || *code == 'M')) {
        EXPECT_EQ(result, noErr);
      } else {
        EXPECT_EQ(result, kPackShortSection);
      }
      EXPECT_EQ(field, 0u);
      EXPECT_LT(largest.bytes(), 1u << 20);
    }
  }
}

TEST_F(RecordRead, AStringListMustHoldWhatItAnnounces) {
  const int32_t table[] = {4, 0};
  for (const char *text : {"[TEST]\r\nv=5,9,abcdefghi,\r\n", "[TEST]\r\nv=5,2,ab,\r\n", "[TEST]\r\nv=4,-3,ab,\r\n",
                           "[TEST]\r\nv=9,2,ab\r\n[NEXT]\r\n"}) {
    SCOPED_TRACE(text);
    uint32_t field = 0;
    EXPECT_EQ(ReadStruct(reading(text), kTest, "M", table, &field), kPackShortSection);
    EXPECT_EQ(field, 0u);
  }
}

// Behind the bound of the remaining bytes, a size above the cap is refused
// as out of memory even when the data is that long (a sparse file).
TEST_F(RecordRead, SizesAboveTheCapAreRefused) {
  const persist_test::ScratchFile file;
  const int fd = file.fd();
  const std::string head = "[TEST]\r\nv=" + std::to_string(kPackMaxBlockBytes + 1) + ",";
  ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(::ftruncate(fd, int64_t{kPackMaxBlockBytes} * 2 + 4096), 0);
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  ProjBufSpec spec{fd, kProjBufSize, kProjBufRead, 0, nullptr};
  Handle s = CreateProjBufHand(&spec);
  uint32_t field = 0;
  const int32_t table[] = {4, 0};
  const LargestAllocation largest;
  EXPECT_EQ(ReadStruct(s, kTest, "H", table, &field), memFullErr);
  EXPECT_EQ(field, 0u);
  EXPECT_LT(largest.bytes(), 1u << 20);
  CloseProjBufHand(s);
}

// A text field keeps at most count - 1 characters and its zero, and never
// more than its size-table entry holds; the byte after the field stays.
TEST_F(RecordRead, TextNeverOverrunsItsField) {
  struct Case {
    const char *name;
    const char *type;
    int32_t size;
    std::string line;
    const char *kept;
  };
  const std::string longLine(50, 'x');
  const Case cases[] = {
      {"longer than the count", "C[8]", 8, longLine, "xxxxxxx"},
      {"count above the field", "C[32]", 8, longLine, "xxxxxxx"},
      {"escapes count once", "C[4]", 4, "\\\\\\r\\n\\\\", "\\\r\n"},
      {"a field of one byte", "C[8]", 1, "abc", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    char block[40];
    std::memset(block, '#', sizeof block);
    const int32_t table[] = {c.size, 0};
    ASSERT_EQ(ReadStruct(reading("[TEST]\r\nt=" + c.line + "\r\n"), kTest, c.type, table, block), noErr);
    EXPECT_STREQ(block, c.kept);
    EXPECT_EQ(block[c.size], '#');
  }
}

// Integer tokens wrap modulo 2^32, then the field keeps its low bytes.
TEST_F(RecordRead, IntegerTokensWrapByOneRule) {
  struct Case {
    std::string token;
    const char *type;
    int64_t value;
  };
  const Case cases[] = {
      {"4294967297", "L", 1},
      {"-1", "L", -1},
      {"2147483648", "L", INT32_MIN},
      {"-2147483649", "L", INT32_MAX},
      {"99999999999999999999", "L", 1661992959},
      {"70000", "S", 4464},
      {"300", "B", 44},
      {"-1", "B", 255},
      {"  +12abc", "L", 12},
      {"", "L", 0},
      {"abc", "L", 0},
      {std::string(150, '9'), "L", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.token);
    int32_t field = 0x55555555;
    const int32_t table[] = {4, 0};
    ASSERT_EQ(ReadStruct(reading("[TEST]\r\nv=" + c.token + "\r\n"), kTest, c.type, table, &field), noErr);
    const int64_t kept = c.type[0] == 'S' ? int64_t{static_cast<int16_t>(field)}
                         : c.type[0] == 'B' ? int64_t{static_cast<uint8_t>(field)}
                                            : int64_t{field};
    EXPECT_EQ(kept, c.value);
  }
}

// A descriptor that reaches past the block it walks stops at that field
// with 10: the record's block, or the data of a Handle after "{".
TEST_F(RecordRead, TheWalkStaysInsideItsBlock) {
  const std::string text = "[TEST]\r\n1\r\n2\r\n3\r\n";
  const int32_t sizes[] = {4, 4, 4, 0};
  int32_t block[4] = {0, 0, -9, -9};
  EXPECT_EQ(ReadStructBounded(reading(text), kTest, "LLL", sizes, block, 8), kPackShortSection);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[1], 2);
  EXPECT_EQ(block[2], -9);

  Handle inner = NewHandleClear(4);
  Handle32 holder = inner;
  EXPECT_EQ(ReadStruct(reading(text), kTest, "{LLL}", sizes, &holder), kPackShortSection);
  EXPECT_EQ(GetHandleSize(inner), 4);
  EXPECT_EQ(*reinterpret_cast<int32_t *>(*inner), 1);
  Handle32 none;
  EXPECT_EQ(ReadStruct(reading(text), kTest, "{LLL}", sizes, &none), kPackShortSection);
  DisposeHandle(inner);

  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStructBounded(s, kTest, "LLL", "a,b,c", sizes, block, 8), kPackShortSection); }),
            "[TEST]\r\na=1\r\nb=2\r\n");
}

TEST_F(RecordRead, MalformedDescriptorsWriteNothing) {
  const int32_t sizes[] = {4, 4, 0};
  const int32_t record[2] = {};
  for (const char *type : {"Q", "L[", "L[3", "{{L}}", "}L", "L[99999999]"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, type, nullptr, sizes, record), paramErr); }), "");
  }
  const int32_t negative[] = {-4, 0};
  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, "L", nullptr, negative, record), paramErr); }),
            "[TEST]\r\n");
  const int32_t tooSmall[] = {2, 0};
  int32_t field = 0;
  EXPECT_EQ(ReadStruct(reading("[TEST]\r\n5,abcde\r\n"), kTest, "H", tooSmall, &field), paramErr);
  EXPECT_EQ(field, 0);
}

}  // namespace
