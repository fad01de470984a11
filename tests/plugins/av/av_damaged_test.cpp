// Damaged files through the importer's entry: cut at several points, a
// spoilt header, random bytes under a movie's name. Each is refused with a
// message naming it, or plays as far as it is whole, with black and a
// message for what is missing; none crashes or hangs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "av_fixtures.hpp"
#include "common/import_results.hpp"
#include "importer_module.hpp"
#include "lumacore/memory.h"

namespace av_test {
namespace {

using media_test::Frame;
using media_test::ImporterModule;
using media_test::Zeroed;

// Every generated movie is 96 x 64 pixels with 48 frames.
constexpr int32_t kWidth = 96, kHeight = 64, kFrames = 48;

// A file that cannot be opened gives an empty vector.
std::vector<char> bytesOf(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void writeBytes(const std::filesystem::path &path, const std::vector<char> &bytes) {
  // The stream opens the file anew and truncates it, so each write replaces the whole file.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class AvDamaged : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    // The process id in the name keeps runs that happen at the same time from sharing a directory.
    dir_ = std::filesystem::temp_directory_path() / ("av_damaged_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path make(const char *name, const char *muxer, AVCodecID video, AVCodecID audio) {
    av::MovieSettings settings;
    settings.muxer = muxer;
    settings.video = video;
    settings.audio = audio;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.scale = 25;
    settings.audioRate = 22050;
    const auto path = dir_ / name;
    // 22050 * 48 / 25 = 42336 sound samples, which lasts as long as 48 frames at 25 a second.
    EXPECT_EQ(writeMedia(path, settings, kFrames, 22050 * kFrames / 25), 0);
    return path;
  }

  // Opens and plays every frame and the sound: the frames that came out
  // (the rest black with a message); -1 when the file was refused. The
  // plug-in's messages are read from standard error.
  int32_t play(const std::filesystem::path &path, std::vector<std::vector<uint32_t>> *frames = nullptr) {
    ::testing::internal::CaptureStderr();
    const int32_t whole = playAll(path, frames);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    if (whole < 0) {
      // A refused file must be reported as "media: <path>: " followed by the reason.
      EXPECT_NE(messages.find("media: " + path.string() + ": "), std::string::npos) << messages;
    }
    if (missing_ > 0) {
      // Each missing frame must be reported as "media: <path> at " followed by where it happened.
      EXPECT_NE(messages.find("media: " + path.string() + " at "), std::string::npos) << messages;
    }
    return whole;
  }

  int32_t playAll(const std::filesystem::path &path, std::vector<std::vector<uint32_t>> *frames) {
    missing_ = 0;
    const auto opened = module_.open(path, 0);
    // Any non-zero result from open counts as a refusal.
    if (opened.result != 0) return -1;
    Zeroed<ImporterFileInfo> info;
    EXPECT_EQ(module_.info(path, 0, opened.privateData, *info), 0);
    int32_t whole = 0;
    if (info->hasVideo != 0) {
      // The frame count is the duration over the frame length, with the length raised to at least
      // 1 so it never divides by zero, and capped at 4 * 48 = 192 frames so a damaged header
      // cannot make the loop run long. The unary plus hands std::max a plain value.
      const int32_t count = std::min(info->vidDuration / std::max(+info->vidSamp, 1), 4 * kFrames);
      for (int32_t n = 0; n < count; ++n) {
        Frame frame(kWidth, kHeight);
        // Frame n starts at time n * vidSamp, in units of 1 / vidScale of a second.
        const int32_t result = module_.image(opened.privateData, nullptr, frame, n * info->vidSamp,
                                             info->vidScale, info->vidSamp);
        if (result == 0) {
          ++whole;
          if (frames != nullptr) frames->push_back({frame.pixels.begin(), frame.pixels.begin() + kWidth * kHeight});
        } else {
          // A frame that cannot be produced must say so with kFrameMissing, not with some other
          // error.
          EXPECT_EQ(result, importers::kFrameMissing) << "frame " << n;
          ++missing_;
        }
      }
    }
    if (info->hasAudio != 0) {
      // The sound buffer holds at most 1 << 20 samples, at 4 bytes for stereo and 2 for mono.
      std::vector<uint8_t> sound(static_cast<size_t>(std::min<int32_t>(+info->audDuration, 1 << 20)) * (info->stereo ? 4 : 2));
      EXPECT_EQ(module_.audio(opened.privateData, nullptr, 0, sound), 0);
    }
    module_.close(opened.privateData);
    return whole;
  }

  std::filesystem::path dir_;
  int32_t missing_ = 0;
  ImporterModule module_{AV_IMPORT_MODULE};
};

TEST_F(AvDamaged, CutFilesPlayAsFarAsTheyAreWhole) {
  for (const auto &[name, muxer, video, audio] :
       {std::tuple{"cut.mp4", "mp4", AV_CODEC_ID_H264, AV_CODEC_ID_AAC},
        std::tuple{"cut.avi", "avi", AV_CODEC_ID_MJPEG, AV_CODEC_ID_PCM_S16LE},
        std::tuple{"cut.mkv", "matroska", AV_CODEC_ID_FFV1, AV_CODEC_ID_NONE}}) {
    const auto path = make(name, muxer, video, audio);
    std::vector<std::vector<uint32_t>> original;
    // The uncut file must play all 48 frames, and those frames are kept to compare with what the
    // cut files play.
    ASSERT_EQ(play(path, &original), kFrames) << name;
    const std::vector<char> bytes = bytesOf(path);
    for (const double fraction : {0.05, 0.3, 0.6, 0.95}) {
      // The cut's name is the percentage it keeps followed by the original's name, such as
      // "30cut.mp4".
      const auto cut = dir_ / (std::to_string(int(fraction * 100)) + name);
      writeBytes(cut, {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(bytes.size() * fraction)});
      std::vector<std::vector<uint32_t>> frames;
      const int32_t whole = play(cut, &frames);
      SCOPED_TRACE(cut.string());
      // What plays of a cut movie is its beginning.
      if (whole > 0) {
        // Only the first frame is compared, since how far a cut file plays depends on the
        // container.
        EXPECT_EQ(frames.front(), original.front());
      }
    }
  }
}

TEST_F(AvDamaged, SpoiltHeadersAndRandomBytesAreRefusedOrPlayed) {
  const auto path = make("spoilt.mp4", "mp4", AV_CODEC_ID_H264, AV_CODEC_ID_NONE);
  std::vector<char> bytes = bytesOf(path);
  // The fixed seed makes every run spoil the same bytes.
  std::mt19937 random(11);
  for (size_t i = 0; i < 64 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
  writeBytes(path, bytes);
  // Either a refusal or playback passes, as long as play's checks on the messages hold.
  play(path);
  // Spoilt in the middle: the movie's index and pictures.
  const auto middle = make("middle.avi", "avi", AV_CODEC_ID_MJPEG, AV_CODEC_ID_NONE);
  bytes = bytesOf(middle);
  // The 4096 bytes starting one third into the file are overwritten.
  for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 4096 && i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(random());
  writeBytes(middle, bytes);
  // Some frames must still play even though the middle of the file is spoilt.
  EXPECT_GT(play(middle), 0);
  std::vector<char> noise(200000);
  for (char &b : noise) b = static_cast<char>(random());
  writeBytes(dir_ / "noise.mp4", noise);
  EXPECT_EQ(play(dir_ / "noise.mp4"), -1);
  writeBytes(dir_ / "empty.mov", {});
  EXPECT_EQ(play(dir_ / "empty.mov"), -1);
  // This file was never written, so opening it has to fail.
  EXPECT_EQ(play(dir_ / "missing.mkv"), -1);
}

}  // namespace
}  // namespace av_test
