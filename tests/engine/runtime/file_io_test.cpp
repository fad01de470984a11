// The file layer over real files in a scratch folder: error codes, create,
// delete, open and close with the open-file budget, reads, writes,
// positions, sizes beyond 4 GB, and the calls that read a file's status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "tests/engine/runtime/file_test_support.hpp"
#include "tests/platform/platform_test_support.hpp"

using filetest::specOf;

namespace {

// 2^30; 4 * kGB is 2^32, the first size that no longer fits in 32 unsigned bits.
constexpr int64_t kGB = int64_t{1} << 30;

class FileLayerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // TearDown still runs after a failed ASSERT, so every reference kept by openKept is closed
    // either way.
    for (int32_t ref : opened_) FSClose(ref);
  }

  std::string path(const std::string &name) const { return (folder_.path() / name).string(); }

  std::string makeFile(const std::string &name, const std::string &content) {
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
  }

  // Opens through HOpen and closes at the end of the test.
  int32_t openKept(const std::string &file, uint8_t permission) {
    // Only a successful open replaces kNoFileRef, so only real references are recorded for
    // closing.
    int32_t ref = kNoFileRef;
    EXPECT_EQ(HOpen(0, 0, file.c_str(), permission, &ref), noErr) << file;
    if (ref != kNoFileRef) opened_.push_back(ref);
    return ref;
  }

  int32_t position(int32_t ref) {
    // -1 stays if GetFPos fails, which the caller's comparison then shows.
    int32_t at = -1;
    EXPECT_EQ(GetFPos(ref, &at), noErr);
    return at;
  }

  platform_test::TempDir folder_;
  std::vector<int32_t> opened_;
};

TEST(FileErrors, SystemErrorsMapToTheLayersCodes) {
  struct Case {
    int systemError;
    OSErr expected;
  };
  // Errors without a mapping fall back to the default passed in, so with openErr as the default,
  // EIO, EISDIR and ENAMETOOLONG all come back as openErr.
  const Case cases[] = {
      {0, noErr},          {ENOENT, fnfErr},   {ENOTDIR, fnfErr},  {EMFILE, tmfoErr}, {ENFILE, tmfoErr},
      {EACCES, permErr},   {EPERM, permErr},   {EBUSY, permErr},   {ETXTBSY, permErr}, {EAGAIN, permErr},
      {EWOULDBLOCK, permErr}, {ENXIO, nsvErr}, {ENODEV, nsvErr},   {EROFS, wPrErr},   {EIO, openErr},
      {EISDIR, openErr},   {ENAMETOOLONG, openErr},
  };
  for (const Case &c : cases) EXPECT_EQ(ScTranslateError(c.systemError, openErr), c.expected) << c.systemError;
  EXPECT_EQ(ScTranslateError(EIO, readErr), readErr) << "anything else gives the caller's default";
}

TEST_F(FileLayerTest, CreateTruncatesWithTheUmaskAndReturnsTheUntranslatedErrno) {
  const std::string file = makeFile("clip.dat", "old content");
  // With mask 027 a new file's mode has to come out as 0640, showing that the layer leaves the
  // permission bits to the umask.
  const mode_t previousMask = ::umask(027);
  // Creates return 0 on success and, unlike the open calls, the raw errno on failure, as the
  // ENOENT and ENOTDIR checks below show.
  EXPECT_EQ(HCreate(0, 0, file.c_str()), 0);
  const std::string fresh = path("fresh.dat");
  const FSSpec freshSpec = specOf(fresh);
  EXPECT_EQ(scCreate(&freshSpec, LUMA_FOURCC('S', 'c', 'n', 'd'), LUMA_FOURCC('A', 'V', 'I', 'V')), 0);
  ::umask(previousMask);

  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 0) << "an existing file is truncated";
  ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);

  EXPECT_EQ(HCreate(0, 0, path("missing/x.dat").c_str()), ENOENT);
  const FSSpec inFile = specOf(file + "/x.dat");
  EXPECT_EQ(FSpCreate(&inFile), ENOTDIR);
}

TEST_F(FileLayerTest, DeleteGivesOneOrMinusOne) {
  const std::string file = makeFile("gone.dat", "x");
  const FSSpec spec = specOf(makeFile("gone2.dat", "x"));
  // Deletes give 1 on success and -1 for any failure: a missing file, a folder or a null path.
  EXPECT_EQ(HDelete(0, 0, file.c_str()), 1);
  EXPECT_EQ(exists(file.c_str()), 0);
  EXPECT_EQ(HDelete(0, 0, file.c_str()), -1);
  EXPECT_EQ(FSpDelete(&spec), 1);
  EXPECT_EQ(FSpDelete(&spec), -1);
  EXPECT_EQ(HDelete(0, 0, folder_.path().c_str()), -1) << "a folder is no file";
}

TEST_F(FileLayerTest, FailedOpensGiveTheTranslatedErrorAndNoReference) {
  const std::string file = makeFile("plain.dat", "x");
  struct Case {
    const char *what;
    std::string path;
    uint8_t permission;
    OSErr expected;
  };
  // Opening a folder fails with EISDIR, which maps to the default openErr. Writing the running
  // program is refused by the system, and the error it gives is mapped to permErr.
  const Case cases[] = {
      {"missing file", path("missing.dat"), 0, fnfErr},
      {"missing folder", path("no/such.dat"), 3, fnfErr},
      {"a file used as a folder", file + "/x", 0, fnfErr},
      {"a folder, reading", folder_.path().string(), 0, openErr},
      {"a folder, writing", folder_.path().string(), 3, openErr},
      {"the running program, writing", "/proc/self/exe", 3, permErr},
  };
  for (const Case &c : cases) {
    // Set to a value that is not kNoFileRef, so the check shows that a failed open overwrites it.
    int32_t ref = 12345;
    EXPECT_EQ(HOpen(0, 0, c.path.c_str(), c.permission, &ref), c.expected) << c.what;
    EXPECT_EQ(ref, kNoFileRef) << c.what;
  }
  int32_t ref = 12345;
  const FSSpec missing = specOf(path("missing.dat"));
  EXPECT_EQ(FSpOpenDF(&missing, fsRdWrPerm, &ref), fnfErr);
  EXPECT_EQ(ref, kNoFileRef);
}

TEST_F(FileLayerTest, PermissionChoosesReadingOrReadingAndWriting) {
  const std::string file = makeFile("perm.dat", "data");
  const FSSpec spec = specOf(file);
  struct Case {
    bool viaSpec;
    uint8_t permission;
    bool writes;
  };
  // HOpen writes for permissions 1 to 3 and only reads for 0 and 0xFF. FSpOpenDF writes only for
  // 3.
  const Case cases[] = {
      {false, 0, false}, {false, 0xFF, false}, {false, 1, true},  {false, 2, true}, {false, 3, true},
      {true, 0, false},  {true, 1, false},     {true, 2, false},  {true, 3, true},  {true, 0xFF, false},
  };
  for (const Case &c : cases) {
    int32_t ref = kNoFileRef;
    ASSERT_EQ(c.viaSpec ? FSpOpenDF(&spec, c.permission, &ref) : HOpen(0, 0, file.c_str(), c.permission, &ref),
              noErr);
    // Every successful open, through either call, sets close-on-exec on the descriptor.
    EXPECT_EQ(::fcntl(ref, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    int32_t count = 1;
    EXPECT_EQ(FSWrite(ref, &count, "x"), c.writes ? OSErr{noErr} : OSErr{writErr})
        << (c.viaSpec ? "FSpOpenDF " : "HOpen ") << int(c.permission);
    EXPECT_EQ(FSClose(ref), noErr);
  }
}

TEST_F(FileLayerTest, OpensAndClosesMoveTheOpenFileBudget) {
  const std::string file = makeFile("budget.dat", "x");
  const FSSpec spec = specOf(file);
  // The budget counts down on each open and up on each close but never blocks an open: starting at
  // 1, two opens take it to -1.
  SetAGlobal(kSlotOpenFileBudget, 1);
  int32_t first = kNoFileRef;
  int32_t second = kNoFileRef;
  ASSERT_EQ(HOpen(0, 0, file.c_str(), 0, &first), noErr);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 0);
  ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &second), noErr) << "an exhausted budget refuses nothing";
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), -1);

  int32_t none = kNoFileRef;
  EXPECT_EQ(HOpen(0, 0, path("missing").c_str(), 0, &none), fnfErr);
  // A null reference pointer gives paramErr before any budget is taken.
  EXPECT_EQ(HOpen(0, 0, file.c_str(), 0, nullptr), paramErr);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), -1) << "failed opens take nothing";

  EXPECT_EQ(FSClose(first), noErr);
  EXPECT_EQ(FSClose(second), noErr);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 1);
  // Closing an already-closed reference fails with ioErr and leaves the budget at 1.
  EXPECT_EQ(FSClose(second), ioErr) << "closed already";
  EXPECT_EQ(FSClose(kNoFileRef), ioErr);
  EXPECT_EQ(GetAGlobal(kSlotOpenFileBudget), 1) << "a failed close gives nothing back";
}

TEST_F(FileLayerTest, ReadDeliversWhatThereIsAndReportsTheEnd) {
  const int32_t ref = openKept(makeFile("read.dat", "hello"), 0);
  std::array<char, 16> buffer{};
  int32_t count = 0;
  // A count of 0 returns noErr without touching the buffer or the position.
  EXPECT_EQ(FSRead(ref, &count, nullptr), noErr) << "a count of 0 reads nothing, buffer or not";
  EXPECT_EQ(position(ref), 0);

  count = 3;
  EXPECT_EQ(FSRead(ref, &count, buffer.data()), noErr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(buffer.data(), 3), "hel");
  // Two bytes of the five-byte file remain, so asking for 10 delivers 2 with noErr. Only a read
  // that gets 0 bytes gives eofErr.
  count = 10;
  EXPECT_EQ(FSRead(ref, &count, buffer.data()), noErr) << "a short read is no error";
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(buffer.data(), 2), "lo");
  count = 10;
  EXPECT_EQ(FSRead(ref, &count, buffer.data()), eofErr);
  EXPECT_EQ(count, 0);

  // A negative count and a bad reference both give readErr and reset count to 0.
  count = -1;
  EXPECT_EQ(FSRead(ref, &count, buffer.data()), readErr);
  EXPECT_EQ(count, 0);
  count = 4;
  EXPECT_EQ(FSRead(kNoFileRef, &count, buffer.data()), readErr);
  EXPECT_EQ(count, 0);
}

TEST_F(FileLayerTest, WriteCountsWhatWasWritten) {
  const std::string file = makeFile("write.dat", "");
  const int32_t ref = openKept(file, 3);
  int32_t count = 5;
  EXPECT_EQ(FSWrite(ref, &count, "abcde"), noErr);
  EXPECT_EQ(count, 5);
  // ScWrite takes an unsigned count and returns 0 or 1 instead of an OSErr. The 5 and 3 bytes make
  // the 8-byte size checked next.
  uint32_t more = 3;
  EXPECT_EQ(ScWrite(ref, "fgh", &more), 0);
  EXPECT_EQ(more, 3u);
  int32_t size = 0;
  EXPECT_EQ(GetEOF(ref, &size), noErr);
  EXPECT_EQ(size, 8);

  count = -5;
  EXPECT_EQ(FSWrite(ref, &count, "abcde"), writErr);
  EXPECT_EQ(count, 0);
  // A second, read-only reference to the same file: FSWrite gives writErr and ScWrite gives 1, and
  // each zeroes its count.
  const int32_t readOnly = openKept(file, 0);
  count = 2;
  EXPECT_EQ(FSWrite(readOnly, &count, "zz"), writErr);
  EXPECT_EQ(count, 0);
  more = 2;
  EXPECT_EQ(ScWrite(readOnly, "zz", &more), 1);
  EXPECT_EQ(more, 0u);
}

// A pipe that is not waited on takes only what fits in it: the rest of a
// write is short, which FSWrite reports as 1 and ScWrite as a failure.
TEST_F(FileLayerTest, ShortWritesAreReported) {
  std::array<int, 2> ends{};
  // Non-blocking, so a write larger than the pipe returns short instead of hanging the test.
  ASSERT_EQ(::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC), 0);
  const int capacity = ::fcntl(ends[1], F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  // 100 bytes more than the pipe holds guarantee that the first write is cut short.
  const std::string bytes(static_cast<size_t>(capacity) + 100, 'p');

  int32_t count = static_cast<int32_t>(bytes.size());
  // The short write returns 1, and count reports exactly the capacity that the pipe accepted.
  EXPECT_EQ(FSWrite(ends[1], &count, bytes.data()), 1);
  EXPECT_EQ(count, capacity);
  // The pipe is already full, so ScWrite moves nothing, sets more to 0 and fails.
  uint32_t more = 10;
  EXPECT_EQ(ScWrite(ends[1], bytes.data(), &more), 1);
  EXPECT_EQ(more, 0u);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST_F(FileLayerTest, SetFPosModesAndRefusedSeeks) {
  const int32_t ref = openKept(makeFile("pos.dat", std::string(1000, 'x')), 0);
  struct Case {
    int16_t mode;
    int32_t offset;
    OSErr expected;
    int32_t at;  // the position afterwards
  };
  // On the 1000-byte file: from the start 10, then +5 gives 15 and -15 gives 0. From the end, +100
  // and -100 both land at 900, so the offset is counted back from the end either way. Mode 0 acts
  // as from the start, and 1500 shows that seeking past the end is allowed. Each refused seek
  // leaves the position at 1500.
  const Case cases[] = {
      {fsFromStart, 10, noErr, 10},   {fsFromMark, 5, noErr, 15},     {fsFromMark, -15, noErr, 0},
      {fsFromLEOF, 100, noErr, 900},  {fsFromLEOF, -100, noErr, 900}, {0, 20, noErr, 20},
      {fsFromLEOF, 0, noErr, 1000},   {fsFromStart, 1500, noErr, 1500},
      // Refused: before the start, or a mode the layer does not know.
      {fsFromStart, -1, posErr, 1500}, {fsFromLEOF, 2000, posErr, 1500}, {fsFromMark, -2000, posErr, 1500},
      {4, 0, posErr, 1500},            {-1, 0, posErr, 1500},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SetFPos(ref, c.mode, c.offset), c.expected) << "mode " << c.mode << " offset " << c.offset;
    EXPECT_EQ(position(ref), c.at) << "mode " << c.mode << " offset " << c.offset;
  }
  // A bad reference gives posErr from SetFPos but ioErr from GetFPos and GetEOF, which leave value
  // at 7.
  EXPECT_EQ(SetFPos(kNoFileRef, fsFromStart, 0), posErr);
  int32_t value = 7;
  EXPECT_EQ(GetFPos(kNoFileRef, &value), ioErr);
  EXPECT_EQ(GetEOF(kNoFileRef, &value), ioErr);
  EXPECT_EQ(value, 7);
}

TEST_F(FileLayerTest, ThirtyTwoBitSizesAndPositionsStopAtFourGigabytes) {
  const int32_t ref = openKept(makeFile("sizes.dat", ""), 3);
  struct Case {
    int64_t size;
    OSErr expected;
  };
  // 4 GB - 1 is the largest size that still fits; from 2^32 on, the 32-bit calls give
  // fileTooLargeErr and leave their output untouched.
  const Case cases[] = {{3 * kGB, noErr}, {4 * kGB - 1, noErr}, {4 * kGB, fileTooLargeErr}, {5 * kGB, fileTooLargeErr}};
  for (const Case &c : cases) {
    ASSERT_EQ(::ftruncate(ref, c.size), 0);
    int32_t eof = 7;
    EXPECT_EQ(GetEOF(ref, &eof), c.expected) << c.size;
    // Compared as unsigned because 3 GB is above INT32_MAX: the 32-bit output carries sizes up to
    // 4 GB - 1 as raw bits.
    EXPECT_EQ(static_cast<uint32_t>(eof), c.expected == noErr ? static_cast<uint32_t>(c.size) : 7u) << c.size;
    int64_t size64 = 0;
    // The 64-bit call succeeds at every size and reports it exactly.
    EXPECT_EQ(GetFileSize64(ref, &size64), 0);
    EXPECT_EQ(size64, c.size);

    // The end of the file as the position gives the same answer.
    ASSERT_EQ(SetFPos(ref, fsFromLEOF, 0), noErr);
    int32_t at = 7;
    EXPECT_EQ(GetFPos(ref, &at), c.expected) << c.size;
    EXPECT_EQ(static_cast<uint32_t>(at), c.expected == noErr ? static_cast<uint32_t>(c.size) : 7u) << c.size;
  }
}

TEST_F(FileLayerTest, SixtyFourBitCallsReachBeyondFourGigabytes) {
  const int32_t ref = openKept(makeFile("sparse.dat", ""), 3);
  // Extends the file to 5 GB without writing any data.
  ASSERT_EQ(::ftruncate(ref, 5 * kGB), 0);
  const int64_t far = 4 * kGB + 12345;
  const std::string text = "beyond 4 GB";
  EXPECT_EQ(ScPWrite(ref, text.data(), static_cast<uint32_t>(text.size()), &far), 0);
  std::string back(text.size(), '\0');
  const int64_t start = 0;
  EXPECT_EQ(ScPRead(ref, back.data(), 1, &start), 0);
  EXPECT_EQ(ScPRead(ref, back.data(), static_cast<uint32_t>(back.size()), &far), 0);
  EXPECT_EQ(back, text);

  int64_t at = 0;
  // Method 1 with no offset reports the current position. Method 2 counts from the end, so -100
  // gives 5 GB - 100.
  EXPECT_EQ(SetFilePointer64(ref, nullptr, &at, 1), 0);
  EXPECT_EQ(at, far + static_cast<int64_t>(text.size())) << "the transfer leaves the position after it";
  const int64_t back100 = -100;
  EXPECT_EQ(SetFilePointer64(ref, &back100, &at, 2), 0);
  EXPECT_EQ(at, 5 * kGB - 100);
  std::array<char, 200> tail{};
  uint32_t count = tail.size();
  // Only 100 bytes lie before the end, so ScRead returns 1 and count becomes 100.
  EXPECT_EQ(ScRead(ref, tail.data(), &count), 1) << "fewer bytes than asked";
  EXPECT_EQ(count, 100u);
  // A null output pointer is allowed. The position is now beyond 4 GB, so the 32-bit GetFPos gives
  // fileTooLargeErr.
  EXPECT_EQ(SetFilePointer64(ref, &far, nullptr, 0), 0);
  int32_t at32 = 0;
  EXPECT_EQ(GetFPos(ref, &at32), fileTooLargeErr);

  const int64_t beforeStart = -1;
  EXPECT_EQ(SetFilePointer64(ref, &beforeStart, &at, 0), -1);
  EXPECT_EQ(SetFilePointer64(ref, nullptr, &at, 3), -1) << "only methods 0, 1 and 2";
  // A read at -1, or at exactly the end where no byte exists, returns 1.
  EXPECT_EQ(ScPRead(ref, back.data(), 1, &beforeStart), 1);
  const int64_t end = 5 * kGB;
  EXPECT_EQ(ScPRead(ref, back.data(), 1, &end), 1);
  int64_t size = 0;
  EXPECT_EQ(GetFileSize64(ref, &size), 0);
  EXPECT_EQ(size, 5 * kGB);
}

TEST_F(FileLayerTest, NullArgumentsAreRefusedWithTheirCodes) {
  const int32_t ref = openKept(makeFile("null.dat", "abc"), 3);
  int32_t count = 2;
  // The OSErr calls answer null arguments with paramErr and zero any count they were given.
  EXPECT_EQ(FSRead(ref, nullptr, nullptr), paramErr);
  EXPECT_EQ(FSRead(ref, &count, nullptr), paramErr);
  EXPECT_EQ(count, 0);
  count = 2;
  EXPECT_EQ(FSWrite(ref, nullptr, "ab"), paramErr);
  EXPECT_EQ(FSWrite(ref, &count, nullptr), paramErr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetFPos(ref, nullptr), paramErr);
  EXPECT_EQ(GetEOF(ref, nullptr), paramErr);
  // The 64-bit and Sc calls report null arguments as -1 or 1, not as paramErr.
  EXPECT_EQ(GetFileSize64(ref, nullptr), -1);
  uint32_t bytes = 2;
  EXPECT_EQ(ScRead(ref, nullptr, &bytes), 1);
  EXPECT_EQ(ScWrite(ref, "ab", nullptr), 1);
  EXPECT_EQ(ScPWrite(ref, "ab", 2, nullptr), 1);
  const int64_t start = 0;
  EXPECT_EQ(ScPRead(ref, nullptr, 2, &start), 1);
  EXPECT_EQ(ScPRead(ref, nullptr, 0, &start), 0) << "no bytes to move need no buffer";

  int32_t none = 99;
  EXPECT_EQ(HOpen(0, 0, nullptr, 0, &none), fnfErr);
  EXPECT_EQ(none, kNoFileRef);
  none = 99;
  EXPECT_EQ(FSpOpenDF(nullptr, 0, &none), fnfErr);
  EXPECT_EQ(none, kNoFileRef);
  // Creates report a null path as the errno value EINVAL, keeping their errno-style results.
  EXPECT_EQ(HCreate(0, 0, nullptr), EINVAL);
  EXPECT_EQ(FSpCreate(nullptr), EINVAL);
  EXPECT_EQ(HDelete(0, 0, nullptr), -1);
  EXPECT_EQ(FSpDelete(nullptr), -1);
  EXPECT_EQ(exists(nullptr), 0);
  EXPECT_EQ(FSSpecToFileType(nullptr), 0u);
}

// An FSSpec path that fills its 260 bytes without a terminating zero is
// refused by every call; none reads past the record.
TEST_F(FileLayerTest, UnterminatedSpecPathsAreRefused) {
  auto spec = std::make_unique<FSSpec>();
  // Every byte of name becomes 'a', so no terminating zero lies anywhere inside the record.
  std::memset(spec->name, 'a', sizeof spec->name);
  int32_t ref = 99;
  EXPECT_EQ(FSpOpenDF(spec.get(), 0, &ref), openErr);
  EXPECT_EQ(ref, kNoFileRef);
  // The same path gives openErr from the open call but the raw ENAMETOOLONG from the create call.
  EXPECT_EQ(FSpCreate(spec.get()), ENAMETOOLONG);
  EXPECT_EQ(FSpDelete(spec.get()), -1);
  // This lookup would answer for any path, so the 0 below shows the spec was refused before the
  // lookup was asked. The lookup is global state, so it is removed again afterwards.
  luma::files::setExtensionTypeLookup([](const char *) { return LUMA_FOURCC('A', 'V', 'I', 'V'); });
  EXPECT_EQ(FSSpecToFileType(spec.get()), 0u);
  luma::files::setExtensionTypeLookup(nullptr);
}

TEST_F(FileLayerTest, FileTypeComesFromTheInstalledExtensionLookup) {
  const FSSpec spec = specOf("/media/clip.avi");
  EXPECT_EQ(FSSpecToFileType(&spec), 0u) << "nothing installed: unknown";
  luma::files::setExtensionTypeLookup(
      [](const char *path) { return std::string_view(path) == "/media/clip.avi" ? LUMA_FOURCC('A', 'V', 'I', 'V') : 0u; });
  EXPECT_EQ(FSSpecToFileType(&spec), LUMA_FOURCC('A', 'V', 'I', 'V'));
  luma::files::setExtensionTypeLookup(nullptr);
}

TEST_F(FileLayerTest, ModificationDateOfATableFileInSixtyFourBits) {
  const std::string file = makeFile("dated.dat", "x");
  const std::string gone = path("gone.dat");
  // File number 1 names a real file; number 2 names a path that was never created.
  const filetest::FakeFileTable table({{1, file}, {2, gone}});
  // 1 January 2100, beyond the reach of a 32-bit time.
  const int64_t when = 4102444800;
  const std::array<timespec, 2> times{timespec{when, 0}, timespec{when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times.data(), 0), 0);
  // The modification time comes back as seconds since the epoch, in full 64 bits.
  EXPECT_EQ(FileModificationDate(1), when);
  EXPECT_EQ(FileModificationDate(2), 0) << "no status to read";
  EXPECT_EQ(FileModificationDate(3), 0) << "no such file number";
  EXPECT_EQ(exists(file.c_str()), 1);
  EXPECT_EQ(exists(gone.c_str()), 0);
}

TEST(FileSlots, IsMMXReadsSlot338) {
  // isMMX returns whatever value the slot holds.
  SetAGlobal(kSlotUseMultimediaSet, 1);
  EXPECT_EQ(isMMX(), 1);
  SetAGlobal(kSlotUseMultimediaSet, 0);
  EXPECT_EQ(isMMX(), 0);
}

}  // namespace
