// The bars recorder found by discovery and driven through the engine's
// record-module host as a capture window drives it; the movie it writes
// is read back through our uncompressed importer and compared with its
// source, frame by frame and sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "capture_bars/bars_source.hpp"
#include "importer_module.hpp"
#include "lumacore/files.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/record_module_host.h"
#include "tests/engine/plugins/plugin_host_support.hpp"

namespace {

using media_test::Frame;
using media_test::ImporterModule;
using media_test::Zeroed;
using plugintest::fourCC;

// The file type the recorder is looked up under and its movies are read back as.
constexpr FourCC kAvi = LUMA_FOURCC('A', 'V', 'I', 'V');
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Each test gets a fresh host with the record modules initialized and the bars module installed
// and discovered. TearDown shuts recording down before the base host is torn down.
class BarsRecorder : public plugintest::PluginHost {
 protected:
  void SetUp() override {
    PluginHost::SetUp();
    InitRecordModules();
    install(CAPTURE_BARS_MODULE, "capture_bars.scx");
    AddPlugins();
  }
  void TearDown() override {
    recordShutdown();
    PluginHost::TearDown();
  }

  // A recording target in the temporary folder.
  RecordTarget target(const std::string &name, int32_t depth, int32_t audioForm, int32_t maxFrames = 0) {
    // The target keeps only a pointer to the path text, so the string is held in paths_ rather
    // than in a temporary.
    paths_.push_back((root / name).string());
    // Thirty frames a second (30 / 1), the given depth and audio form, the tone's rate, and a
    // frame limit where 0 is the default.
    return RecordTarget{paths_.back().c_str(), 30, 1, depth, audioForm, capture::kToneRate, maxFrames};
  }
  // recmodPrepRecord takes the target as an intptr_t holding its address.
  static intptr_t value(const RecordTarget &t) { return reinterpret_cast<intptr_t>(&t); }

  // Frame n as the source draws it.
  static std::vector<uint32_t> source(int64_t n, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Drawn at the same 30 / 1 rate the targets use, so the pictures read back can be compared
    // exactly.
    capture::drawFrame(n, capture::FrameRate{30, 1}, width, height, pixels);
    return pixels;
  }

  ImporterModule importer{UNCOMPRESSED_MODULE};

 private:
  std::vector<std::string> paths_;
};

// Pixel (x, y) from the top left of a picture stored bottom line first.
uint32_t at(const std::vector<uint32_t> &pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
  // With a height of 120, y 0 is stored row 119, and y 119 is row 0.
  return pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

TEST_F(BarsRecorder, IsFoundAsTheRecorderOfMoviesForAnyClass) {
  RecordModuleRec module{};
  // An arbitrary class code, "ABCD", still finds the module.
  ASSERT_TRUE(FindRecordModule(kAvi, fourCC("ABCD"), &module));
  EXPECT_EQ(std::string(module.name), "Bars Recorder");
  RecordFormatRec format{};
  ASSERT_TRUE(GetIndexedCaptureFormat(0, &format));
  EXPECT_FALSE(GetIndexedCaptureFormat(1, nullptr));
  EXPECT_EQ(format.formatCode, fourCC("RAW "));
  EXPECT_EQ(std::string(format.name), "Uncompressed");
  // It records 16-bit sound at 48 kHz only.
  int32_t flags = kCaptureAudio16BitStereo, rate = 44100;
  // 44100 is raised to 48000 and the call returns 0. Mono is refused with 1.
  EXPECT_EQ(recmodRectifyAudio(kAvi, fourCC("????"), fourCC("RAW "), &flags, &rate), 0);
  EXPECT_EQ(flags, kCaptureAudio16BitStereo);
  EXPECT_EQ(rate, 48000);
  flags = kCaptureAudio16BitMono;
  EXPECT_EQ(recmodRectifyAudio(kAvi, fourCC("????"), fourCC("RAW "), &flags, &rate), 1);
}

TEST_F(BarsRecorder, RecordsMovingBarsWithTimecodeAndToneIntoAMovieOurImporterReads) {
  constexpr int32_t width = 160, height = 120;
  LRect bounds{0, 0, width, height};
  // The bounds passed in come back with the recorder's size kept at 160 by 120.
  const Handle instance = recmodOpen(kAvi, kAnyRecordClassID, 0, &bounds, 0, 0, nullptr);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(bounds.right, width);
  const RecordTarget movie = target("bars.avi", 24, kCaptureAudio16BitStereo);
  ASSERT_EQ(recmodPrepRecord(instance, value(movie)), 0);
  ASSERT_EQ(recmodStartRecord(instance, 0), 0);
  // Ten serviced frames plus the one stepped after the stop make the 11 frames checked below.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(recmodServiceRecord(instance), 0);
  ASSERT_EQ(recmodStopRecord(instance), 0);
  ASSERT_EQ(recmodServiceRecord(instance), 0);  // stopped: nothing recorded
  ASSERT_EQ(recmodStepRecord(instance), 0);     // one frame by hand
  ASSERT_EQ(recmodCloseRecord(instance), 0);
  LRect still{0, 0, 1, 1};
  int32_t frames = 0;
  // The still request reports the recording's frame count and widens the rectangle to the picture
  // width.
  ASSERT_EQ(recmodStillRecord(instance, &still, &frames, nullptr, nullptr), 0);
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(still.right, width);
  ASSERT_EQ(recmodClose(instance), 0);

  const auto opened = importer.open(movie.path, kAvi);
  ASSERT_EQ(opened.result, 0);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info(movie.path, kAvi, opened.privateData, *info), 0);
  EXPECT_EQ(+info->width, width);
  EXPECT_EQ(+info->height, height);
  EXPECT_EQ(+info->depth, 24);
  EXPECT_EQ(+info->vidScale, 30);
  EXPECT_EQ(+info->vidSamp, 1);
  EXPECT_EQ(+info->vidDuration, 11);
  EXPECT_EQ(+info->audScale, 48000);
  // The sound runs exactly to the first sample of frame 11, with no partial frame after it.
  EXPECT_EQ(+info->audDuration, capture::firstSampleOf(11, {30, 1}));
  EXPECT_EQ(+info->stereo, 1);
  EXPECT_EQ(+info->sixteenBit, 1);

  std::vector<std::vector<uint32_t>> read;
  for (int32_t n = 0; n < 11; ++n) {
    Frame frame(width, height);
    // With scale 30 and samp 1, the time value n is frame n itself.
    ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, n, 30, 1), 0);
    frame.pixels.resize(static_cast<size_t>(width) * height);
    ASSERT_EQ(frame.pixels, source(n, width, height)) << "frame " << n;
    read.push_back(frame.pixels);
  }
  // The bars move: column 21 leaves the first bar for the second after one
  // frame (a step of 2 pixels in a picture 160 wide).
  EXPECT_EQ(at(read[0], width, height, 21, 0), 0xFFBFBFBF);
  EXPECT_EQ(at(read[1], width, height, 21, 0), 0xFFBFBF00);
  // The timecode band below them holds white figures that change with the
  // frame ("00:00:00:09", "00:00:00:10").
  const auto band = [&](int32_t n) {
    // The bottom quarter of the picture: rows 90 to 119 of 120, which is 30 rows of 160 pixels, or
    // 4800 pixels.
    std::vector<uint32_t> pixels;
    for (int32_t y = height - height / 4; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixels.push_back(at(read[static_cast<size_t>(n)], width, height, x, y));
    return pixels;
  };
  const auto nine = band(9);
  EXPECT_GT(std::count(nine.begin(), nine.end(), kWhite), 100);
  EXPECT_NE(nine, band(10));
  // The figures come from the same timecode text the source renders.
  EXPECT_EQ(capture::timecodeOf(10, {30, 1}), "00:00:00:10");

  const int64_t samples = capture::firstSampleOf(11, {30, 1});
  std::vector<uint8_t> sound(static_cast<size_t>(samples) * 4);
  ASSERT_EQ(importer.audio(opened.privateData, nullptr, 0, sound), 0);
  std::vector<int16_t> tone(static_cast<size_t>(samples) * 2);
  // Stereo tone from sample 0, two 16-bit channels, so 4 bytes a sample frame, as read above.
  capture::toneSamples(0, samples, 2, tone);
  EXPECT_EQ(std::memcmp(sound.data(), tone.data(), sound.size()), 0);
  importer.close(opened.privateData);
}

TEST_F(BarsRecorder, StopsAtTheCaptureLimitAndFinishesTheMovieWhenClosed) {
  const Handle instance = recmodOpen(kAvi, kAnyRecordClassID, 0, nullptr, 0, 0, nullptr);
  ASSERT_NE(instance, nullptr);
  // A limit of 3 frames with 32-bit pictures and mono sound.
  const RecordTarget movie = target("limited.avi", 32, kCaptureAudio16BitMono, 3);
  ASSERT_EQ(recmodPrepRecord(instance, value(movie)), 0);
  ASSERT_EQ(recmodStartRecord(instance, 0), 0);
  // Five services are asked for, but the limit keeps the movie at three frames.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(recmodServiceRecord(instance), 0);
  // Closing the last user finishes the recording left open.
  ASSERT_EQ(recmodClose(instance), 0);

  const auto opened = importer.open(movie.path, kAvi);
  ASSERT_EQ(opened.result, 0);
  Zeroed<ImporterFileInfo> info;
  ASSERT_EQ(importer.info(movie.path, kAvi, opened.privateData, *info), 0);
  EXPECT_EQ(+info->vidDuration, 3);
  EXPECT_EQ(+info->depth, 32);
  EXPECT_EQ(+info->width, 320);  // no bounds: the recorder's own size
  EXPECT_EQ(+info->stereo, 0);
  // Frame 2 is the last of the three that were kept.
  Frame last(320, 240);
  ASSERT_EQ(importer.image(opened.privateData, nullptr, last, 2, 30, 1), 0);
  last.pixels.resize(320 * 240);
  EXPECT_EQ(last.pixels, source(2, 320, 240));
  importer.close(opened.privateData);
}

TEST_F(BarsRecorder, RefusesRequestsOutOfOrderAndTargetsItCannotWrite) {
  const Handle instance = recmodOpen(kAvi, kAnyRecordClassID, 0, nullptr, 0, 0, nullptr);
  ASSERT_NE(instance, nullptr);
  // Start and step before any prepare both return 2.
  EXPECT_EQ(recmodStartRecord(instance, 0), 2);
  EXPECT_EQ(recmodStepRecord(instance), 2);
  RecordTarget bad = target("bad.avi", 16, 0);
  // 16-bit pictures, 8-bit sound, a 44100 rate and a null target are each refused with paramErr. A
  // missing folder gives openErr.
  EXPECT_EQ(recmodPrepRecord(instance, value(bad)), paramErr);
  bad = target("bad.avi", 24, kCaptureAudio8BitStereo);
  EXPECT_EQ(recmodPrepRecord(instance, value(bad)), paramErr);
  bad = target("bad.avi", 24, kCaptureAudio16BitStereo);
  bad.audioRate = 44100;
  EXPECT_EQ(recmodPrepRecord(instance, value(bad)), paramErr);
  EXPECT_EQ(recmodPrepRecord(instance, 0), paramErr);
  const RecordTarget nowhere = target("missing/folder/bars.avi", 24, 0);
  EXPECT_EQ(recmodPrepRecord(instance, value(nowhere)), openErr);
  const RecordTarget good = target("good.avi", 24, 0);
  ASSERT_EQ(recmodPrepRecord(instance, value(good)), 0);
  EXPECT_EQ(recmodPrepRecord(instance, value(good)), 2);  // one recording at a time
  // Closing the prepared but unstarted recording, then the instance, both succeed.
  EXPECT_EQ(recmodCloseRecord(instance), 0);
  EXPECT_EQ(recmodClose(instance), 0);
}

}  // namespace
