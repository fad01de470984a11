// The importer over the FFmpeg libraries as the program meets it: found by
// discovery beside the uncompressed importer, its formats asked of it and
// registered, and files the libraries made described by the engine's
// importer host.
#include <gtest/gtest.h>

#include <filesystem>

#include "av_fixtures.hpp"
#include "lumacore/file_types.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/plugin_discovery.h"
#include "tests/engine/plugins/importer_host_support.hpp"

namespace {

namespace fs = std::filesystem;
using importertest::fourCC;

class AvThroughHost : public importertest::ImporterHost {
 protected:
  void SetUp() override {
    ImporterHost::SetUp();
    fs::create_symlink(UNCOMPRESSED_MODULE, root / "plug-ins" / "uncompressed.scx");
    fs::create_symlink(AV_IMPORT_MODULE, root / "plug-ins" / "av_import.scx");
    AddPlugins();
  }
  int16_t movie(const char *name, const char *muxer, AVCodecID video, AVCodecID audio) {
    av::MovieSettings settings;
    settings.muxer = muxer;
    settings.video = video;
    settings.audio = audio;
    settings.width = 64;
    settings.height = 48;
    settings.scale = 30000;
    settings.samp = 1001;
    settings.audioRate = 48000;
    const fs::path path = root / name;
    EXPECT_EQ(av_test::writeMedia(path, settings, 12, 48000 * 12 * 1001 / 30000), 0);
    return AddFile(path.c_str(), 0, 0, ExtensionToType(path.c_str()));
  }
};

TEST_F(AvThroughHost, RegistersTheFormatsTheLibrariesRead) {
  EXPECT_TRUE(ImporterExists(fourCC("FFMP")));
  struct Row {
    const char *path;
    FourCC type;
    int32_t flags;
  };
  for (const Row &row : {Row{"/m/clip.MP4", fourCC("MP4 "), kTypeFlagMovie},
                         Row{"/m/clip.mkv", fourCC("MKV "), kTypeFlagMovie},
                         Row{"/m/still.png", fourCC("PNG "), kTypeFlagStill},
                         Row{"/m/song.flac", fourCC("FLAC"), kTypeFlagAudio}}) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(ExtensionToType(row.path), row.type);
    EXPECT_EQ(GetDrawType(row.type), fourCC("FFMP"));
    EXPECT_EQ(GetTypeFlags(row.type) & row.flags, row.flags);
  }
}

TEST_F(AvThroughHost, DescribesMoviesTheLibrariesMade) {
  const int16_t mp4 = movie("clip.mp4", "mp4", AV_CODEC_ID_H264, AV_CODEC_ID_AAC);
  ASSERT_NE(mp4, 0);
  FileInfoRec info{};
  ASSERT_EQ(GetInfo(mp4, &info, 0), 0);
  EXPECT_EQ(info.flags, kMediaHasVideo | kMediaHasAudio);
  EXPECT_EQ(info.frame[2], 64);
  EXPECT_EQ(info.frame[3], 48);
  EXPECT_EQ(info.video.scale, 30000);
  EXPECT_EQ(info.video.samp, 1001);
  EXPECT_EQ(info.video.value, 12 * 1001);
  EXPECT_EQ(info.audio.scale, 48000);

  // Motion JPEG in AVI: a type the uncompressed importer shares, which
  // either reads it or hands it over.
  const int16_t avi = movie("clip.avi", "avi", AV_CODEC_ID_MJPEG, AV_CODEC_ID_PCM_S16LE);
  ASSERT_NE(avi, 0);
  info = {};
  ASSERT_EQ(GetInfo(avi, &info, 0), 0);
  EXPECT_EQ(info.flags, kMediaHasVideo | kMediaHasAudio);
  EXPECT_EQ(info.video.value / info.video.samp, 12);
}

}  // namespace
