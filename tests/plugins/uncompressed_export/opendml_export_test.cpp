// A movie past 2 GiB written by the compiler: 1080p frames at 32 bits
// with sound, in three 'RIFF' segments. The frames the test reads have
// pictures; the others are black with no alpha, all zero bytes, which the
// writer leaves as holes, so the file is sparse and quick to make.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "compiler_host.hpp"
#include "importer_module.hpp"
#include "lumacore/globals.h"
#include "lumacore/project_settings.h"
#include "media_writer.hpp"

namespace media_test {
namespace {

// The file type that both the compiler and the importer are given.
constexpr FourCC kAvi = LUMA_FOURCC('A', 'V', 'I', 'V');
// At 1920 x 1080 x 4 bytes, one frame is 8,294,400 bytes, so 270 frames come to 2,239,488,000
// bytes, which is past 2 GiB (2,147,483,648) before sound and headers are added.
constexpr int32_t kWidth = 1920, kHeight = 1080, kFrames = 270;
constexpr size_t kSoundBytes = 1920 * 4;  // 48 kHz stereo 16-bit at 25 frames a second

// Each frame's sound is distinct. Byte i is frame + 3i + 1, truncated to 8 bits, so for frame 269
// and i = 0 it is 270 mod 256 = 14. Sound read back for the wrong frame would therefore not match.
std::vector<uint8_t> soundOf(int32_t frame) {
  std::vector<uint8_t> sound(kSoundBytes);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(frame + i * 3 + 1);
  return sound;
}

TEST(UncompressedCompilerOpenDml, AMoviePastTwoGiBReadsBackThroughTheImporter) {
  InitMemoryMgr();
  SetupGlobals();
  compileSettings(kAvi, kWidth, kHeight, 32, 25, 1).audio.audrate = 48000;

  CompilerModule compiler{UNCOMPRESSED_EXPORT_MODULE};
  ImporterModule importer{UNCOMPRESSED_MODULE};
  TempFolder folder;
  const std::vector<uint8_t> black(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  std::map<int32_t, Picture> pictures;
  std::map<int32_t, std::vector<uint8_t>> rows;
  // 129 frames are 1,069,977,600 bytes, just under 1 GiB, and 130 frames are over it. So 128 and
  // 129 sit near the first GiB of frame data, and 0, 200 and the last frame spread the other
  // checks across the whole file.
  for (const int32_t n : {0, 1, 128, 129, 200, kFrames - 1}) {
    pictures[n] = pattern(kWidth, kHeight, static_cast<uint32_t>(n), false);
    std::vector<uint8_t> &bytes = rows[n];
    bytes.resize(black.size());
    // Rows are stored bottom first: picture row y goes to row kHeight - 1 - y. The importer has to
    // flip them back for the pixel checks below to match.
    for (int32_t y = 0; y < kHeight; ++y)
      std::memcpy(&bytes[static_cast<size_t>(kHeight - 1 - y) * kWidth * 4], &pictures[n].pixels[size_t(y) * kWidth],
                  size_t(kWidth) * 4);
  }
  CompileSource source;
  // Any frame without an entry in rows gets the one shared all-zero buffer, so frame 150 is black.
  source.frame = [&](int32_t n, int32_t &rowBytes) {
    rowBytes = kWidth * 4;
    const auto found = rows.find(n);
    return static_cast<const void *>(found != rows.end() ? found->second.data() : black.data());
  };
  source.sound = soundOf;
  const auto path = folder.path() / "long.avi";
  // Frames 0 to kFrames - 1 inclusive, so all 270 are compiled.
  ASSERT_EQ(compiler.compile(path, 0, kFrames - 1, source), 0);

  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_GT(status.st_size, int64_t{2} << 30);
  // st_blocks counts 512-byte units. The six patterned frames are about 50 MB and the sound about
  // 2 MB, well under the 200 MiB bound.
  EXPECT_LT(status.st_blocks * 512, int64_t{200} << 20) << "black frames are holes";
  // The segments: 'AVI ', then 'AVIX' ones of at most 1 GiB.
  std::ifstream in(path, std::ios::binary);
  int32_t segments = 0;
  // Each top-level chunk header is 'RIFF', a 32-bit size and a form type. The next chunk starts 8
  // + size bytes later, plus one pad byte when the size is odd.
  for (uint64_t at = 0; at + 12 <= static_cast<uint64_t>(status.st_size); ++segments) {
    char header[12];
    in.seekg(static_cast<std::streamoff>(at));
    in.read(header, sizeof header);
    uint32_t size;
    std::memcpy(&size, header + 4, 4);
    ASSERT_EQ(std::string(header, 4), "RIFF");
    EXPECT_EQ(std::string(header + 8, 4), segments == 0 ? "AVI " : "AVIX");
    EXPECT_LE(size, 1u << 30);
    at += 8 + size + (size & 1);
  }
  // Just over 2.2 GB in segments of at most 1 GiB needs exactly three.
  EXPECT_EQ(segments, 3);

  const auto opened = importer.open(path, kAvi);
  ASSERT_EQ(opened.result, 0);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info(path, kAvi, opened.privateData, *info), 0);
  EXPECT_EQ(+info->vidDuration, kFrames);
  // 1920 sample frames per video frame, times 270, is 518,400.
  EXPECT_EQ(+info->audDuration, kFrames * 1920);
  for (const auto &[n, picture] : pictures) {
    Frame frame(kWidth, kHeight);
    ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, n, 25, 1), 0);
    // The four corners and an interior point catch both a flipped and a shifted picture.
    for (const auto &[x, y] :
         {std::pair{0, 0}, {kWidth - 1, 0}, {977, 531}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
      ASSERT_EQ(frame.at(x, y), picture.at(x, y)) << "frame " << n << " at " << x << "," << y;
  }
  Frame between(kWidth, kHeight);
  ASSERT_EQ(importer.image(opened.privateData, nullptr, between, 150, 25, 1), 0);
  // A zero pixel means both black colour and zero alpha survived the round trip.
  EXPECT_EQ(between.at(5, 5), 0u);
  std::vector<uint8_t> last(kSoundBytes);
  // The byte offset of the last frame's sound is 269 x 7680 = 2,065,920.
  ASSERT_EQ(importer.audio(opened.privateData, nullptr, static_cast<int32_t>((kFrames - 1) * kSoundBytes), last), 0);
  EXPECT_EQ(last, soundOf(kFrames - 1));
  importer.close(opened.privateData);
  psetDisposeProjectSettings(reinterpret_cast<Handle>(SetAGlobal(kSlotProjectSettings, 0)));
}

}  // namespace
}  // namespace media_test
