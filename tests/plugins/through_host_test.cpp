// Our importer plug-ins as the program meets them: found by discovery in a
// plug-ins folder, registered for their file types, and asked by the
// engine's importer host to open and describe files written here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lumacore/file_types.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/plugin_discovery.h"
#include "media_writer.hpp"
#include "tests/engine/plugins/importer_host_support.hpp"

namespace {

namespace fs = std::filesystem;
using importertest::fourCC;
using media_test::Bytes;

class OurImporters : public importertest::ImporterHost {
 protected:
  void SetUp() override {
    ImporterHost::SetUp();
    fs::create_symlink(UNCOMPRESSED_MODULE, root / "plug-ins" / "uncompressed.scx");
    fs::create_symlink(SYNTHETIC_MODULE, root / "plug-ins" / "synthetic.scx");
    AddPlugins();
  }
  // A file written into the temporary folder and registered by its type.
  int16_t file(const std::string &name, const std::vector<uint8_t> &bytes) {
    const fs::path path = media.write(name, bytes);
    return AddFile(path.c_str(), 0, 0, ExtensionToType(path.c_str()));
  }
  media_test::TempFolder media;
};

TEST_F(OurImporters, AreFoundAndRegisterTheirFileTypes) {
  for (const FourCC key : {fourCC("UNCM"), fourCC("COLR"), fourCC("BARS")}) EXPECT_TRUE(ImporterExists(key)) << key;
  struct Row {
    const char *path;
    FourCC type;
    int32_t flags;
  };
  for (const Row &row : {Row{"/media/Take 1.WAV", fourCC("WAVE"), kTypeFlagAudio},
                         Row{"/media/frame.bmp", fourCC("BMP "), kTypeFlagStill},
                         Row{"/media/clip.avi", fourCC("AVIV"), kTypeFlagMovie}}) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ExtensionToType(row.path), row.type);
    EXPECT_EQ(GetDrawType(row.type), fourCC("UNCM"));
    EXPECT_EQ(GetTypeFlags(row.type), row.flags);
  }
}

TEST_F(OurImporters, DescribeFilesWrittenByOtherPrograms) {
  // Half a second of 16-bit stereo sound at 48 kHz.
  const int16_t sound = file("tone.wav", media_test::waveFile(media_test::waveFormat(1, 2, 48000, 16),
                                                              std::vector<uint8_t>(24000 * 4, 0)));
  ASSERT_NE(sound, 0);
  FileInfoRec info{};
  ASSERT_EQ(GetInfo(sound, &info, 0), 0);
  EXPECT_EQ(info.flags, kMediaHasAudio);
  EXPECT_EQ(info.audflags, 0x0300);
  EXPECT_EQ(info.audio.scale, 48000);
  EXPECT_EQ(info.audio.value / info.audio.samp, 24000);

  // Three 4 x 3 frames at 29.97 fps with 16-bit stereo sound after each.
  media_test::AviSpec spec;
  for (uint32_t i = 0; i < 3; ++i)
    spec.frames.push_back(media_test::dibRows(media_test::pattern(4, 3, i, true), 24, false));
  spec.audioFormat = media_test::waveFormat(1, 2, 48000, 16);
  spec.audio.assign(3, Bytes(1601 * 4, 0));
  const int16_t movie = file("clip.avi", media_test::aviFile(spec));
  ASSERT_NE(movie, 0);
  info = {};
  ASSERT_EQ(GetInfo(movie, &info, 0), 0);
  EXPECT_EQ(info.flags, kMediaHasVideo | kMediaHasAudio);
  EXPECT_EQ(info.frame[2], 4);
  EXPECT_EQ(info.frame[3], 3);
  EXPECT_EQ(info.video.scale, 30000);
  EXPECT_EQ(info.video.samp, 1001);
  EXPECT_EQ(info.video.value, 3 * 1001);
  EXPECT_EQ(info.depth, 24);
  EXPECT_EQ(FileOpen(movie), 0);
  EXPECT_EQ(FileClose(movie), 0);

  // A still lasts 13981 seconds in its own time base.
  const Bytes rows = media_test::dibRows(media_test::pattern(2, 2, 7, true), 24, false);
  const int16_t still =
      file("still.bmp", media_test::bmpFile(media_test::bitmapInfoHeader(2, 2, 24, 0, 0), {}, rows));
  ASSERT_NE(still, 0);
  info = {};
  ASSERT_EQ(GetInfo(still, &info, 0), 0);
  EXPECT_EQ(info.flags, kMediaHasVideo);
  ASSERT_NE(info.video.scale, 0);
  EXPECT_EQ(info.video.value / info.video.scale, 13981);
}

TEST_F(OurImporters, ADamagedFileIsRefusedThroughTheHost) {
  const int16_t damaged = file("cut.avi", Bytes{'R', 'I', 'F', 'F', 200, 0, 0, 0, 'A', 'V', 'I', ' '});
  ASSERT_NE(damaged, 0);
  FileInfoRec info{};
  EXPECT_NE(GetInfo(damaged, &info, 0), 0);
  EXPECT_EQ(info.flags, 0);
}

TEST_F(OurImporters, ASyntheticMatteTakesTheProjectsSizeAndKeepsItsSettings) {
  const int16_t matte = AddFile("Color Matte", 0, 0, fourCC("COLR"));
  ASSERT_NE(matte, 0);
  FileInfoRec info{};
  ASSERT_EQ(GetInfo(matte, &info, 0), 0);
  EXPECT_EQ(info.flags, kMediaHasVideo);
  EXPECT_EQ(info.frame[2], 640);
  EXPECT_EQ(info.frame[3], 480);
  // The setup left its settings with the file, inline.
  int32_t size = 0;
  const void *prefs = LockImporterPrefs(FindFile(matte), &size);
  EXPECT_NE(prefs, nullptr);
  EXPECT_EQ(size, 16);
  UnlockImporterPrefs(FindFile(matte));
}

}  // namespace
