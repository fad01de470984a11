// A clip table over a real media file table: files registered from small
// files in a temporary folder with the media information a test gives, and
// every clip and file let go at the end (so that the leak checker sees what
// the table itself leaks).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/timeline/clip_table.hpp"
#include "lumacore/clips.h"
#include "lumacore/media_files.h"

namespace clips_test {

using luma::clips::fileHandle;
using luma::clips::markerList;

// What a registered file reports.
struct Media {
  TDB video{300, 30, 1};  // 300 frames at 30 per second
  TDB audio{480000, 48000, 1};
  int16_t flags = kMediaHasVideo | kMediaHasAudio;
  bool still = false;
  uint8_t noDuration = 0;
  int32_t stillFrames = 0;
};

inline constexpr TDB k30{0, 30, 1};
inline constexpr TDB kNtsc{0, 2997, 100};
inline constexpr TDB k25{0, 25, 1};

// Twelve markers: in, out, the rest unset.
std::array<int32_t, kClipMarkerSlots> range(int32_t in, int32_t out);

// The record of a live clip (a test failure when there is none), and the
// number of clips in the table.
const ClipRecord &record(int32_t clipID);
int32_t usedClips();

class ClipTable : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers a new file of that name with the media information.
  int16_t addFile(const std::string &name, const Media &media = {});
  // A clip of the file from in to out in the base.
  int32_t addClip(int16_t fileID, int32_t in, int32_t out, const TDB &base = k30, int32_t mediaType = kClipVideo);

  std::filesystem::path folder;
};

}  // namespace clips_test
