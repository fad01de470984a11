// The buffered stream over files and memory, and moving between sections:
// the searches, the section index and the invalidation of sections.
#include <string>
#include <vector>

#include "persist_test_support.hpp"

namespace {

using persist_test::handleOf;
using persist_test::PersistTest;
using persist_test::ScratchFile;
using persist_test::textOf;

// Section tags; WriteTag turns kAaaa into the header line "[AAAA]\r\n", as the memory stream test
// shows.
constexpr FourCC kAaaa = LUMA_FOURCC('A', 'A', 'A', 'A');
constexpr FourCC kBbbb = LUMA_FOURCC('B', 'B', 'B', 'B');
constexpr FourCC kCccc = LUMA_FOURCC('C', 'C', 'C', 'C');

// A stream starts at the descriptor's current offset, so callers seek first. With truncate,
// CreateProjBufHand cuts the file at that offset; otherwise CreateProjBufHandWrite writes over the
// bytes already there.
Handle fileStream(int fd, int32_t mode, int32_t bufferSize = kProjBufSize, bool truncate = true) {
  ProjBufSpec spec{fd, bufferSize, mode, 0, nullptr};
  return truncate ? CreateProjBufHand(&spec) : CreateProjBufHandWrite(&spec);
}

// A record with a number, a text and a text Handle of several lines.
struct Entry {
  int32_t id;
  char title[40];
  Handle32 notes;
};
// Byte sizes of the fields, in the order of the format "LC[40]H": a 4-byte number, 40 bytes of
// text and a 4-byte Handle. The list ends in 0, as every sizes array in these tests does.
constexpr int32_t kEntrySizes[] = {4, 40, 4, 0};

class StreamTest : public PersistTest {
 protected:
  // The ids spread to both signs, e.g. i = 0 gives -100000 and i = 13 gives 2947. The titles hold
  // a backslash and CR LF, so the writer must escape them. Each notes Handle has two line breaks
  // and differs by i.
  std::vector<Entry> entries(int count) {
    std::vector<Entry> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      list[i].id = i * 7919 - 100000;
      std::snprintf(list[i].title, sizeof list[i].title, "entry %d, \\ and \r\n", i);
      list[i].notes = keep(handleOf("line one\r\nline " + std::to_string(i) + "\r\n[NOTE]"));
    }
    return list;
  }
};

// Whatever the buffer size, the same records give the same bytes and read
// back equal, also when values cross the buffer's edges.
TEST_F(StreamTest, FilesRoundTripThroughAnyBufferSize) {
  const std::vector<Entry> list = entries(300);
  std::string reference;
  // Buffers of 64 and 100 bytes are much smaller than 300 records, so values straddle buffer
  // refills. The first pass's file becomes the reference the other passes must match byte for
  // byte.
  for (const int32_t bufferSize : {int32_t{kProjBufSize}, 64, 100}) {
    SCOPED_TRACE(bufferSize);
    const ScratchFile file;
    Handle out = fileStream(file.fd(), kProjBufWrite, bufferSize);
    ASSERT_EQ(CheckProjBufHand(out), noErr);
    for (const Entry &e : list) ASSERT_EQ(WriteStruct(out, kAaaa, "LC[40]H", "id,title,notes", kEntrySizes, &e), noErr);
    ASSERT_EQ(CloseProjBufHand(out), noErr);
    // Only the first pass sees an empty reference, because 300 written records never leave the
    // file empty.
    if (reference.empty()) reference = file.contents();
    EXPECT_EQ(file.contents(), reference);

    ::lseek(file.fd(), 0, SEEK_SET);
    // The read stream also starts at the descriptor's offset, which is why the rewind just above
    // is needed.
    Handle in = fileStream(file.fd(), kProjBufRead, bufferSize);
    for (const Entry &e : list) {
      Entry read{};
      ASSERT_EQ(ReadStruct(in, kAaaa, "LC[40]H", kEntrySizes, &read), noErr);
      EXPECT_EQ(read.id, e.id);
      EXPECT_STREQ(read.title, e.title);
      EXPECT_EQ(textOf(keep(read.notes)), textOf(e.notes));
    }
    Entry none{};
    // Past the last section, a read reports kPackNoSection rather than any other error.
    EXPECT_EQ(ReadStruct(in, kAaaa, "LC[40]H", kEntrySizes, &none), kPackNoSection);
    ASSERT_EQ(CloseProjBufHand(in), noErr);
  }
}

// A write stream starts at the file's position; the first kind cuts the
// file there, the second overwrites in place.
TEST_F(StreamTest, WriteStreamsStartAtTheFilePosition) {
  const ScratchFile file;
  for (const bool truncate : {true, false}) {
    // Each pass resets the file to ten digits and places the offset at 4.
    file.replace("0123456789");
    ::lseek(file.fd(), 4, SEEK_SET);
    Handle out = fileStream(file.fd(), kProjBufWrite, kProjBufSize, truncate);
    ASSERT_EQ(WriteEOL(out), noErr);
    ASSERT_EQ(CloseProjBufHand(out), noErr);
    // WriteEOL writes CR LF. Truncating leaves "0123\r\n"; overwriting replaces only "45" and
    // keeps "6789".
    EXPECT_EQ(file.contents(), truncate ? "0123\r\n" : "0123\r\n6789");
  }
}

// For a memory stream, the descriptor field holds kProjBufMemory and the Handle holds the data.
// The Write form appends after "old" and holds the bytes until WriteAll pushes them out.
// CreateProjBufHand on the same spec first empties the Handle.
TEST_F(StreamTest, MemoryStreamsEmptyOrAppendTo) {
  Handle data = keep(handleOf("old"));
  ProjBufSpec spec{kProjBufMemory, kProjBufSize, kProjBufWrite, 0, data};
  Handle appending = CreateProjBufHandWrite(&spec);
  ASSERT_EQ(WriteTag(kAaaa, appending), noErr);
  EXPECT_EQ(textOf(data), "old") << "held in the buffer";
  ASSERT_EQ(WriteAll(appending), noErr);
  EXPECT_EQ(textOf(data), "old[AAAA]\r\n");
  ASSERT_EQ(CloseProjBufHand(appending), noErr);

  Handle emptying = CreateProjBufHand(&spec);
  ASSERT_EQ(WriteTag(kBbbb, emptying), noErr);
  ASSERT_EQ(CloseProjBufHand(emptying), noErr);
  EXPECT_EQ(textOf(data), "[BBBB]\r\n");
}

TEST_F(StreamTest, StreamHandlesAndTheirMode) {
  EXPECT_NE(CheckProjBufHand(nullptr), noErr);
  // A memory stream without a Handle, or a mode of 7, yields no stream at all.
  const ProjBufSpec noMemory{kProjBufMemory, 0, kProjBufRead, 0, nullptr};
  EXPECT_EQ(CreateProjBufHand(&noMemory), nullptr);
  const ProjBufSpec badMode{kProjBufMemory, 0, 7, 0, keep(NewHandle(0))};
  EXPECT_EQ(CreateProjBufHand(&badMode), nullptr);
  Handle plain = keep(handleOf("[AAAA]\r\n"));
  // A Handle not made by CreateProjBufHand is refused, and a write through it fails with paramErr.
  EXPECT_EQ(CheckProjBufHand(plain), nilHandleErr) << "a Handle that is no stream";
  EXPECT_EQ(WriteTag(kAaaa, plain), paramErr);

  Handle in = reading("[AAAA]\r\n5\r\n");
  // The owner starts at 0 and holds whatever SetProjBufOwner stored.
  EXPECT_EQ(GetProjBufOwner(in), 0u);
  SetProjBufOwner(in, LUMA_FOURCC('P', 'W', 'I', 'N'));
  EXPECT_EQ(GetProjBufOwner(in), LUMA_FOURCC('P', 'W', 'I', 'N'));
  EXPECT_EQ(WriteTag(kAaaa, in), paramErr) << "writing to a read stream";
  EXPECT_EQ(WriteAll(in), paramErr);
}

TEST_F(StreamTest, ResetFileRewindsToTheStartOfTheFile) {
  const ScratchFile file;
  file.replace("[AAAA]\r\n1\r\n[AAAA]\r\n2\r\n");
  Handle in = fileStream(file.fd(), kProjBufRead);
  const int32_t sizes[] = {4, 0};
  int32_t value = 0;
  ASSERT_EQ(ReadStruct(in, kAaaa, "L", sizes, &value), noErr);
  ASSERT_EQ(ReadStruct(in, kAaaa, "L", sizes, &value), noErr);
  EXPECT_EQ(value, 2);
  // ResetFile returns to the start of the file, so the next read is the first section again.
  ASSERT_EQ(ResetFile(in), noErr);
  ASSERT_EQ(ReadStruct(in, kAaaa, "L", sizes, &value), noErr);
  EXPECT_EQ(value, 1);
  CloseProjBufHand(in);
}

// Sections with 1, 2 and 3, then two lines that merely contain [CCCC]. One has text before the
// bracket, the other text after it, so neither counts as a header.
constexpr const char *kSections = "[AAAA]\r\n1\r\n[BBBB]\r\n2\r\n[AAAA]\r\n3\r\nnot [CCCC]\r\n[CCCC]x\r\n";

TEST_F(StreamTest, MovingFromHeaderToHeader) {
  Handle in = reading(kSections);
  FourCC tag = 0;
  // GetStructInfo reports the tag of the header at the current position.
  ASSERT_TRUE(GetStructInfo(in, &tag));
  EXPECT_EQ(tag, kAaaa);
  ASSERT_TRUE(GetStructInfo(in, &tag)) << "GetStructInfo does not consume the header";
  EXPECT_EQ(tag, kAaaa);
  // SeekNextStruct passes over the current section to the next header and reports its tag.
  ASSERT_TRUE(SeekNextStruct(in, &tag));
  EXPECT_EQ(tag, kBbbb);
  ASSERT_TRUE(SeekNextStruct(in, &tag));
  EXPECT_EQ(tag, kAaaa);
  EXPECT_FALSE(SeekNextStruct(in, &tag)) << "lines that only look like headers are none";
  EXPECT_EQ(tag, 0u);
  // The failed search leaves the stream on the third section, the second [AAAA], which is why the
  // next FindStruct succeeds there and the read yields 3.
  EXPECT_FALSE(FindStruct(in, kCccc));
  ASSERT_TRUE(FindStruct(in, kAaaa)) << "a failed search stays where it was";
  const int32_t sizes[] = {4, 0};
  int32_t value = 0;
  ASSERT_EQ(ReadStruct(in, kAaaa, "L", sizes, &value), noErr);
  EXPECT_EQ(value, 3);
}

TEST_F(StreamTest, TheSectionIndexCountsAndFindsTags) {
  Handle in = reading(kSections, 64);
  EXPECT_EQ(CountIndexTags(in, kAaaa), 0) << "no index yet";
  // The first SearchType builds the index even though it fails. Afterwards AAAA counts 2, BBBB 1
  // and CCCC 0, because the look-alike lines are not indexed.
  EXPECT_FALSE(SearchType(in, kCccc));
  EXPECT_EQ(CountIndexTags(in, kAaaa), 2);
  EXPECT_EQ(CountIndexTags(in, kBbbb), 1);
  EXPECT_EQ(CountIndexTags(in, kCccc), 0);
  const int32_t sizes[] = {4, 0};
  int32_t value = 0;
  // Building the index did not move the read position: two reads from the start give 1, then 3.
  ASSERT_EQ(ReadStruct(in, kAaaa, "L", sizes, &value), noErr);
  ASSERT_EQ(ReadStruct(in, kAaaa, "L", sizes, &value), noErr);
  EXPECT_EQ(value, 3);
  ASSERT_TRUE(SearchType(in, kAaaa));
  ASSERT_EQ(ReadStruct(in, kAaaa, "L", sizes, &value), noErr);
  EXPECT_EQ(value, 1) << "the search goes back to the first section with the tag";
  ASSERT_TRUE(SearchType(in, kBbbb));
  ASSERT_EQ(ReadStruct(in, kBbbb, "L", sizes, &value), noErr);
  EXPECT_EQ(value, 2);
}

TEST_F(StreamTest, InvalidatedSectionsAreNoLongerFound) {
  const ScratchFile file;
  file.replace(kSections);
  ::lseek(file.fd(), 5, SEEK_SET);
  // InvalSection works on the descriptor itself. It rewrites each [AAAA] header to [INVL], which
  // has the same length, so every other byte stays where it was.
  ASSERT_EQ(InvalSection(file.fd(), kAaaa), noErr);
  EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), 5) << "the file's position is kept";
  EXPECT_EQ(file.contents(), "[INVL]\r\n1\r\n[BBBB]\r\n2\r\n[INVL]\r\n3\r\nnot [CCCC]\r\n[CCCC]x\r\n");
  ::lseek(file.fd(), 0, SEEK_SET);
  Handle in = fileStream(file.fd(), kProjBufRead);
  EXPECT_FALSE(SearchType(in, kAaaa));
  EXPECT_EQ(CountIndexTags(in, LUMA_FOURCC('I', 'N', 'V', 'L')), 2);
  CloseProjBufHand(in);
}

}  // namespace
