// The frame cache beside the media file table: a file that changes or
// closes loses its frames, and files marked temporary lose theirs on demand.
#include "frame_cache_test_support.hpp"
#include "media_test_support.hpp"

namespace {

using namespace mediatest;

// Gives the frame cache 1 MiB of frame memory before starting it; TearDown stops the cache first
// and disposes the pictures only after that.
class FrameCacheFilesTest : public MediaTableTest {
 protected:
  void SetUp() override {
    MediaTableTest::SetUp();
    ASSERT_EQ(InitFMem(1 << 20), 0);
    InitFrameQueue();
  }
  void TearDown() override {
    KillFrameQueue();
    KillFMem();
    for (PPix pix : pictures_) ppixDispose(pix);
    MediaTableTest::TearDown();
  }

  // A video frame and a second of audio at half speed, keyed by the file.
  void cacheFramesOf(int16_t fileID) {
    const LRect rect{0, 0, 8, 8};
    pictures_.push_back(ppixNew(&rect));
    ASSERT_TRUE(AddFrame(fileID, 1, &rect, 32, pictures_.back()));
    const uint8_t samples[16] = {};
    // The audio key holds the file id in its low 16 bits and the speed value 50 above them.
    ASSERT_TRUE(AddAudioSec(fileID | (50 << 16), 0, 0x0200, 3600, samples, sizeof samples));
  }
  static bool hasFrames(int16_t fileID) {
    const LRect rect{0, 0, 8, 8};
    // True if either entry is still found, so false means both are gone.
    return FindFrame(fileID, 1, &rect, 32) != 0 || FindAudioSec(fileID | (50 << 16), 0, 0x0200, 3600) != 0;
  }

 private:
  std::vector<PPix> pictures_;
};

TEST_F(FrameCacheFilesTest, RefreshingClosingOrMovingAFileDropsItsFrames) {
  const int16_t refreshed = add(makeFile("refreshed.avi"));
  const int16_t closed = add(makeFile("closed.avi"));
  const int16_t moved = add(makeFile("moved.avi"));
  const int16_t kept = add(makeFile("kept.avi"));
  for (const int16_t id : {refreshed, closed, moved, kept}) cacheFramesOf(id);

  // Refreshing, the last cancel and a change of spec each drop that file's frames; kept is
  // untouched.
  EXPECT_EQ(RefreshFile(refreshed, 0), 0);
  FileSubscribe(closed);
  FileCancel(closed);
  const FSSpec elsewhere = specOf(makeFile("elsewhere.avi"));
  ChangeFSSpec(moved, &elsewhere, 0);

  EXPECT_FALSE(hasFrames(refreshed));
  EXPECT_FALSE(hasFrames(closed));
  EXPECT_FALSE(hasFrames(moved));
  EXPECT_TRUE(hasFrames(kept));
}

TEST_F(FrameCacheFilesTest, UnCacheFramesTakesTheFramesOfFilesMarkedTemporary) {
  const int16_t temporary = add(makeFile("preview.wav"));
  const int16_t kept = add(makeFile("kept.wav"));
  cacheFramesOf(temporary);
  cacheFramesOf(kept);
  EXPECT_FALSE(GetFileFramesTemporary(temporary));
  SetFileFramesTemporary(temporary, 1);
  EXPECT_TRUE(GetFileFramesTemporary(temporary));
  // Drops only the frames of files marked temporary.
  UnCacheFrames();
  EXPECT_FALSE(hasFrames(temporary));
  EXPECT_TRUE(hasFrames(kept));
}

TEST_F(FrameCacheFilesTest, WithoutTheCacheTheFileTableNoLongerAsksForPurges) {
  // While the cache runs, it has set the file table's purge seam.
  EXPECT_NE(luma::media::mediaSeams().purgeFileFrames, nullptr);
  KillFrameQueue();
  // Stopping the cache clears the purge seam and both list globals.
  EXPECT_EQ(luma::media::mediaSeams().purgeFileFrames, nullptr);
  EXPECT_EQ(GetAGlobal(kSlotFrameCacheList), 0);
  EXPECT_EQ(GetAGlobal(kSlotFrameCacheLRU), 0);
  EXPECT_EQ(PurgeFSpace(), GetFHeapSize()) << "the list's ends are freed too";
}

}  // namespace
