#include "app/pref_store.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "app/main_frame.hpp"
#include "app_test_support.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "platform/message_queue.hpp"
#include "pref_test_support.hpp"

using namespace scendra::testing;
namespace fs = std::filesystem;

namespace {

constexpr FourCC kMina = LUMA_FOURCC('M', 'i', 'n', 'a');
constexpr FourCC kTempo = LUMA_FOURCC('T', 'M', 'P', 'O');
constexpr FourCC kScratch = LUMA_FOURCC('W', 'N', 'a', 'm');

// The store of a fresh process: no directory read yet.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { SetupGlobals(); }
  void TearDown() override { forgetDirectory(); }

  fs::path file() const { return tree.root() / "config" / "Korrim" / "Scendra" / "Scendra 6.5 Prefs"; }
  // As a new process would: the next open reads the directory again.
  static void forgetDirectory() { DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotPrefDirectory, 0))); }
  static std::string bytesOf32(int32_t value) { return bytesOf(value); }

  ProgramTree tree;
};

// tests/app/fixtures/prefs_golden.bin was written by hand from the layout,
// not by the store, and reviewed with xxd against this annotation:
//   0  06 00 00 00                 'Mina' as first stored (4 bytes, now dead)
//   4  63 00 00 00                 'TMPO' 99, overwritten in place over 120
//   8  ff ff ff ff                 'WNam' -1
//  12  07 00 00 00 09 00 00 00     'Mina' again, 8 bytes, appended
//  20  00000000 0000 00000000 04000000   the first 'Mina' entry, now dead
//  34  'TMPO' e803 04000000 04000000     (types little-endian: "OPMT")
//  48  'WNam' e803 08000000 04000000
//  62  'Mina' e803 0c000000 08000000
//  76  04 00                       four entries
TEST_F(PrefStoreTest, AFewItemsGiveTheGoldenFile) {
  {
    const scendra::PrefsFile prefs;
    ASSERT_TRUE(prefs);
    EXPECT_EQ(readBytes(file()), std::string(2, '\0')) << "a new file is the count 0";
    const int32_t mina = 6, tempo = 120, scratch = -1, newTempo = 99;
    const int32_t longMina[2] = {7, 9};
    ASSERT_EQ(scendra::SetPrefItem(prefs.get(), &mina, 4, kMina, 1000), noErr);
    ASSERT_EQ(scendra::SetPrefItem(prefs.get(), &tempo, 4, kTempo, 1000), noErr);
    ASSERT_EQ(scendra::SetPrefItem(prefs.get(), &scratch, 4, kScratch, 1000), noErr);
    ASSERT_EQ(scendra::SetPrefItem(prefs.get(), longMina, 8, kMina, 1000), noErr);
    ASSERT_EQ(scendra::SetPrefItem(prefs.get(), &newTempo, 4, kTempo, 1000), noErr);
  }
  EXPECT_EQ(readBytes(file()), readBytes(SCENDRA_PREFS_GOLDEN));

  for (const bool reloaded : {false, true}) {
    if (reloaded) forgetDirectory();
    const scendra::PrefsFile prefs;
    ASSERT_TRUE(prefs);
    int32_t longMina[2] = {}, shortMina = 55, tempo = 0;
    EXPECT_EQ(scendra::GetPrefItem(prefs.get(), longMina, 8, kMina, 1000, nullptr), 0);
    EXPECT_EQ(longMina[1], 9);
    EXPECT_EQ(scendra::GetPrefItem(prefs.get(), &shortMina, 4, kMina, 1000, nullptr), 1) << "the dead entry";
    EXPECT_EQ(shortMina, 55);
    EXPECT_EQ(scendra::GetPrefItem(prefs.get(), &tempo, 4, kTempo, 1000, nullptr), 0);
    EXPECT_EQ(tempo, 99);
  }
}

TEST_F(PrefStoreTest, ADefaultOfAnotherLengthReplacesTheItem) {
  writeBytes(file(), prefsBytes({{kTempo, 1000, bytesOf32(120)}}));
  const scendra::PrefsFile prefs;
  ASSERT_TRUE(prefs);
  const int16_t fallback = 7;
  int16_t value = 0;
  EXPECT_EQ(scendra::GetPrefItem(prefs.get(), &value, 2, kTempo, 1000, &fallback), 0);
  EXPECT_EQ(value, 7);
  const std::string bytes = readBytes(file());
  EXPECT_EQ(prefsDirectory(bytes), (std::vector<PrefEntry>{{0, 0, 0, 4}, {kTempo, 1000, 4, 2}}));
  EXPECT_EQ(prefsItem(bytes, kTempo, 1000), bytesOf(fallback));
}

// Files whose directory does not fit them are an empty store; the first item
// stored rewrites the file from its first byte.
TEST_F(PrefStoreTest, DamagedDirectoriesAreAnEmptyStoreRewrittenAfresh) {
  const std::string item = prefsBytes({{kMina, 1000, bytesOf32(6)}});
  struct Row {
    const char *what;
    std::string bytes;
  } rows[] = {
      {"negative count", prefsBytes(bytesOf32(6), {{kMina, 1000, 0, 4}}, -1)},
      {"entries past the start", prefsBytes(bytesOf32(6), {{kMina, 1000, 0, 4}}, 2)},
      {"count of 32767 in a small file", prefsBytes("", {}, INT16_MAX)},
      {"truncated to one byte", item.substr(item.size() - 1)},
      {"empty", ""},
  };
  for (const Row &row : rows) {
    forgetDirectory();
    writeBytes(file(), row.bytes);
    const scendra::PrefsFile prefs;
    ASSERT_TRUE(prefs) << row.what;
    int32_t value = 55;
    EXPECT_EQ(scendra::GetPrefItem(prefs.get(), &value, 4, kMina, 1000, nullptr), 1) << row.what;
    EXPECT_EQ(value, 55) << row.what;
    EXPECT_EQ(readBytes(file()), row.bytes) << row.what << ": reading changes nothing";
    const int32_t tempo = 120;
    ASSERT_EQ(scendra::SetPrefItem(prefs.get(), &tempo, 4, kTempo, 1000), noErr) << row.what;
    EXPECT_EQ(readBytes(file()), prefsBytes({{kTempo, 1000, bytesOf32(120)}})) << row.what;
  }
}

// An entry whose data runs into the directory or past the end of the file is
// missing: never read, never overwritten in place, and still missing once
// the data part has grown over the bytes it named.
TEST_F(PrefStoreTest, ItemsOutsideTheDataAreMissing) {
  const std::string data = bytesOf32(6);
  writeBytes(file(), prefsBytes(data, {{kMina, 1000, 2, 4}, {kTempo, 1000, 4, 4}, {kScratch, 1000, 200, 4}}, 3));
  const scendra::PrefsFile prefs;
  ASSERT_TRUE(prefs);
  const auto missing = [&](FourCC type) {
    int32_t value = 55;
    return scendra::GetPrefItem(prefs.get(), &value, 4, type, 1000, nullptr) == 1 && value == 55 &&
           !scendra::prefItemLength(prefs.get(), type, 1000);
  };
  for (const FourCC type : {kMina, kTempo, kScratch}) EXPECT_TRUE(missing(type)) << type;
  const int32_t mina = 8;
  ASSERT_EQ(scendra::SetPrefItem(prefs.get(), &mina, 4, kMina, 1000), noErr);
  const std::string bytes = readBytes(file());
  EXPECT_EQ(bytes.substr(0, 4), data) << "the data before the directory is kept";
  EXPECT_EQ(prefsDirectory(bytes),
            (std::vector<PrefEntry>{{0, 0, 2, 4}, {0, 0, 4, 4}, {0, 0, 200, 4}, {kMina, 1000, 4, 4}}));
  EXPECT_EQ(prefsItem(bytes, kMina, 1000), bytesOf(mina));
  EXPECT_TRUE(missing(kTempo)) << "its bytes are now those of 'Mina'";
}

// The file size limit makes the system refuse a write part of the way.
TEST_F(PrefStoreTest, AFailedWriteReturnsItsErrorAndKeepsTheDirectoryInStep) {
  writeBytes(file(), prefsBytes({{kMina, 1000, bytesOf32(6)}}));
  const scendra::PrefsFile prefs;
  ASSERT_TRUE(prefs);
  const std::string before = readBytes(file());
  const std::string big(4000, 'x');

  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old;
  limit.rlim_cur = before.size() + 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const OSErr result = scendra::SetPrefItem(prefs.get(), big.data(), static_cast<int32_t>(big.size()), kTempo, 1000);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(result, writErr);
  EXPECT_EQ(GetHandleSize(reinterpret_cast<Handle>(GetAGlobal(kSlotPrefDirectory))), 14) << "still one entry";
  const std::string after = readBytes(file());
  EXPECT_EQ(after.size(), before.size() + 100) << "the part of the data that reached the file stays";
  EXPECT_EQ(prefsDirectory(after), prefsDirectory(before)) << "the old directory ends the file again";
  int32_t mina = 0;
  EXPECT_EQ(scendra::GetPrefItem(prefs.get(), &mina, 4, kMina, 1000, nullptr), 0);
  EXPECT_EQ(mina, 6);
  const int32_t tempo = 120;
  EXPECT_EQ(scendra::SetPrefItem(prefs.get(), &tempo, 4, kTempo, 1000), noErr) << "the store goes on";
  EXPECT_EQ(prefsItem(readBytes(file()), kTempo, 1000), bytesOf(tempo));
}

// Offsets are unsigned 32-bit: an item beyond 2 GB is read, and one that
// would end past 4 GB is refused before anything is written. The file is
// sparse: only its few written bytes take room.
TEST_F(PrefStoreTest, OffsetsAreUnsigned32Bit) {
  constexpr uint32_t kHighOffset = 0xFFFFFF00u;
  writeBytes(file(), "");
  {
    std::fstream out(file(), std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(kHighOffset);
    out << bytesOf32(42) << prefsBytes("", {{kMina, 1000, kHighOffset, 4}}, 1);
  }
  const scendra::PrefsFile prefs;
  ASSERT_TRUE(prefs);
  int32_t value = 0;
  EXPECT_EQ(scendra::GetPrefItem(prefs.get(), &value, 4, kMina, 1000, nullptr), 0);
  EXPECT_EQ(value, 42);
  const uint64_t size = fs::file_size(file());
  const std::string big(0x100, 'x');
  EXPECT_EQ(scendra::SetPrefItem(prefs.get(), big.data(), 0x100, kTempo, 1000), fileTooLargeErr);
  EXPECT_EQ(fs::file_size(file()), size);
  const int32_t newValue = 43;
  EXPECT_EQ(scendra::SetPrefItem(prefs.get(), &newValue, 4, kMina, 1000), noErr) << "in place still works";
  EXPECT_EQ(scendra::GetPrefItem(prefs.get(), &value, 4, kMina, 1000, nullptr), 0);
  EXPECT_EQ(value, 43);
}

// Once a directory was read, a file that went away is not made again: the
// directory kept in memory would not match it.
TEST_F(PrefStoreTest, AMissingFileIsMadeOnlyBeforeADirectoryWasRead) {
  { ASSERT_TRUE(scendra::PrefsFile()); }
  fs::remove(file());
  EXPECT_FALSE(scendra::PrefsFile());
  EXPECT_FALSE(fs::exists(file()));
}

// Messages 103 and 104 of the main frame, as plug-ins send them.
TEST_F(PrefStoreTest, TheMainFrameStoresAndReadsItemsForOthers) {
  const platform::WindowId frame = makeMainFrame();
  ASSERT_NE(frame, 0u);
  constexpr FourCC kCacheSize = LUMA_FOURCC('P', 'l', 'S', 'z');
  const auto type = static_cast<intptr_t>(kCacheSize);
  const int32_t stored[3] = {1, 2, 3};
  EXPECT_EQ(SDSendMessage(kMainFrameKind, kMsgStorePrefItem, type, 1000, reinterpret_cast<intptr_t>(stored), 12), 0);
  int32_t read[3] = {};
  EXPECT_EQ(SDSendMessage(kMainFrameKind, kMsgReadPrefItem, type, 1000, reinterpret_cast<intptr_t>(read), 12), 0);
  EXPECT_EQ(read[2], 3);
  int32_t other[2] = {55, 55};
  EXPECT_EQ(SDSendMessage(kMainFrameKind, kMsgReadPrefItem, type, 1000, reinterpret_cast<intptr_t>(other), 8), 1)
      << "another length";
  EXPECT_EQ(SDSendMessage(kMainFrameKind, kMsgReadPrefItem, type, 1000, reinterpret_cast<intptr_t>(other), -1), 1);
  EXPECT_EQ(other[0], 55);

  // No preferences file can be had where the application data folder is a file.
  forgetDirectory();
  writeBytes(tree.root() / "blocked", "x");
  setenv("XDG_CONFIG_HOME", (tree.root() / "blocked").c_str(), 1);
  EXPECT_EQ(SDSendMessage(kMainFrameKind, kMsgStorePrefItem, type, 1000, reinterpret_cast<intptr_t>(stored), 12), 0);
  EXPECT_EQ(SDSendMessage(kMainFrameKind, kMsgReadPrefItem, type, 1000, reinterpret_cast<intptr_t>(read), 12), 1);
  scendra::destroyHandlerWindow(frame);
  platform::Message m;
  while (platform::getMessage(m)) platform::dispatchMessage(m);
}

}  // namespace
