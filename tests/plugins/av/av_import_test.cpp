// The importer over the FFmpeg libraries, loaded and called through its
// entry as the host calls it, on small files the libraries make in the
// test: every frame asked out of order equals the same frame of a
// sequential decode byte for byte and shows the right picture; sound
// arrives with its exact sample count.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "av_common/format_list.hpp"
#include "av_common/media_reader.hpp"
#include "av_common/problems.hpp"
#include "av_fixtures.hpp"
#include "common/import_results.hpp"
#include "importer_module.hpp"
#include "lumacore/memory.h"

namespace av_test {
namespace {

using media_test::Frame;
using media_test::ImporterModule;
using media_test::Zeroed;

struct MediaCase {
  const char *name;
  const char *file;
  const char *muxer;
  AVCodecID video, audio;
  int32_t scale, samp;  // the pictures' rate
  bool still;
  bool lossless;        // pictures and sound come back exactly
  bool exactCount;      // the container keeps the sound's sample count
};

constexpr int32_t kWidth = 96, kHeight = 64, kFrames = 36, kRate = 44100;
constexpr int64_t kSamples = 66150;  // 1.5 s: no whole number of any codec's frames

const MediaCase kCases[] = {
    {"H264Mp4WithBFrames", "clip.mp4", "mp4", AV_CODEC_ID_H264, AV_CODEC_ID_NONE, 24000, 1001, false, false, false},
    {"MjpegAviWithPcm", "clip.avi", "avi", AV_CODEC_ID_MJPEG, AV_CODEC_ID_PCM_S16LE, 25, 1, false, false, true},
    {"H264RawWithoutLength", "clip.h264", "h264", AV_CODEC_ID_H264, AV_CODEC_ID_NONE, 25, 1, false, false, false},
    {"Ffv1Mkv", "clip.mkv", "matroska", AV_CODEC_ID_FFV1, AV_CODEC_ID_NONE, 30000, 1001, false, true, false},
    {"Png", "still.png", "image2pipe", AV_CODEC_ID_PNG, AV_CODEC_ID_NONE, 25, 1, true, true, false},
    {"Jpeg", "still.jpg", "image2pipe", AV_CODEC_ID_MJPEG, AV_CODEC_ID_NONE, 25, 1, true, false, false},
    {"Aac", "tone.m4a", "ipod", AV_CODEC_ID_NONE, AV_CODEC_ID_AAC, 25, 1, false, false, false},
    {"Mp3", "tone.mp3", "mp3", AV_CODEC_ID_NONE, AV_CODEC_ID_MP3, 25, 1, false, false, true},
    {"Flac", "tone.flac", "flac", AV_CODEC_ID_NONE, AV_CODEC_ID_FLAC, 25, 1, false, true, true},
};

class AvImport : public ::testing::TestWithParam<MediaCase> {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    dir_ = std::filesystem::temp_directory_path() / ("av_import_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path make(const MediaCase &c) {
    av::MovieSettings settings;
    settings.muxer = c.muxer;
    settings.video = c.video;
    settings.audio = c.audio;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.scale = c.scale;
    settings.samp = c.samp;
    settings.audioRate = kRate;
    settings.channels = 2;
    const auto path = dir_ / c.file;
    EXPECT_EQ(writeMedia(path, settings, c.still ? 1 : kFrames, kSamples), 0) << c.name;
    return path;
  }

  std::filesystem::path dir_;
  ImporterModule module_{AV_IMPORT_MODULE};
};

std::vector<uint32_t> frameAt(const ImporterModule &module, Handle file, int32_t n, int32_t scale, int32_t samp) {
  Frame frame(kWidth, kHeight);
  EXPECT_EQ(module.image(file, nullptr, frame, n * samp, scale, samp), 0) << "frame " << n;
  frame.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
  return frame.pixels;
}

TEST_P(AvImport, OutOfOrderFramesEqualSequentialOnesAndSoundCountsExactly) {
  const MediaCase &c = GetParam();
  const auto path = make(c);
  const auto first = module_.open(path, 0), second = module_.open(path, 0);
  ASSERT_EQ(first.result, 0);
  ASSERT_EQ(second.result, 0);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(module_.info(path, 0, first.privateData, *info), 0);

  ASSERT_EQ(+info->hasVideo, c.video != AV_CODEC_ID_NONE ? 1 : 0);
  if (info->hasVideo != 0) {
    EXPECT_EQ(+info->width, kWidth);
    EXPECT_EQ(+info->height, kHeight);
    EXPECT_EQ(+info->isStill, c.still ? 1 : 0);
    const int32_t scale = c.still ? 30 : +info->vidScale, samp = c.still ? 1 : +info->vidSamp;
    const int32_t frames = c.still ? 1 : kFrames;
    if (!c.still) {
      EXPECT_EQ(scale, c.scale);
      EXPECT_EQ(samp, c.samp);
      EXPECT_EQ(+info->vidDuration, kFrames * c.samp);
    }
    std::vector<std::vector<uint32_t>> sequential;
    for (int32_t n = 0; n < frames; ++n) {
      sequential.push_back(frameAt(module_, first.privateData, n, scale, samp));
      EXPECT_EQ(findBlock(sequential.back().data(), kWidth, kHeight), blockColumn(n, kWidth)) << "frame " << n;
      if (c.lossless) {
        const auto source = blockPicture(n, kWidth, kHeight);
        EXPECT_EQ(std::memcmp(source.data(), sequential.back().data(), source.size()), 0) << "frame " << n;
      }
    }
    std::vector<int32_t> order(static_cast<size_t>(frames));
    for (int32_t n = 0; n < frames; ++n) order[static_cast<size_t>(n)] = n;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (const int32_t n : order)
      EXPECT_EQ(frameAt(module_, second.privateData, n, scale, samp), sequential[static_cast<size_t>(n)])
          << "frame " << n << " out of order";
  }

  ASSERT_EQ(+info->hasAudio, c.audio != AV_CODEC_ID_NONE ? 1 : 0);
  if (info->hasAudio != 0) {
    EXPECT_EQ(+info->audScale, kRate);
    EXPECT_EQ(+info->stereo, 1);
    EXPECT_EQ(+info->sixteenBit, 1);
    const int32_t count = info->audDuration;
    if (c.exactCount) EXPECT_EQ(count, kSamples);
    else EXPECT_NEAR(count, kSamples, 2048);  // whole codec frames, less what the container trims
    std::vector<uint8_t> all(static_cast<size_t>(count) * 4);
    ASSERT_EQ(module_.audio(first.privateData, nullptr, 0, all), 0);
    // The last samples of the count are sound, not the silence after the end.
    const auto *samples = reinterpret_cast<const int16_t *>(all.data());
    const int64_t tail = std::count_if(samples + 2 * (count - 64), samples + 2 * count, [](int16_t s) { return s != 0; });
    EXPECT_GT(tail, 64);
    if (c.lossless) {
      const auto source = sine(kSamples, kRate, 2);
      EXPECT_EQ(std::memcmp(source.data(), all.data(), all.size()), 0);
    }
    // A span read after a seek equals the same span of the whole.
    std::vector<uint8_t> span(4096 * 4);
    const int32_t at = 40000 * 4;
    ASSERT_EQ(module_.audio(second.privateData, nullptr, at, span), 0);
    EXPECT_EQ(std::memcmp(span.data(), all.data() + at, span.size()), 0);
  }
  module_.close(first.privateData);
  module_.close(second.privateData);
}

INSTANTIATE_TEST_SUITE_P(Formats, AvImport, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

class AvImportReader : public AvImport {};

// Forward play decodes each frame once: the decoder keeps its place.
TEST_F(AvImportReader, PlayingForwardCostsOneDecodeAFrame) {
  const auto path = make(kCases[0]);
  std::unique_ptr<av::MediaReader> reader;
  ASSERT_EQ(av::MediaReader::open(path.string(), reader), 0);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  ImportImageRec request{};
  request.area = {kWidth, kHeight, 0, 0};
  request.rowBytes = kWidth * 4;
  request.pixels = pixels.data();
  request.depth = 32;
  importers::PixelTarget target;
  ASSERT_EQ(importers::PixelTarget::from(request, target), 0);
  for (int32_t n = 0; n < kFrames; ++n) ASSERT_EQ(reader->drawFrame(n, target), 0);
  // One picture is decoded ahead of the one shown.
  EXPECT_LE(reader->videoTrack()->decodes(), kFrames + 1);
  // Past the end: black and a message naming the file and the time.
  av::clearLastProblem();
  EXPECT_EQ(reader->drawFrame(kFrames + 5, target), importers::kFrameMissing);
  EXPECT_EQ(pixels[0], 0xFF000000u);
  EXPECT_NE(av::lastProblem().find(path.string() + " at 0:00:01."), std::string::npos) << av::lastProblem();
}

// Rates as files state them, to the steady rate frames are counted in.
TEST(AvSteadyRate, CommonRatesExactlyOthersReducedNoRateRefused) {
  struct Row {
    AVRational rate;
    bool usable;
    int32_t scale, samp;
  };
  for (const Row &row : {Row{{30000, 1001}, true, 30000, 1001}, Row{{2997, 100}, true, 30000, 1001},
                         Row{{2997003, 100000}, true, 30000, 1001}, Row{{25, 1}, true, 25, 1},
                         Row{{50, 2}, true, 25, 1}, Row{{25, 2}, true, 25, 2}, Row{{0, 0}, false, 0, 0},
                         Row{{1, 0}, false, 0, 0}, Row{{-25, 1}, false, 0, 0}, Row{{5000, 1}, false, 0, 0},
                         Row{{1, 2}, false, 0, 0}}) {
    int32_t scale = 0, samp = 0;
    EXPECT_EQ(av::steadyRate(row.rate, scale, samp), row.usable) << row.rate.num << "/" << row.rate.den;
    if (row.usable) {
      EXPECT_EQ(scale, row.scale);
      EXPECT_EQ(samp, row.samp);
    }
  }
}

TEST_F(AvImportReader, AnnouncesTheCommonFormatsWithTheirExtensions) {
  const auto &formats = av::mediaFormats();
  ASSERT_LE(formats.size(), av::kMaxFormats);
  const auto find = [&](FourCC type) {
    return std::find_if(formats.begin(), formats.end(), [&](const av::MediaFormat &f) { return f.fileType == type; });
  };
  const auto mp4 = find(LUMA_FOURCC('M', 'P', '4', ' '));
  ASSERT_NE(mp4, formats.end());
  EXPECT_EQ(mp4->extensions.front(), "mp4");
  ASSERT_NE(find(LUMA_FOURCC('P', 'N', 'G', ' ')), formats.end());
  EXPECT_EQ(find(LUMA_FOURCC('P', 'N', 'G', ' '))->flags, kFormatStill);
  EXPECT_EQ(find(LUMA_FOURCC('F', 'L', 'A', 'C'))->flags, kFormatSoundFile);
  // Every type once, every extension once.
  std::set<FourCC> types;
  std::set<std::string> extensions;
  for (const av::MediaFormat &f : formats) {
    EXPECT_TRUE(types.insert(f.fileType).second) << f.name;
    for (const std::string &e : f.extensions) EXPECT_TRUE(extensions.insert(e).second) << e;
  }
  // Through the entry: the list ends with file type 0.
  ImporterFormatRec record{};
  EXPECT_EQ(module_.call(imGetIndFormat, static_cast<intptr_t>(formats.size()), reinterpret_cast<intptr_t>(&record)), 0);
  EXPECT_EQ(record.fileType, 0u);
}

}  // namespace
}  // namespace av_test
