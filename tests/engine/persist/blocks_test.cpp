// Byte blocks inside Handles, raw blocks in plug-ins' files, and motion
// settings as text.
#include <string>

#include "persist_test_support.hpp"

namespace {

using persist_test::handleOf;
using persist_test::PersistTest;
using persist_test::textOf;

using Blocks = PersistTest;

// PackHandle writes at *offset and advances it by the length. Two calls therefore give "abcde"
// with the offset at 5.
TEST_F(Blocks, PackAndUnpackAtAnAdvancingOffset) {
  Handle base = NewHandle(0);
  int32_t offset = 0;
  ASSERT_EQ(PackHandle(base, &offset, 3, "abc"), noErr);
  ASSERT_EQ(PackHandle(base, &offset, 2, "de"), noErr);
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(textOf(base), "abcde");

  char out[8] = {};
  offset = 1;
  // Reading 3 bytes from offset 1 gives "bcd" and moves the offset to 4.
  ASSERT_EQ(UnpackHandle(base, &offset, 3, out), noErr);
  EXPECT_STREQ(out, "bcd");
  EXPECT_EQ(offset, 4);
  // Ranges outside the data copy nothing and keep the offset.
  for (const auto &[at, length] : {std::pair{4, 2}, std::pair{-1, 1}, std::pair{INT32_MAX, 2}}) {
    SCOPED_TRACE(at);
    offset = at;
    std::memset(out, 0, sizeof out);
    EXPECT_EQ(UnpackHandle(base, &offset, length, out), eofErr);
    EXPECT_EQ(offset, at);
    // The first byte is still 0, showing that nothing was copied before the refusal.
    EXPECT_EQ(out[0], 0);
  }
  offset = -1;
  // A negative offset is a parameter error when packing, whereas unpacking reports eofErr for it.
  EXPECT_EQ(PackHandle(base, &offset, 1, "x"), paramErr);
  DisposeHandle(base);
}

class RawBlocks : public PersistTest {
 protected:
  // The saves and the loads share the descriptor's file position, so it must go back to 0 between
  // writing and reading.
  void rewind() { ::lseek(file_.fd(), 0, SEEK_SET); }
  const persist_test::ScratchFile file_;
  // Members are initialized in declaration order, so file_ is already open when its descriptor is
  // read here.
  const int fd_ = file_.fd();
};

TEST_F(RawBlocks, HandlesRoundTripWithTheirLength) {
  Handle text = handleOf("hello");
  Handle empty = NewHandle(0);
  ASSERT_EQ(SaveHandle(fd_, text), noErr);
  ASSERT_EQ(SaveHandle(fd_, nullptr), noErr);
  ASSERT_EQ(SaveHandle(fd_, empty), noErr);
  ASSERT_EQ(SaveBlock(fd_, "!!", 2), noErr);
  // Each handle is a four-byte length, least significant byte first, followed by its bytes. A null
  // handle is length -1 with no bytes, and the empty handle has length 0. SaveBlock adds the two
  // raw bytes with no length. That gives 9 + 4 + 4 + 2 = 19 bytes.
  std::string bytes(19, '\0');
  ASSERT_EQ(::pread(fd_, bytes.data(), bytes.size(), 0), 19);
  EXPECT_EQ(bytes, std::string("\x05\0\0\0hello\xFF\xFF\xFF\xFF\0\0\0\0!!", 19));

  rewind();
  Handle read = nullptr;
  // Entries are read back in the order written: "hello", then the null entry is skipped, then the
  // empty handle loads as a non-null block of size 0.
  ASSERT_EQ(LoadHandle(fd_, &read), noErr);
  EXPECT_EQ(textOf(read), "hello");
  DisposeHandle(read);
  ASSERT_EQ(SkipHandle(fd_), noErr);
  ASSERT_EQ(LoadHandle(fd_, &read), noErr);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(GetHandleSize(read), 0);
  DisposeHandle(read);
  char tail[3] = {};
  ASSERT_EQ(LoadBlock(fd_, tail, 2), noErr);
  EXPECT_STREQ(tail, "!!");
  // Only the two bytes followed the lengths, so one more byte is past the end.
  EXPECT_EQ(LoadBlock(fd_, tail, 1), eofErr);
  DisposeHandle(text);
  DisposeHandle(empty);
}

// Lengths that no file of this size holds are refused before allocating,
// by both the load and the skip.
TEST_F(RawBlocks, DamagedLengthsAreRefused) {
  // The cases are a length below the -1 null marker, a length with the top bit set, a length of 4
  // with only 3 bytes after it, and half a length field.
  const std::pair<const char *, std::string> cases[] = {
      {"below -1", std::string("\xFE\xFF\xFF\xFF", 4) + "abc"},
      {"2^31", std::string("\x00\x00\x00\x80", 4) + "abc"},
      {"past the end", std::string("\x04\x00\x00\x00", 4) + "abc"},
      {"a cut length", std::string("\x04\x00", 2)},
  };
  for (const auto &[name, bytes] : cases) {
    SCOPED_TRACE(name);
    file_.replace(bytes);
    Handle read = NewHandle(0);
    // On failure LoadHandle leaves *read null, so the original block is kept here in order to free
    // it.
    const Handle before = read;
    EXPECT_EQ(LoadHandle(fd_, &read), eofErr);
    EXPECT_EQ(read, nullptr);
    DisposeHandle(before);
    rewind();
    // Skipping refuses the same lengths instead of moving the position past the end.
    EXPECT_EQ(SkipHandle(fd_), eofErr);
  }
}

#pragma pack(push, 1)
// Packed so that the struct matches the record bytes exactly. The header is 4 + 4 * 2 = 12 bytes,
// and each point is 4 + 12 + 2 + 4 + 4 + 4 + 16 = 46 bytes.
struct Motion {
  uint32_t colr;
  int16_t smooth, fillA, smoothMethod, count;
  struct Point {
    int16_t spot[2];
    int16_t hasfrac, zoom, motionMethod, time, delay, rot;
    uint8_t fracH, fracV;
    int16_t spotfrac[2];
    int32_t ratio;
    uint32_t code;
    int16_t dest[8];
  } points[2];
};
#pragma pack(pop)
static_assert(sizeof(Motion) == 12 + 2 * 46);

TEST_F(Blocks, MotionSettingsAsText) {
  Motion motion{};
  // Written to the text in decimal: 0x102030 is 1056816.
  motion.colr = 0x00102030;
  motion.smooth = 1;
  motion.smoothMethod = 2;
  motion.count = 2;
  for (int i = 0; i < 2; ++i) {
    Motion::Point &p = motion.points[i];
    p.spot[0] = static_cast<int16_t>(-40 + i);
    p.spot[1] = 30;
    p.zoom = 100;
    p.time = static_cast<int16_t>(1000 * i);
    p.fracH = 50;
    // Appears in the text as -1, so the byte is written as a signed value.
    p.fracV = 255;
    p.ratio = 0xC000;
    p.code = 0x54595443;
    for (int k = 0; k < 8; ++k) p.dest[k] = static_cast<int16_t>(k - 4);
  }
  Handle record = handleOf(std::string_view(reinterpret_cast<const char *>(&motion), sizeof motion));
  Handle packed = NewHandle(0);
  // True packs the binary record into text. False, below, parses text back into a record.
  ASSERT_EQ(CodeXPMotionRecord(packed, record, true), noErr);
  const std::string text = textOf(packed);
  // The second find starts one past the first [MOPT], so the comparison covers the header section
  // and the first point only.
  EXPECT_EQ(text.substr(0, text.find("[MOPT]", text.find("[MOPT]") + 1)),
            "[MOT5]\r\ncolr=1056816\r\nsmooth=1\r\nfillA=0\r\nsmoothMethod=2\r\ncount=2\r\n"
            "[MOPT]\r\nspot=-40,30\r\nhasfrac=0\r\nzoom=100\r\nmotionMethod=0\r\ntime=0\r\ndelay=0\r\nrot=0\r\n"
            "fracH=50\r\nfracV=-1\r\nspotfrac=0,0\r\nratio=49152\r\ncode=TYTC\r\ndest=-4,-3,-2,-1,0,1,2,3\r\n");

  Handle loaded = NewHandle(0);
  ASSERT_EQ(CodeXPMotionRecord(packed, loaded, false), noErr);
  // Parsing the text rebuilds byte for byte the record it came from.
  EXPECT_EQ(textOf(loaded), textOf(record));

  // A null text, an empty text, or an empty record to pack each give -1 rather than a packing
  // error.
  EXPECT_EQ(CodeXPMotionRecord(nullptr, loaded, false), -1);
  Handle empty = NewHandle(0);
  EXPECT_EQ(CodeXPMotionRecord(empty, loaded, false), -1);
  EXPECT_EQ(CodeXPMotionRecord(packed, empty, true), -1);

  // A header that announces more points than follow, or more than the data
  // could hold.
  for (const char *count : {"count=3", "count=30000", "count=-1"}) {
    SCOPED_TRACE(count);
    std::string damaged = text;
    damaged.replace(damaged.find("count=2"), 7, count);
    Handle bad = handleOf(damaged);
    EXPECT_EQ(CodeXPMotionRecord(bad, loaded, false), kPackShortSection);
    DisposeHandle(bad);
  }
  for (Handle h : {record, packed, loaded, empty}) DisposeHandle(h);
}

}  // namespace
