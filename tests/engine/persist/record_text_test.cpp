// The text that the walker writes for each type code, and that the same
// text reads back into equal records.
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/persist/record_descriptor.hpp"
#include "lumacore/regions.h"
#include "persist_test_support.hpp"

namespace {

using luma::persist::sizesFromOffsets;
using persist_test::handleOf;
using persist_test::PersistTest;
using persist_test::textOf;

// The section tag for every record in this file; it appears as the "[TEST]" header line that opens
// each written section.
constexpr FourCC kTest = LUMA_FOURCC('T', 'E', 'S', 'T');

// One field of every code, laid out as the compiler likes: the size table
// from the offsets carries the alignment gaps.
struct AllCodes {
  uint8_t b;
  int8_t c;
  char text[12];
  int16_t s;
  int32_t l;
  int32_t i;
  float f;
  double d;
  uint32_t t;
  uint32_t x;
  LPoint p;
  LRect r;
  int32_t arr[3];
  uint8_t bytes[4];
  Handle32 h;
  Handle32 m;
  Handle32 w;
  Ptr32 y;
  Handle32 z;
  // Paired with the code 'O' in kAllType: the writer gives it an empty "o=" line, and a read
  // leaves it at the zero that read{} put there.
  int32_t omitted;
};

// Twenty offsets, one per field in declaration order, matching the twenty codes of kAllType.
// sizeof(AllCodes) closes the last span, so the table covers the whole record, padding included.
constexpr auto kAllSizes = sizesFromOffsets<20>(
    {offsetof(AllCodes, b), offsetof(AllCodes, c), offsetof(AllCodes, text), offsetof(AllCodes, s),
     offsetof(AllCodes, l), offsetof(AllCodes, i), offsetof(AllCodes, f), offsetof(AllCodes, d), offsetof(AllCodes, t),
     offsetof(AllCodes, x), offsetof(AllCodes, p), offsetof(AllCodes, r), offsetof(AllCodes, arr),
     offsetof(AllCodes, bytes), offsetof(AllCodes, h), offsetof(AllCodes, m), offsetof(AllCodes, w),
     offsetof(AllCodes, y), offsetof(AllCodes, z), offsetof(AllCodes, omitted)},
    sizeof(AllCodes));
// Bare 'C' is the one signed byte c, written as a number ("c=-5"), while C[12] is the text field.
// L[3] and B[4] each take one size-table entry and put all their elements on one line.
constexpr const char *kAllType = "BCC[12]SLIFDTXPRL[3]B[4]HMWYZO";
// One name per code in kAllType, in the same order; each becomes the text before '=' on that
// field's line.
constexpr const char *kAllNames = "b,c,text,s,l,i,f,d,t,x,p,r,arr,bytes,h,m,w,y,z,o";

// Makes a Ptr of exactly the given length holding a copy of the bytes. The length is cast to
// int32_t, so callers pass short literals only.
Ptr pointerOf(std::string_view bytes) {
  Ptr p = NewPtr(static_cast<int32_t>(bytes.size()));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

class RecordText : public PersistTest {
 protected:
  AllCodes sample() {
    // r{} zeroes everything first, so bytes[0] stays 0 and the line reads "bytes=0,1,254,255".
    AllCodes r{};
    r.b = 200;
    r.c = -5;
    std::strcpy(r.text, "hi");
    r.s = -300;
    r.l = -70000;
    r.i = 123456;
    r.f = 0.5f;
    r.d = -2.25;
    // T writes the four characters themselves, "t=ABCD".
    r.t = LUMA_FOURCC('A', 'B', 'C', 'D');
    // X writes eight lower-case hexadecimal digits, zero-padded: "x=00c0ffee".
    r.x = 0x00C0FFEE;
    r.p = {1, -2};
    r.r = {1, 2, 3, 4};
    r.arr[0] = 7;
    r.arr[1] = 8;
    r.arr[2] = 9;
    r.bytes[1] = 1;
    r.bytes[2] = 254;
    r.bytes[3] = 255;
    // H writes the byte count and then the raw bytes, so the CR LF inside goes out unescaped:
    // "h=4,a\r\nb".
    r.h = keep(handleOf("a\r\nb"));
    // A string list of 5 bytes: the total, then each length and string with a trailing comma,
    // "m=5,2,ab,1,c,".
    r.m = keep(handleOf(std::string_view("ab\0c\0", 5)));
    // W writes only the size ("w=3"), so the uncleared contents of NewHandle(3) never reach the
    // text.
    r.w = keep(NewHandle(3));
    // Y writes the count and then two upper-case hexadecimal digits per byte: "y=2,01AB".
    r.y = keep(pointerOf("\x01\xAB"));
    // Z uses the same hexadecimal form as Y, but for a Handle: "z=1,FF".
    r.z = keep(handleOf("\xFF"));
    r.omitted = 42;
    return r;
  }
};

// One "name=value\r\n" line per field in record order. F and D print six decimals, and the 0 byte
// of "bytes" shows that the zeroed slot is written too.
constexpr const char *kAllText =
    "[TEST]\r\n"
    "b=200\r\n"
    "c=-5\r\n"
    "text=hi\r\n"
    "s=-300\r\n"
    "l=-70000\r\n"
    "i=123456\r\n"
    "f=0.500000\r\n"
    "d=-2.250000\r\n"
    "t=ABCD\r\n"
    "x=00c0ffee\r\n"
    "p=1,-2\r\n"
    "r=1,2,3,4\r\n"
    "arr=7,8,9\r\n"
    "bytes=0,1,254,255\r\n"
    "h=4,a\r\nb\r\n"
    "m=5,2,ab,1,c,\r\n"
    "w=3\r\n"
    "y=2,01AB\r\n"
    "z=1,FF\r\n"
    "o=\r\n";

TEST_F(RecordText, EveryCodeWritesItsText) {
  EXPECT_EQ(CheckPackingSize(kAllSizes.data()), static_cast<int32_t>(sizeof(AllCodes)))
      << "the table from the offsets covers the record, gaps included";
  // A null table gives a size of 0.
  EXPECT_EQ(CheckPackingSize(nullptr), 0);
  const AllCodes record = sample();
  // The captured stream text must equal kAllText byte for byte, header included.
  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, kAllType, kAllNames, kAllSizes.data(), &record), noErr); }),
            kAllText);
}

TEST_F(RecordText, EveryCodeReadsBackItsValue) {
  const AllCodes original = sample();
  // Zeroed first, so any field the reader skips, such as omitted, is seen as 0 rather than stack
  // garbage.
  AllCodes read{};
  ASSERT_EQ(ReadStruct(reading(kAllText), kTest, kAllType, kAllSizes.data(), &read), noErr);
  EXPECT_EQ(read.b, original.b);
  EXPECT_EQ(read.c, original.c);
  EXPECT_STREQ(read.text, "hi");
  EXPECT_EQ(read.s, original.s);
  EXPECT_EQ(read.l, original.l);
  EXPECT_EQ(read.i, original.i);
  EXPECT_EQ(read.f, 0.5f);
  EXPECT_EQ(read.d, -2.25);
  EXPECT_EQ(read.t, original.t);
  EXPECT_EQ(read.x, original.x);
  EXPECT_EQ(std::memcmp(&read.p, &original.p, sizeof read.p), 0);
  EXPECT_EQ(std::memcmp(&read.r, &original.r, sizeof read.r), 0);
  EXPECT_EQ(std::memcmp(read.arr, original.arr, sizeof read.arr), 0);
  EXPECT_EQ(std::memcmp(read.bytes, original.bytes, sizeof read.bytes), 0);
  EXPECT_EQ(textOf(keep(read.h)), "a\r\nb");
  EXPECT_EQ(textOf(keep(read.m)), std::string_view("ab\0c\0", 5));
  ASSERT_NE(keep(read.w), nullptr);
  // The "w=3" line holds no bytes, so reading it makes a block of 3 bytes, all zero.
  EXPECT_EQ(textOf(read.w), std::string(3, '\0')) << "W makes a cleared block of the size";
  ASSERT_NE(keep(read.y.get()), nullptr);
  EXPECT_EQ(std::string_view(read.y, GetPtrSize(read.y)), "\x01\xAB");
  EXPECT_EQ(textOf(keep(read.z)), "\xFF");
  // The 'O' code skips its field on read as well as on write.
  EXPECT_EQ(read.omitted, 0) << "an omitted field is not read";
}

// Null and empty blocks of each block code: the text, and what reading it
// gives back.
struct BlockCase {
  const char *name;
  const char *type;
  // True means the field starts null before writing; otherwise it gets a zero-size block of its
  // kind.
  bool null;
  const char *text;
};

TEST_F(RecordText, NullAndEmptyBlocksKeepTheirState) {
  // For null, H and M write -1 while W, Y and Z write an empty value. For empty blocks, H, Y and Z
  // write 0, and M writes "0," in list form.
  const BlockCase cases[] = {
      {"H null", "H", true, "v=-1\r\n"},  {"H empty", "H", false, "v=0\r\n"}, {"M null", "M", true, "v=-1\r\n"},
      {"M empty", "M", false, "v=0,\r\n"}, {"W null", "W", true, "v=\r\n"},   {"Y null", "Y", true, "v=\r\n"},
      {"Y empty", "Y", false, "v=0\r\n"},  {"Z null", "Z", true, "v=\r\n"},   {"Z empty", "Z", false, "v=0\r\n"},
  };
  const int32_t sizes[] = {4, 0};
  for (const BlockCase &c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t field = 0;
    if (!c.null) {
      // Y fields hold a Ptr and the others a Handle. bits() gives the 32-bit form that fits the
      // 4-byte field.
      field = c.type[0] == 'Y' ? Ptr32(keep(NewPtr(0))).bits() : Handle32(keep(NewHandle(0))).bits();
    }
    EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, c.type, "v", sizes, &field), noErr); }),
              std::string("[TEST]\r\n") + c.text);
    uint32_t read = 0;
    ASSERT_EQ(ReadStruct(reading(std::string("[TEST]\r\n") + c.text), kTest, c.type, sizes, &read), noErr);
    if (c.null) {
      EXPECT_EQ(read, 0u);
    } else if (c.type[0] == 'Y') {
      // Turns the 32-bit field back into a Ptr and checks that reading "0" made a real, zero-size
      // block rather than leaving null.
      const Ptr p = keep(luma::loadField32<Ptr>(&read, 0));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(GetPtrSize(p), 0);
    } else {
      const Handle h = keep(luma::loadField32<Handle>(&read, 0));
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(GetHandleSize(h), 0);
    }
  }
}

// A marker record: two longs and four string lists, a null and an empty one
// among them, on one line.
TEST_F(RecordText, MarkerRecordsWriteTheirSixParts) {
  struct Marker {
    int32_t time;
    int32_t kind;
    Handle32 lists[4];
  } marker{10, 20, {keep(handleOf(std::string_view("x\0", 2))), nullptr, keep(NewHandle(0)),
                    keep(handleOf(std::string_view("yz\0", 3)))}};
  // A single entry spans the whole 24-byte Marker, because 'N' consumes the two longs and four
  // list Handles as one field.
  const int32_t sizes[] = {sizeof marker, 0};
  // The lists trace as "2,1,x," for "x\0", "-1" for null, "0" for empty and "3,2,yz," for "yz\0",
  // all after "10,20" on one line.
  const std::string text = "[TEST]\r\nmarker=10,20,2,1,x,-1,0,3,2,yz,\r\n";
  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, "N", "marker", sizes, &marker), noErr); }), text);
  Marker read{};
  ASSERT_EQ(ReadStruct(reading(text), kTest, "N", sizes, &read), noErr);
  EXPECT_EQ(read.time, 10);
  EXPECT_EQ(read.kind, 20);
  EXPECT_EQ(textOf(keep(read.lists[0])), std::string_view("x\0", 2));
  EXPECT_EQ(read.lists[1].get(), nullptr);
  ASSERT_NE(keep(read.lists[2]), nullptr);
  EXPECT_EQ(GetHandleSize(read.lists[2]), 0);
  EXPECT_EQ(textOf(keep(read.lists[3])), std::string_view("yz\0", 3));
}

// Backslashes, carriage returns and line feeds stay on the value's line and
// come back unchanged; a line feed alone too.
TEST_F(RecordText, EscapedTextReadsBackIdentical) {
  struct Case {
    const char *value;
    const char *text;
  };
  // A literal backslash followed by r becomes "\\\\r", so it cannot be mistaken for an escaped
  // carriage return; the empty string writes an empty value.
  const Case cases[] = {{"a\\b\r\n", "a\\\\b\\r\\n"}, {"x\ny", "x\\ny"}, {"\\r", "\\\\r"}, {"", ""}};
  const int32_t sizes[] = {16, 0};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    char field[16] = {};
    std::strcpy(field, c.value);
    EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, "C[16]", "s", sizes, field), noErr); }),
              std::string("[TEST]\r\ns=") + c.text + "\r\n");
    char read[16];
    // Filled with 'q' so that EXPECT_STREQ proves the reader wrote the terminating zero itself.
    std::memset(read, 'q', sizeof read);
    ASSERT_EQ(ReadStruct(reading(std::string("[TEST]\r\ns=") + c.text + "\r\n"), kTest, "C[16]", sizes, read), noErr);
    EXPECT_STREQ(read, c.value);
  }
}

// "S3" is three fields with a line each, "S[2]" one field of two on one
// line. Names: blanks after a comma are skipped; once they run out the
// values stand alone, and a reader takes a line without '=' from its start.
TEST_F(RecordText, CountsArraysAndNames) {
  const int16_t values[6] = {1, 2, 3, 4, 5, 6};
  // S3 uses three entries of 2, S[2] one entry of 4 for both elements, and the last S one entry of
  // 2: six shorts over five entries.
  const int32_t sizes[] = {2, 2, 2, 4, 2, 0};
  const std::string text = "[TEST]\r\na=1\r\nb=2\r\nc=3\r\n4,5\r\n6\r\n";
  // The names "a, b,  c" give three names, so the first three lines are named. "4,5" and "6" run
  // past the names and stand alone.
  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, "S3S[2]S", "a, b,  c", sizes, values), noErr); }),
            text);
  int16_t read[6] = {};
  ASSERT_EQ(ReadStruct(reading(text), kTest, "S3S[2]S", sizes, read), noErr);
  EXPECT_EQ(std::memcmp(read, values, sizeof read), 0);
}

// "{" walks into the block of the Handle that follows, "}" comes back
// after the Handle field.
TEST_F(RecordText, BracesWalkTheDataOfAHandle) {
  // The Handle at offset 2 is a field of bytes: a Handle32 there would be
  // a misaligned object.
#pragma pack(push, 1)
  struct Holder {
    int16_t id;
    uint32_t data;
    int16_t after;
  };
#pragma pack(pop)
  const int32_t inner[2] = {-1, 2};
  Holder holder{5, 0, 9};
  luma::storeField32(&holder.data, 0, keep(handleOf(std::string_view(reinterpret_cast<const char *>(inner), sizeof inner))));
  // Four entries for the four value codes: id, the two longs inside the Handle's block, and after.
  const int32_t sizes[] = {2, 4, 4, 2, 0};
  const std::string text = "[TEST]\r\nid=5\r\nfirst=-1\r\nsecond=2\r\nafter=9\r\n";
  EXPECT_EQ(written([&](Handle s) {
              EXPECT_EQ(WriteStruct(s, kTest, "S{LL}S", "id,first,second,after", sizes, &holder), noErr);
            }),
            text);
  Holder read{0, 0, 0};
  // The read walks into the Handle already in the field, so an 8-byte cleared block is put there
  // first to receive the two longs.
  luma::storeField32(&read.data, 0, keep(NewHandleClear(8)));
  ASSERT_EQ(ReadStruct(reading(text), kTest, "S{LL}S", sizes, &read), noErr);
  EXPECT_EQ(read.id, 5);
  EXPECT_EQ(read.after, 9);
  EXPECT_EQ(textOf(luma::loadField32<Handle>(&read.data, 0)), textOf(luma::loadField32<Handle>(&holder.data, 0)));
}

// Switches LC_NUMERIC to a locale whose decimal separator is ',' (made
// with localedef in a scratch folder) for the life of the object.
class CommaLocale {
 public:
  CommaLocale() {
    // The process id keeps scratch folders of concurrent test processes apart.
    folder_ = std::filesystem::temp_directory_path() / ("comma-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // The locale source copies POSIX character handling and sets only the decimal point to ','
    // with no grouping.
    std::ofstream(folder_ / "comma.src") << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                            "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\n"
                                            "END LC_NUMERIC\n";
    const std::string command = "localedef -c -i '" + (folder_ / "comma.src").string() + "' -f UTF-8 '" +
                                (folder_ / "xx_COMMA.UTF-8").string() + "' >/dev/null 2>&1";
    // Only a failure to start the shell returns here. A localedef that fails shows up below as
    // setlocale returning null, which leaves active_ false.
    if (std::system(command.c_str()) == -1) return;
    ::setenv("LOCPATH", folder_.c_str(), 1);
    active_ = setlocale(LC_NUMERIC, "xx_COMMA.UTF-8") != nullptr;
  }
  ~CommaLocale() {
    // Restores "C" before the folder is removed, so no later test runs under the deleted locale.
    setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder_);
  }
  bool active() const { return active_; }

 private:
  std::filesystem::path folder_;
  bool active_ = false;
};

TEST_F(RecordText, RealsIgnoreTheLocale) {
  const CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "localedef cannot make a ',' locale here";
  char shown[32];
  std::snprintf(shown, sizeof shown, "%f", 0.5);
  // Proves printf really uses ',' now, so the '.' in the written text below comes from the writer
  // and not from the C locale.
  ASSERT_STREQ(shown, "0,500000") << "the locale is in force";
  struct Reals {
    float f;
    double d;
  } values{0.5f, 1234.5};
  // The F entry runs up to d's offset, so it also covers the padding after f.
  const int32_t sizes[] = {offsetof(Reals, d), sizeof(double), 0};
  const std::string text = "[TEST]\r\nf=0.500000\r\nd=1234.500000\r\n";
  // Both reals are written with '.' and read back exactly despite the ',' locale.
  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, "FD", "f,d", sizes, &values), noErr); }), text);
  decltype(values) read{};
  ASSERT_EQ(ReadStruct(reading(text), kTest, "FD", sizes, &read), noErr);
  EXPECT_EQ(read.f, 0.5f);
  EXPECT_EQ(read.d, 1234.5);
}

// Y and Z hold their bytes as upper-case hexadecimal; read back, digits of
// either case are taken, and a count that does not match the size is 10
// for Y and 1 for Z, with nothing made.
TEST_F(RecordText, HexadecimalBlocks) {
  const int32_t sizes[] = {4, 4, 0};
  struct {
    Ptr32 y;
    Handle32 z;
  } blocks{keep(pointerOf(std::string_view("\x00\x7F\x80\xFF", 4))), keep(handleOf("\x12\xab"))};
  // Y and Z both use upper-case digits: "007F80FF" is four bytes, and "12AB" is two.
  const std::string text = "[TEST]\r\ny=4,007F80FF\r\nz=2,12AB\r\n";
  EXPECT_EQ(written([&](Handle s) { EXPECT_EQ(WriteStruct(s, kTest, "YZ", "y,z", sizes, &blocks), noErr); }), text);

  decltype(blocks) read{};
  // Lower-case digits decode to the same bytes.
  ASSERT_EQ(ReadStruct(reading("[TEST]\r\ny=4,007f80ff\r\nz=2,12ab\r\n"), kTest, "YZ", sizes, &read), noErr);
  keep(read.y.get());
  EXPECT_EQ(std::string_view(read.y, 4), std::string_view("\x00\x7F\x80\xFF", 4));
  EXPECT_EQ(textOf(keep(read.z)), "\x12\xab");

  struct Damaged {
    const char *text;
    OSErr result;
  };
  // Six digits for a count of 4, and a 'G' digit, each give kPackShortSection at y. In the last
  // two, y has no value, so the read reaches z, whose digits do not match its count of 2.
  const Damaged damaged[] = {{"[TEST]\r\ny=4,007F80\r\n", kPackShortSection},
                             {"[TEST]\r\ny=1,0G\r\n", kPackShortSection},
                             {"[TEST]\r\ny=,\r\nz=2,12AB34\r\n", kPackZHexMismatch},
                             {"[TEST]\r\ny=\r\nz=2,12A\r\n", kPackZHexMismatch}};
  for (const Damaged &d : damaged) {
    SCOPED_TRACE(d.text);
    decltype(blocks) none{};
    EXPECT_EQ(ReadStruct(reading(d.text), kTest, "YZ", sizes, &none), d.result);
    // A failed Y or Z read leaves both fields null: no block is handed back.
    EXPECT_EQ(none.y.get(), nullptr);
    EXPECT_EQ(none.z.get(), nullptr);
  }
}

// Z reads into the Handle the field already holds: resized, same Handle.
TEST_F(RecordText, ZRefillsTheHandleInItsField) {
  const Handle existing = keep(handleOf("old bytes"));
  Handle32 field = existing;
  const int32_t sizes[] = {4, 0};
  // The six digits give three bytes, which replace the nine already in the Handle, and the Handle
  // itself stays the same.
  ASSERT_EQ(ReadStruct(reading("[TEST]\r\nz=3,414243\r\n"), kTest, "Z", sizes, &field), noErr);
  EXPECT_EQ(field.get(), existing);
  EXPECT_EQ(textOf(existing), "ABC");
}

}  // namespace
