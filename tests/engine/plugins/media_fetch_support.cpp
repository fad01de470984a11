/*
 * Builds the media fetch fixture on top of the importer host. SetUp links the uncompressed and
 * synthetic modules into the plug-ins folder, then starts frame memory, the frame queue, pixel
 * worlds and the audio tables. It also sends media's debug lines into gDebug. TearDown stops these
 * in the reverse order before the host's own teardown. The helpers write media into the temporary
 * folder, register and describe it, build AVI movies of pattern frames, make whole-file clips, and
 * read pixels back from bottom-up rows so tests can compare them with opaquePattern.
 */
#include "media_fetch_support.hpp"

#include <filesystem>

#include "engine/audio/audio_tables.hpp"
#include "engine/media/media_seams.hpp"
#include "lumacore/clips.h"
#include "lumacore/file_types.h"
#include "lumacore/frame_cache.h"
#include "lumacore/importer_host.h"

namespace fetchtest {
namespace {

namespace fs = std::filesystem;

// 64 MiB, passed to InitFMem for the frame cache.
constexpr uint32_t kFrameMemory = 64 * 1024 * 1024;

// Shared by all tests in the process; SetUp and each takeDebug empty it.
std::vector<std::string> gDebug;
void keepDebugLine(const char *text) { gDebug.emplace_back(text); }

}  // namespace

void FetchHost::SetUp() {
  ImporterHost::SetUp();
  fs::create_symlink(UNCOMPRESSED_MODULE, root / "plug-ins" / "uncompressed.scx");
  fs::create_symlink(SYNTHETIC_MODULE, root / "plug-ins" / "synthetic.scx");
  ASSERT_EQ(InitFMem(kFrameMemory), 0);
  InitFrameQueue();
  ASSERT_EQ(pwInit(), 0);
  ASSERT_TRUE(luma::audio::buildAudioTables());
  // Only the debug line is replaced; the other media seams keep their current values.
  luma::media::MediaSeams seams = luma::media::mediaSeams();
  seams.debugLine = keepDebugLine;
  luma::media::setMediaSeams(seams);
  gDebug.clear();
}

void FetchHost::TearDown() {
  luma::audio::freeAudioTables();
  pwShutdown();
  KillFrameQueue();
  KillFMem();
  ImporterHost::TearDown();
}

int16_t FetchHost::file(const std::string &name, const std::vector<uint8_t> &bytes) {
  const fs::path path = media.write(name, bytes);
  // Returns 0 both when AddFile refuses the file and when GetInfo cannot describe it.
  const int16_t fileID = AddFile(path.c_str(), 0, 0, ExtensionToType(path.c_str()));
  if (fileID == 0 || GetInfo(fileID, nullptr, 1) != 0) return 0;
  return fileID;
}

int16_t FetchHost::movie(const std::string &name, int32_t frames, int32_t width, int32_t height, uint32_t rate,
                         uint32_t scale) {
  media_test::AviSpec spec;
  spec.width = width;
  spec.height = height;
  spec.rate = rate;
  spec.scale = scale;
  for (int32_t i = 0; i < frames; ++i) {
    // Frame i is pattern(width, height, i), so a test can tell which frame was drawn.
    spec.frames.push_back(media_test::dibRows(media_test::pattern(width, height, static_cast<uint32_t>(i), true), 24,
                                              false));
  }
  return file(name, media_test::aviFile(spec));
}

int32_t FetchHost::clipOf(int16_t fileID) {
  FileInfoRec info{};
  GetFileInfo(fileID, &info);
  // Video files get the video time base and others the audio one, so a sound-only file still gets
  // a clip.
  const TDB base = (info.flags & kMediaHasVideo) != 0 ? info.video : info.audio;
  return NewClip(fileID, &base, info.flags);
}

PWorld FetchHost::world(int32_t width, int32_t height, uint32_t fill) {
  PWorld id = 0;
  const LRect bounds{0, 0, width, height};
  EXPECT_EQ(NewPWorld(&id, &bounds), 0);
  auto *pixels = static_cast<uint32_t *>(ppixGetPixels(pwGetPPix(id)));
  // Fills width x height words from the start of the buffer.
  std::fill(pixels, pixels + static_cast<size_t>(width) * height, fill);
  return id;
}

uint32_t FetchHost::pixel(PWorld world, int32_t x, int32_t y) {
  const PPix pix = pwGetPPix(world);
  LRect bounds{};
  ppixGetBounds(pix, &bounds);
  // Rows are read bottom-up, so y counts from the top: with height 6, y = 0 is stored row 5.
  const auto *line = static_cast<const uint8_t *>(ppixGetPixels(pix)) +
                     static_cast<ptrdiff_t>(ppixGetRowbytes(pix)) * (bounds.bottom - bounds.top - 1 - y);
  return reinterpret_cast<const uint32_t *>(line)[x];
}

bool FetchHost::allPixels(PWorld world, const LRect &rect, uint32_t value) {
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      // Stops at the first pixel that differs; an empty rectangle gives true.
      if (pixel(world, x, y) != value) return false;
    }
  }
  return true;
}

bool FetchHost::shows(PWorld world, const media_test::Picture &picture, int32_t x, int32_t y) {
  for (int32_t py = 0; py < picture.height; ++py) {
    for (int32_t px = 0; px < picture.width; ++px) {
      if (pixel(world, x + px, y + py) != opaquePattern(picture, px, py)) return false;
    }
  }
  return true;
}

std::vector<std::string> FetchHost::takeDebug(const std::string &prefix) {
  std::vector<std::string> lines;
  for (const std::string &line : gDebug) {
    if (line.starts_with(prefix)) lines.push_back(line);
  }
  // Clears every kept line, including those that did not match the prefix.
  gDebug.clear();
  return lines;
}

uint32_t opaquePattern(const media_test::Picture &picture, int32_t x, int32_t y) {
  // Alpha is forced to 0xFF because the 24-bit source has none.
  return picture.at(x, y) | 0xFF000000u;
}

}  // namespace fetchtest
