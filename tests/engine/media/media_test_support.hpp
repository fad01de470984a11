// The media file table tests' fixture: the engine's memory, slots and
// strings, a fresh file table, a temporary folder for real files, and
// stand-ins for the subsystems above the table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/media/file_record.hpp"
#include "engine/media/file_table.hpp"
#include "engine/media/media_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"
#include "lumacore/timecode.h"

namespace mediatest {

inline constexpr FourCC kMovie = LUMA_FOURCC('V', 'C', 'L', 'P');
inline constexpr FourCC kStill = LUMA_FOURCC('P', 'I', 'C', 'T');

// Copies the path into the spec's fixed name field, cut short to leave at least one zero byte at
// the end. The zeroed spec supplies that terminator. EXPECT_LT records a too-long path as a
// failure but still returns the cut spec.
inline FSSpec specOf(const std::string &path) {
  FSSpec spec{};
  EXPECT_LT(path.size(), sizeof spec.name);
  std::memcpy(spec.name, path.data(), std::min(path.size(), sizeof spec.name - 1));
  return spec;
}

// One entry of the file-type table of slot 20.
struct TypeRow {
  FourCC type;
  FourCC handler;
  FourCC drawType;
  // Two bytes, so each row takes 4 + 4 + 4 + 2 = 14 bytes in the table, with no padding between
  // rows.
  uint16_t flags;
};

// Builds the slot 20 table from rows; declaredCount overrides the stored
// count (a damaged table).
inline Handle makeTypeTable(const std::vector<TypeRow> &rows, int16_t declaredCount = -2) {
  // The layout is a two-byte count followed by 14-byte rows. For example, three rows make 2 + 3 *
  // 14 = 44 bytes.
  std::vector<char> bytes(2 + rows.size() * 14);
  // The stored count is one less than the number of rows: one row stores 0 and no rows store -1.
  // The default -2 means no override was given.
  const int16_t countLess1 = declaredCount != -2 ? declaredCount : static_cast<int16_t>(rows.size() - 1);
  // Values are copied by memcpy in host byte order, so no write depends on the alignment of the
  // char buffer.
  std::memcpy(bytes.data(), &countLess1, 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    char *at = bytes.data() + 2 + i * 14;
    std::memcpy(at, &rows[i].type, 4);
    std::memcpy(at + 4, &rows[i].handler, 4);
    std::memcpy(at + 8, &rows[i].drawType, 4);
    std::memcpy(at + 12, &rows[i].flags, 2);
  }
  Handle h = nullptr;
  // PtrToHand copies the bytes into a new Handle owned by the caller. Passing it to setTypeTable
  // puts it in the global slot, which TearDown empties.
  EXPECT_EQ(PtrToHand(bytes.data(), &h, static_cast<int32_t>(bytes.size())), 0);
  return h;
}

class MediaTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    // The open-file budget is written to its global slot before the file queue is started below.
    SetAGlobal(kSlotOpenFileBudget, 100);
    engine_ = InitResMgr(LUMACORE_LIBRARY);
    // A result of -1 means the library was not opened. A fatal assertion in SetUp keeps the test
    // body from running.
    ASSERT_NE(engine_, -1);
    InitFileQueue();
    ASSERT_NE(luma::media::fileTable(), nullptr);
    // The process ID and test name keep parallel runs and successive tests apart. remove_all
    // clears whatever an earlier run left under the same name.
    folder_ = std::filesystem::temp_directory_path() /
              ("scendra-media-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    // Installs empty seams for this test and keeps the previous ones, which TearDown puts back.
    savedSeams_ = luma::media::setMediaSeams({});
  }
  // Undoes SetUp in roughly reverse order: seams, type table, file queue, library file, then the
  // folder.
  void TearDown() override {
    luma::media::setMediaSeams(savedSeams_);
    // Disposes of any table a test installed and leaves the slot null.
    setTypeTable(nullptr);
    KillFileQueue();
    CloseResFile(engine_);
    std::filesystem::remove_all(folder_);
  }

  // A real file in the test's folder, holding text.
  std::string makeFile(const std::string &name, const std::string &text = "frames") {
    const std::filesystem::path path = folder_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when its path is returned.
    std::ofstream(path) << text;
    return path.string();
  }

  int16_t add(const std::string &path, FourCC type = kMovie) {
    const FSSpec spec = specOf(path);
    return AddFSSpec(&spec, type);
  }

  void setTypeTable(Handle table) {
    // Disposes of the table already in the slot before storing the new one, so repeated calls do
    // not pile up handles.
    DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotFileTypeTable)));
    SetAGlobal(kSlotFileTypeTable, reinterpret_cast<intptr_t>(table));
  }

  // Hands back a reference to the record fileRecord returns, not a copy, so a test can change it
  // in place.
  static luma::media::FileRecord &record(int16_t fileID) {
    luma::media::FileRecord *r = luma::media::fileRecord(fileID);
    EXPECT_NE(r, nullptr);
    return *r;
  }

  std::filesystem::path folder_;

 private:
  int32_t engine_ = -1;
  luma::media::MediaSeams savedSeams_;
};

}  // namespace mediatest
