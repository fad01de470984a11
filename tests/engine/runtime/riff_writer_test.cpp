// The RIFF chunk writer: chunk layout (sizes patched when a chunk ends, pad
// bytes after odd sizes, nested lists), patches in the buffer and in the
// file, holes for zero blocks past the data, 64-bit positions, and the
// first failure sticking.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lumacore/riff_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Each test writes one file in a per-process scratch folder; fd_ is kept so that TearDown closes a
// descriptor a test left open.
class RiffWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("riff_writer_test-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    path_ = folder_ / "out.riff";
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
    fs::remove_all(folder_);
  }

  // Fills the file with `existing`, opens it for reading and writing and seeks to `startAt` before
  // opening the writer, which starts at the descriptor's current offset.
  RiffWriter *open(const Bytes &existing = {}, off_t startAt = 0) {
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char *>(existing.data()),
                                                  static_cast<std::streamsize>(existing.size()));
    fd_ = ::open(path_.c_str(), O_RDWR);
    EXPECT_GE(fd_, 0);
    ::lseek(fd_, startAt, SEEK_SET);
    RiffWriter *writer = nullptr;
    EXPECT_EQ(RiffOpenWriter(fd_, &writer), noErr);
    return writer;
  }

  // Reads by path, so it shows only the bytes the writer has already put in the file.
  Bytes contents() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // pread reads at the given offset without moving the descriptor's file offset.
  Bytes readAt(int64_t at, size_t bytes) const {
    Bytes out(bytes);
    EXPECT_EQ(::pread(fd_, out.data(), bytes, static_cast<off_t>(at)), static_cast<ssize_t>(bytes));
    return out;
  }

  fs::path folder_, path_;
  int fd_ = -1;
};

Bytes text(const std::string &s) { return {s.begin(), s.end()}; }
// Little-endian, as RIFF sizes are stored: 64 becomes 40 00 00 00.
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
// Takes the left side by value, so each + builds a new vector.
Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(RiffWriterTest, ListsNestAndChunksArePaddedWithSizesExact) {
  RiffWriter *w = open();
  ASSERT_EQ(RiffBeginList(w, "RIFF", "WAVE"), noErr);
  ASSERT_EQ(RiffWriteChunk(w, "fmt ", "0123456789abcdef", 16), noErr);
  ASSERT_EQ(RiffBeginList(w, "LIST", "INFO"), noErr);
  ASSERT_EQ(RiffWriteChunk(w, "INAM", "odd", 3), noErr);
  ASSERT_EQ(RiffEndChunk(w), noErr);
  ASSERT_EQ(RiffBeginChunk(w, "data"), noErr);
  // Only the RIFF list and the data chunk are open; the LIST ended a call earlier.
  EXPECT_EQ(RiffOpenChunks(w), 2);
  // One chunk can be filled by several writes; its size, 3, is patched when it ends.
  ASSERT_EQ(RiffWrite(w, "x", 1), noErr);
  ASSERT_EQ(RiffWrite(w, "yz", 2), noErr);
  ASSERT_EQ(RiffEndChunk(w), noErr);
  ASSERT_EQ(RiffEndChunk(w), noErr);
  // 12 for the RIFF header, 8 + 16 for fmt, 12 for the LIST header, 8 + 3 + 1 pad for INAM, 8 + 3
  // + 1 pad for data: 72 in all, so the RIFF size is 72 - 8 = 64.
  EXPECT_EQ(RiffPosition(w), 72);
  ASSERT_EQ(RiffCloseWriter(w), noErr);

  const Bytes expected = text("RIFF") + le32(64) + text("WAVE") +                          //
                         text("fmt ") + le32(16) + text("0123456789abcdef") +              //
                         text("LIST") + le32(16) + text("INFO") + text("INAM") + le32(3) + text("odd") + Bytes{0} +
                         text("data") + le32(3) + text("xyz") + Bytes{0};
  EXPECT_EQ(contents(), expected) << "sizes count the data and not the pad byte; lists count their form type";
}

TEST_F(RiffWriterTest, PatchesReachTheBufferAndTheFile) {
  // The file holds 6 bytes before the writer starts, so every position here is 6 more than its
  // offset within the RIFF.
  RiffWriter *w = open(text("prefix"), 6);  // a writer starts where the reference stands
  EXPECT_EQ(RiffPosition(w), 6);
  ASSERT_EQ(RiffBeginList(w, "RIFF", "TEST"), noErr);
  ASSERT_EQ(RiffWriteChunk(w, "head", "00000000", 8), noErr);
  const Bytes big(3 << 20, 0x5A);  // passes the buffer: the header is in the file now
  ASSERT_EQ(RiffWriteChunk(w, "big ", big.data(), static_cast<uint32_t>(big.size())), noErr);
  ASSERT_EQ(RiffWriteChunk(w, "tail", "0000", 4), noErr);
  const int64_t end = RiffPosition(w);
  // 6 + 12 for the RIFF header + 8 for the head chunk's header lands on the head chunk's 8 data
  // bytes.
  ASSERT_EQ(RiffPatch(w, 6 + 20, "ABCDEFGH", 8), noErr);  // in the file
  ASSERT_EQ(RiffPatch(w, end - 4, "WXYZ", 4), noErr);     // still in the buffer
  // The tail chunk's size field spans end - 8 to end - 4, so this overwrites its upper two bytes.
  ASSERT_EQ(RiffPatch(w, end - 6, "MN", 2), noErr);       // the tail chunk's size, in the buffer
  ASSERT_EQ(RiffCloseWriter(w), noErr);                   // closes the open RIFF
  const Bytes file = contents();
  ASSERT_EQ(file.size(), size_t(end));
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), text("prefix")) << "bytes before the writer's start stay";
  // The RIFF size field sits at 6 + 4 and counts everything after it: end - 6 - 8.
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 14), le32(uint32_t(end - 14)));
  EXPECT_EQ(Bytes(file.begin() + 26, file.begin() + 34), text("ABCDEFGH"));
  EXPECT_EQ(Bytes(file.end() - 6, file.end()), text("MNWXYZ"));
}

TEST_F(RiffWriterTest, MisuseFailsAndTheFirstFailureSticks) {
  // A null out pointer gives paramErr; a bad descriptor with a valid out pointer gives an error
  // and leaves the pointer null.
  EXPECT_EQ(RiffOpenWriter(-1, nullptr), paramErr);
  RiffWriter *none = nullptr;
  EXPECT_NE(RiffOpenWriter(-1, &none), noErr);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(RiffWrite(nullptr, "x", 1), paramErr);
  EXPECT_EQ(RiffPosition(nullptr), -1);
  EXPECT_EQ(RiffCloseWriter(nullptr), paramErr);

  struct Case {
    const char *what;
    OSErr (*misuse)(RiffWriter *);
  } cases[] = {
      {"an end without a begin", [](RiffWriter *w) { return RiffEndChunk(w); }},
      {"a patch past the position", [](RiffWriter *w) { return RiffPatch(w, RiffPosition(w) - 2, "abcd", 4); }},
      {"a patch before the start", [](RiffWriter *w) { return RiffPatch(w, -1, "a", 1); }},
      {"a null id", [](RiffWriter *w) { return RiffBeginChunk(w, nullptr); }},
      {"null data", [](RiffWriter *w) { return RiffWrite(w, nullptr, 5); }},
  };
  for (const Case &c : cases) {
    RiffWriter *w = open();
    ASSERT_EQ(RiffWriteChunk(w, "abcd", "1234", 4), noErr) << c.what;
    EXPECT_EQ(c.misuse(w), paramErr) << c.what;
    EXPECT_EQ(RiffWriteChunk(w, "more", "5678", 4), paramErr) << c.what << ": later calls repeat it";
    EXPECT_EQ(RiffCloseWriter(w), paramErr) << c.what;
    EXPECT_TRUE(contents().empty()) << c.what << ": nothing more is written, the buffer included";
    ::close(fd_);
    fd_ = -1;
  }
}

TEST_F(RiffWriterTest, AFullVolumeIsReportedAsSuch) {
  // Every write to /dev/full fails for lack of space, which the writer reports as dskFulErr; the
  // failure is repeated by close.
  fd_ = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd_, 0);
  RiffWriter *w = nullptr;
  ASSERT_EQ(RiffOpenWriter(fd_, &w), noErr);
  const Bytes block(2 << 20, 1);
  EXPECT_EQ(RiffWriteChunk(w, "data", block.data(), static_cast<uint32_t>(block.size())), dskFulErr);
  EXPECT_EQ(RiffCloseWriter(w), dskFulErr);
}

// Zero blocks past the file's data are holes; inside data the file already
// held they are written, so that old bytes never show through.
TEST_F(RiffWriterTest, ZeroBlocksPastTheDataAreHoles) {
  const Bytes zeros(8 << 20, 0);
  RiffWriter *w = open();
  ASSERT_EQ(RiffBeginList(w, "RIFF", "TEST"), noErr);
  ASSERT_EQ(RiffWriteChunk(w, "zero", zeros.data(), static_cast<uint32_t>(zeros.size())), noErr);
  ASSERT_EQ(RiffWriteChunk(w, "last", zeros.data(), static_cast<uint32_t>(zeros.size())), noErr);
  ASSERT_EQ(RiffCloseWriter(w), noErr);
  struct stat status {};
  ASSERT_EQ(::stat(path_.c_str(), &status), 0);
  // 12 for the RIFF header and, for each chunk, an 8-byte header and 8 MiB of data.
  EXPECT_EQ(status.st_size, 12 + 2 * (8 + (8 << 20))) << "a file ending in a hole has its full length";
  // st_blocks counts 512-byte units, so the allocated space stays under 1 MiB.
  EXPECT_LT(status.st_blocks * 512, 1 << 20) << "the zero blocks take no room";
  // The second chunk's header follows the first chunk's header and data.
  EXPECT_EQ(readAt(12 + 8 + (8 << 20), 8), text("last") + le32(8 << 20));
  // A byte inside the first chunk's zeros reads back as zero from the hole.
  EXPECT_EQ(readAt(12 + 8 + 1000, 4), Bytes(4, 0));
  ::close(fd_);

  const Bytes old(6 << 20, 0xEE);
  // Here the file already holds 6 MiB of 0xEE, and the writer starts at offset 0.
  w = open(old);
  ASSERT_EQ(RiffWriteChunk(w, "zero", zeros.data(), 4 << 20), noErr);
  ASSERT_EQ(RiffCloseWriter(w), noErr);
  const Bytes file = contents();
  // The 8-byte header and 4 MiB of zeros end before the old data does, so the size stays 6 MiB and
  // the last old byte remains.
  ASSERT_EQ(file.size(), old.size());
  EXPECT_EQ(std::count(file.begin() + 8, file.begin() + 8 + (4 << 20), 0), 4 << 20);
  EXPECT_EQ(file.back(), 0xEE);
}

// Positions past 4 GiB are exact; a chunk of 4 GiB or more is refused. The
// data are zero blocks, so the file is sparse and the test quick.
TEST_F(RiffWriterTest, PositionsPassFourGiBAndChunkSizesStayBelowIt) {
  const Bytes zeros(64 << 20, 0);
  // Writes in pieces of at most 64 MiB; an ASSERT failing inside the lambda returns from the
  // lambda only, not from the test.
  const auto put = [&](RiffWriter *w, int64_t bytes) {
    for (; bytes > 0; bytes -= int64_t(zeros.size()))
      ASSERT_EQ(RiffWrite(w, zeros.data(), uint32_t(std::min<int64_t>(bytes, zeros.size()))), noErr);
  };
  RiffWriter *w = open();
  // 2 GiB + 1 bytes: an odd size, so a pad byte follows.
  const int64_t segment = (int64_t{2} << 30) + 1;  // odd: padded
  ASSERT_EQ(RiffBeginList(w, "RIFF", "AVI "), noErr);
  ASSERT_EQ(RiffBeginChunk(w, "big "), noErr);
  put(w, segment);
  ASSERT_EQ(RiffEndChunk(w), noErr);
  ASSERT_EQ(RiffEndChunk(w), noErr);
  const int64_t second = RiffPosition(w);
  // The first RIFF's 12-byte header, the chunk's 8-byte header, the data and the pad byte.
  EXPECT_EQ(second, 12 + 8 + segment + 1);
  ASSERT_EQ(RiffBeginList(w, "RIFF", "AVIX"), noErr);
  ASSERT_EQ(RiffBeginChunk(w, "big "), noErr);
  put(w, int64_t{2} << 30);
  ASSERT_EQ(RiffWriteChunk(w, "far ", "beyond4G", 8), noErr);
  ASSERT_EQ(RiffEndChunk(w), noErr);
  ASSERT_EQ(RiffEndChunk(w), noErr);
  // second + 8 is the second RIFF's form type, AVIX, past 4 GiB in the file.
  ASSERT_EQ(RiffPatch(w, second + 8, "AVIY", 4), noErr);  // a patch past 4 GiB
  ASSERT_EQ(RiffCloseWriter(w), noErr);
  // The first RIFF's size: the 4-byte form type, the chunk header, the data and the pad.
  EXPECT_EQ(readAt(4, 4), le32(uint32_t(4 + 8 + segment + 1)));
  // The second RIFF's 12-byte header, the big chunk's 8-byte header and its 2 GiB of data.
  const int64_t far = second + 20 + (int64_t{2} << 30);
  EXPECT_GT(far, int64_t{4} << 30);
  // The second RIFF's size: 4 for the form type, 8 + 2 GiB for the big chunk and 8 + 8 for the far
  // chunk nested in it.
  EXPECT_EQ(readAt(second, 12), text("RIFF") + le32(uint32_t(4 + 8 + (int64_t{2} << 30) + 16)) + text("AVIY"));
  EXPECT_EQ(readAt(far, 16), text("far ") + le32(8) + text("beyond4G"));

  ::close(fd_);
  w = open();
  ASSERT_EQ(RiffBeginChunk(w, "huge"), noErr);
  // Exactly 2^32 bytes, one more than a 32-bit size can hold; the error appears when the chunk
  // ends and its size would be written.
  put(w, int64_t{1} << 32);
  EXPECT_EQ(RiffEndChunk(w), fileTooLargeErr);
  EXPECT_EQ(RiffCloseWriter(w), fileTooLargeErr);
}

}  // namespace
