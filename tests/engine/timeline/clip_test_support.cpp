/*
 * A gtest fixture that gives every clip test a fresh memory manager, globals, file queue and clip
 * queue, plus a temporary folder of its own. Helpers register real small files there with the
 * media information a test asks for, and build clips from an in and out point. After SetUp, a test
 * uses addFile and addClip, then reads results through record and usedClips. TearDown cancels
 * every clip, frees the clip table and file queue, and deletes the folder, so leaks left
 * afterwards belong to the code under test.
 */
#include "clip_test_support.hpp"

#include <unistd.h>

#include <cstring>
#include <fstream>

#include "engine/media/file_record.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace clips_test {

// Every slot starts at -1, the unset value. Only the in and out slots are filled, which the tests
// read back as markers[0] and markers[1].
std::array<int32_t, kClipMarkerSlots> range(int32_t in, int32_t out) {
  std::array<int32_t, kClipMarkerSlots> markers;
  markers.fill(-1);
  markers[kClipInMarker] = in;
  markers[kClipOutMarker] = out;
  return markers;
}

// The folder name joins the process ID and the test name, so tests running in parallel processes,
// and tests that run one after another, never share files.
void ClipTable::SetUp() {
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, 100);
  InitFileQueue();
  InitClipQueue();
  folder = std::filesystem::temp_directory_path() /
           ("scendra-clips-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(folder);
}

// The search restarts at -1 after each cancel. A clip with several users keeps its entry after one
// cancel, so it is found and cancelled again until its entry is free.
void ClipTable::TearDown() {
  // Every clip is let go by cancelling its subscriptions one by one, the way
  // its users would.
  for (int32_t id = -1; GetNextUsedClipID(&id, nullptr); id = -1) ClipCancel(id);
  // The table handle is taken from its global slot only after no clip is left in it.
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotClipTable)));
  KillFileQueue();
  std::filesystem::remove_all(folder);
}

int16_t ClipTable::addFile(const std::string &name, const Media &media) {
  const std::filesystem::path path = folder / name;
  // The stream is a temporary, so the file is closed before AddFile opens the path. The few bytes
  // just make the path name an existing file.
  std::ofstream(path) << "media";
  const int16_t fileID = AddFile(path.c_str(), 0, 0, LUMA_FOURCC('T', 'E', 'S', 'T'));
  EXPECT_GT(fileID, 0) << name;
  FileInfoRec info{};
  info.video = media.video;
  info.audio = media.audio;
  info.flags = media.flags;
  info.noDuration = media.noDuration;
  info.stillFrames = media.stillFrames;
  SetFileInfo(fileID, &info);
  // The still flag is not part of FileInfoRec, so it is set on the file record itself, and only
  // when a record is found.
  if (luma::media::FileRecord *file = luma::media::fileRecord(fileID)) file->isStill = media.still;
  return fileID;
}

int32_t ClipTable::addClip(int16_t fileID, int32_t in, int32_t out, const TDB &base, int32_t mediaType) {
  const auto markers = range(in, out);
  const int32_t clipID = AddClip(fileID, markers.data(), &base, mediaType);
  EXPECT_GT(clipID, 0);
  return clipID;
}

// The handle is dereferenced twice to reach the record. An unknown ID throws, so the test fails
// instead of reading through a null handle.
const ClipRecord &record(int32_t clipID) {
  const Handle h = FindClip(clipID);
  if (h == nullptr) throw std::runtime_error("no clip " + std::to_string(clipID));
  return *reinterpret_cast<const ClipRecord *>(*h);
}

int32_t usedClips() {
  int32_t count = 0;
  // GetNextUsedClipID moves id to the next used entry and returns false once it passes the last
  // one.
  for (int32_t id = -1; GetNextUsedClipID(&id, nullptr);) ++count;
  return count;
}

}  // namespace clips_test
