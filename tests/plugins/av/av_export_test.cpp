// The compiler over the FFmpeg libraries, driven through its entry by a
// test host as the compile driver drives it; what it writes is read back
// by the importer over the same libraries.
#include <gtest/gtest.h>

#include <cmath>

#include "av_fixtures.hpp"
#include "compiler_host.hpp"
#include "importer_module.hpp"
#include "lumacore/globals.h"
#include "lumacore/project_settings.h"
#include "lumacore/worker_threads.h"

namespace av_test {
namespace {

using media_test::CompilerModule;
using media_test::CompileSource;
using media_test::Frame;
using media_test::ImporterModule;
using media_test::Zeroed;

// The class id that every compiler of this module reports, and that a settings block must name to
// be written.
constexpr FourCC kClass = LUMA_FOURCC('F', 'F', 'A', 'V');
constexpr int32_t kWidth = 160, kHeight = 120, kFrames = 24, kRate = 48000;

// The sample frames of frame n at 30000 / 1001 frames a second.
int64_t soundStart(int32_t n) { return int64_t{n} * kRate * 1001 / 30000; }

struct ExportCase {
  const char *name;
  FourCC fileType;
  const char *file;
  FourCC audio;
  bool exactCount;  // Matroska keeps milliseconds, MPEG-4 whole AAC frames
};
// MP4 carries AAC sound; the other containers carry uncompressed sound.
const ExportCase kExports[] = {
    {"H264Mp4", LUMA_FOURCC('M', 'P', '4', ' '), "out.mp4", LUMA_FOURCC('m', 'p', '4', 'a'), false},
    {"MjpegAvi", LUMA_FOURCC('A', 'V', 'I', 'V'), "out.avi", LUMA_FOURCC('R', 'A', 'W', ' '), true},
    {"H264Mov", LUMA_FOURCC('M', 'o', 'o', 'V'), "out.mov", LUMA_FOURCC('R', 'A', 'W', ' '), true},
    {"Ffv1Mkv", LUMA_FOURCC('M', 'K', 'V', ' '), "out.mkv", LUMA_FOURCC('R', 'A', 'W', ' '), false},
};

class AvExport : public ::testing::TestWithParam<ExportCase> {
 protected:
  // Memory, globals, worker threads and project settings are set up before any compile runs.
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    InitMP();
    ASSERT_NE(InitProjectSettings(), nullptr);
    dir_ = std::filesystem::temp_directory_path() / ("av_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    for (int32_t n = 0; n < kFrames; ++n) pictures_.push_back(blockPicture(n, kWidth, kHeight));
    // soundStart(24) = 24 * 48000 * 1001 / 30000 = 38438 stereo samples, enough for every frame.
    sound_ = sine(soundStart(kFrames), kRate, 2);
  }
  void TearDown() override {
    TerminateMP();
    psetDisposeProjectSettings(reinterpret_cast<Handle>(SetAGlobal(kSlotProjectSettings, 0)));
    std::filesystem::remove_all(dir_);
  }
  void configure(const ExportCase &c) {
    // Frames of 32 bits at 30000 / 1001, about 29.97 frames a second.
    ProjectSettings &s = media_test::compileSettings(c.fileType, kWidth, kHeight, 32, 30000, 1001);
    s.general.classid = kClass;
    s.general.dovideo = 1;
    s.general.doaudio = 1;
    s.video.quality = -1;  // the default quality
    s.audio.subtype = c.audio;
    s.audio.audrate = kRate;
    s.audio.audstereo = 1;
    s.audio.audsamplesize = 1;
  }
  CompileSource source() {
    CompileSource source;
    source.frame = [this](int32_t n, int32_t &rowBytes) {
      // Each row is 160 * 4 = 640 bytes, with no padding.
      rowBytes = kWidth * 4;
      return static_cast<const void *>(pictures_[static_cast<size_t>(n)].data());
    };
    source.sound = [this](int32_t n) {
      // The sound is interleaved stereo, so frame n starts at int16 index 2 * soundStart(n), and
      // its length is 4 bytes for each sample. For example, frame 1 covers samples 1601 to 3202,
      // which is 1602 * 4 = 6408 bytes.
      const auto *begin = reinterpret_cast<const uint8_t *>(sound_.data() + 2 * soundStart(n));
      return std::vector<uint8_t>(begin, begin + 4 * (soundStart(n + 1) - soundStart(n)));
    };
    return source;
  }

  std::filesystem::path dir_;
  std::vector<std::vector<uint8_t>> pictures_;
  std::vector<int16_t> sound_;
  CompilerModule compiler_{AV_EXPORT_MODULE};
  ImporterModule importer_{AV_IMPORT_MODULE};
};

TEST_P(AvExport, ReadsBackWithItsFramesRateAndDurationAt40Decibels) {
  const ExportCase &c = GetParam();
  configure(c);
  const auto path = dir_ / c.file;
  CompileSource from = source();
  ASSERT_EQ(compiler_.compile(path, 0, kFrames - 1, from), 0);

  const auto opened = importer_.open(path, c.fileType);
  ASSERT_EQ(opened.result, 0);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer_.info(path, c.fileType, opened.privateData, *info), 0);
  EXPECT_EQ(+info->width, kWidth);
  EXPECT_EQ(+info->height, kHeight);
  EXPECT_EQ(+info->vidScale, 30000);
  EXPECT_EQ(+info->vidSamp, 1001);
  // 24 frames of 1001 units each, in units of 1 / 30000 of a second.
  EXPECT_EQ(+info->vidDuration, kFrames * 1001);
  for (int32_t n = 0; n < kFrames; ++n) {
    Frame frame(kWidth, kHeight);
    ASSERT_EQ(importer_.image(opened.privateData, nullptr, frame, n * 1001, 30000, 1001), 0);
    const double db = psnr(pictures_[static_cast<size_t>(n)].data(), reinterpret_cast<const uint8_t *>(frame.pixels.data()),
                           static_cast<size_t>(kWidth) * kHeight);
    EXPECT_GT(db, 40.0) << "frame " << n;
  }
  ASSERT_EQ(+info->hasAudio, 1);
  EXPECT_EQ(+info->audScale, kRate);
  // Without an exact count, the duration may be off by up to 1024 samples.
  if (c.exactCount) EXPECT_EQ(+info->audDuration, soundStart(kFrames));
  else EXPECT_NEAR(+info->audDuration, soundStart(kFrames), 1024);
  importer_.close(opened.privateData);
}

// A compile stopped after ten frames leaves a whole movie of ten frames.
TEST_P(AvExport, AStoppedExportLeavesAFinishedShorterFile) {
  const ExportCase &c = GetParam();
  configure(c);
  const auto path = dir_ / c.file;
  CompileSource from = source();
  // The source stops before frame 10, so the compile returns compStopped after writing frames 0 to
  // 9.
  from.stopBefore = 10;
  ASSERT_EQ(compiler_.compile(path, 0, kFrames - 1, from), compStopped);
  const auto opened = importer_.open(path, c.fileType);
  ASSERT_EQ(opened.result, 0);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer_.info(path, c.fileType, opened.privateData, *info), 0);
  EXPECT_EQ(+info->vidDuration, 10 * 1001);
  Frame frame(kWidth, kHeight);
  EXPECT_EQ(importer_.image(opened.privateData, nullptr, frame, 9 * 1001, 30000, 1001), 0);
  // The last frame written, frame 9, has its block at column 4 + 27 % 136 = 31.
  EXPECT_EQ(findBlock(frame.pixels.data(), kWidth, kHeight), blockColumn(9, kWidth));
  importer_.close(opened.privateData);
}

// Each instance of the test is named after its case, such as Containers/AvExport.X/H264Mp4.
INSTANTIATE_TEST_SUITE_P(Containers, AvExport, ::testing::ValuesIn(kExports),
                         [](const auto &info) { return std::string(info.param.name); });

// Deriving from AvExport reuses its set-up and modules for a test that is not run once per case.
class AvExportRegistration : public AvExport {};

// Four compilers of one class, each with its one picture subtype and its
// sound choices; a settings block of another class is not written.
TEST_F(AvExportRegistration, DescribesItsFourCompilersAndRefusesOtherClasses) {
  // Units 0 to 2 answer compMoreUnits and unit 3 answers 0, so exactly four compilers are
  // described.
  const int32_t expected[] = {compMoreUnits, compMoreUnits, compMoreUnits, 0};
  for (int32_t unit = 0; unit < 4; ++unit) {
    CompilerRec record{};
    record.unitIndex = unit;
    ASSERT_EQ(compiler_.call(compStartup, &record, 0), expected[unit]);
    EXPECT_EQ(record.classID, kClass);
    CompilerSubtypeRec subtype{};
    subtype.fileType = record.fileType;
    subtype.classID = record.classID;
    // The field is preset to the end marker, so a call that leaves it unchanged fails the check
    // that follows.
    subtype.subtype = kEndOfCompilerList;
    ASSERT_EQ(compiler_.call(compGetIndSubtype, &subtype, 0), 0);
    EXPECT_NE(subtype.subtype, kEndOfCompilerList);
    CompilerAudioRec audio{};
    audio.fileType = record.fileType;
    audio.classID = record.classID;
    audio.code = kEndOfCompilerList;
    ASSERT_EQ(compiler_.call(compGetIndAudio, &audio, 0), 0);
    EXPECT_NE(audio.code, kEndOfCompilerList);
  }
  ProjectSettings &s = media_test::compileSettings(LUMA_FOURCC('M', 'P', '4', ' '), kWidth, kHeight, 32, 30, 1);
  s.general.classid = kAnyClassID;
  CompileSource from = source();
  // A block naming kAnyClassID rather than this class is refused with paramErr.
  EXPECT_EQ(compiler_.compile(dir_ / "other.mp4", 0, 3, from), paramErr);
}

}  // namespace
}  // namespace av_test
