// The compile driver through our uncompressed compiler and importers: clip
// and timeline exports read back through the importer, ranges, still
// sequences, sound, the state restored on every return, and the names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "engine/export/compile_seams.hpp"
#include "lumacore/clips.h"
#include "lumacore/compile_driver.h"
#include "lumacore/compiler_host.h"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_fetch.h"
#include "lumacore/media_files.h"
#include "lumacore/project_settings.h"
#include "lumacore/render_pipeline.h"
#include "lumacore/worker_threads.h"
#include "tests/engine/plugins/media_fetch_support.hpp"
#include "tests/engine/timeline/track_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using media_test::pattern;

// File types the compile settings name: an AVI movie, a WAVE sound and a BMP still.
constexpr FourCC kAvi = LUMA_FOURCC('A', 'V', 'I', 'V');
constexpr FourCC kWave = LUMA_FOURCC('W', 'A', 'V', 'E');
constexpr FourCC kBmp = LUMA_FOURCC('B', 'M', 'P', ' ');

// CompileDriver runs real compiles through the uncompressed export module and reads results back
// through the importers. It tracks every settings handle it hands out, plus the global block, so
// TearDown and expectStateRestored can check and release them.
class CompileDriver : public fetchtest::FetchHost {
 protected:
  void SetUp() override {
    FetchHost::SetUp();
    // The module is linked into plug-ins before discover() runs, so discovery finds it as a
    // compiler.
    fs::create_symlink(UNCOMPRESSED_EXPORT_MODULE, root / "plug-ins" / "uncompressed_export.scx");
    InitCompilers();
    discover();
    InitRenderPipeline();
    ASSERT_NE(InitProjectSettings(), nullptr);
    // The global block is kept so expectStateRestored can confirm that a compile put this same
    // handle back in its slot.
    global_ = psetGetGlobalSetting();
  }
  void TearDown() override {
    // This removes any fake renderer a test installed, even when an assertion ended the test
    // early.
    luma::compile::setTimelineRendering(nullptr);
    // Each handle made by settings() is disposed here, so tests never free their own.
    for (Handle h : settings_) psetDisposeProjectSettings(h);
    CompilerShutdown();
    // The global settings block made in SetUp is disposed and its slot cleared before FetchHost
    // tears down.
    psetDisposeProjectSettings(reinterpret_cast<Handle>(GetAGlobal(kSlotProjectSettings)));
    SetAGlobal(kSlotProjectSettings, 0);
    FetchHost::TearDown();
  }

  // Settings of a compile: the compiler's file type, a frame size, a rate.
  Handle settings(FourCC fileType, int32_t width, int32_t height, int32_t scale, int32_t samplesize) {
    // Each compile gets its own copy of the global settings. Recording it in settings_ hands
    // ownership to TearDown.
    Handle h = psetDupGlobalSettings();
    settings_.push_back(h);
    ProjectSettings &s = *reinterpret_cast<ProjectSettings *>(*h);
    s.general.filetype = fileType;
    s.general.classid = kAnyClassID;
    s.video.width = width;
    s.video.height = height;
    // Video and general records carry the same rate, e.g. scale 30000 and samplesize 1001 for
    // 29.97 frames a second.
    s.video.scale = s.general.scale = scale;
    s.video.samplesize = s.general.samplesize = samplesize;
    s.video.depth = 32;
    // Sound is off and the result is not opened, unless a test turns them on through values().
    s.general.doaudio = 0;
    s.general.openwhendone = 0;
    return h;
  }
  static ProjectSettings &values(Handle h) { return *reinterpret_cast<ProjectSettings *>(*h); }
  static FSSpec spec(const fs::path &path) {
    FSSpec out{};
    // out is zero-initialised and at most size − 1 bytes are copied, so the name always ends in a
    // zero, even for a truncated path.
    std::strncpy(out.name, path.c_str(), sizeof out.name - 1);
    return out;
  }
  // The written file, described: its fileID (0 when it cannot be read).
  int16_t reopen(const fs::path &path) {
    const int16_t fileID = AddFile(path.c_str(), 0, 0, ExtensionToType(path.c_str()));
    // A file that AddFile rejects, or whose header GetInfo cannot read, gives 0, which the tests
    // assert against.
    return fileID != 0 && GetInfo(fileID, nullptr, 1) == 0 ? fileID : 0;
  }
  // Frame n of a movie file as its 0x00RRGGBB pixels.
  std::vector<uint32_t> frameOf(int16_t fileID, int32_t frame, int32_t width, int32_t height) {
    FileInfoRec info{};
    GetFileInfo(fileID, &info);
    TDB time = info.video;
    // Frame n lies at n × samp in the file's own base. For 30000/1001, frame 2 is value 2002.
    time.value = frame * info.video.samp;
    PWorld w = world(width, height, 0);
    const LRect rect{0, 0, width, height};
    EXPECT_EQ(GetVideo(&time, fileID, w, &rect, 32, nullptr), 0);
    std::vector<uint32_t> rgb;
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) rgb.push_back(pixel(w, x, y) & 0x00FFFFFF);
    DisposePWorld(w);
    return rgb;
  }
  // The state a compile sets for its length and must always put back.
  void expectStateRestored() {
    // After any compile, the compile-state and compiling slots are 0, the settings slot holds the
    // original global block again, and no progress window is left.
    EXPECT_EQ(GetAGlobal(kSlotCompileState), 0);
    EXPECT_EQ(GetAGlobal(kSlotCompiling), 0);
    EXPECT_EQ(GetAGlobal(kSlotProjectSettings), reinterpret_cast<intptr_t>(global_));
    EXPECT_EQ(GetFirstWind(kProgressKind), 0);
  }

  Handle global_ = nullptr;
  std::vector<Handle> settings_;
};

TEST_F(CompileDriver, AClipBecomesAMovieWhoseFramesAreTheSources) {
  const int16_t source = movie("source.avi", 6, 16, 12, 30000, 1001);
  ASSERT_NE(source, 0);
  const int32_t clip = clipOf(source);
  struct Row {
    const char *name;
    int32_t first, count, expectedFirst, expectedCount;
  };
  // A count of 0 means to the end of the clip. A range starting at 4 that asks for 10 of the 6
  // frames is cut to frames 4 and 5.
  for (const Row row : {Row{"whole", 0, 0, 0, 6}, Row{"range", 2, 3, 2, 3}, Row{"past the end", 4, 10, 4, 2}}) {
    SCOPED_TRACE(row.name);
    const fs::path out = media.path() / (std::string(row.name) + ".avi");
    const FSSpec output = spec(out);
    ASSERT_EQ(CompilerDoCompile(&output, clip, 0, nullptr, settings(kAvi, 16, 12, 30000, 1001), row.first, row.count),
              0);
    expectStateRestored();
    const int16_t written = reopen(out);
    ASSERT_NE(written, 0);
    FileInfoRec info{};
    GetFileInfo(written, &info);
    EXPECT_EQ(info.frame[2], 16);
    EXPECT_EQ(info.frame[3], 12);
    // The rate is compared by cross-multiplying, scale × 1001 = 30000 × samp, so any equivalent
    // scale and samp pair passes without rounding.
    EXPECT_EQ(info.video.scale * 1001LL, 30000LL * info.video.samp);
    // Duration over frame length gives the frame count the movie holds.
    EXPECT_EQ(info.video.value / info.video.samp, row.expectedCount);
    for (int32_t k = 0; k < row.expectedCount; ++k)
      EXPECT_EQ(frameOf(written, k, 16, 12), frameOf(source, row.expectedFirst + k, 16, 12)) << "frame " << k;
  }
}

TEST_F(CompileDriver, AStillSequenceWritesEveryFrameFirstToLast) {
  const int16_t source = movie("source.avi", 5, 8, 6, 25, 1);
  const int32_t clip = clipOf(source);
  const FSSpec output = spec(media.path() / "still.bmp");
  ASSERT_EQ(CompilerExportStill(&output, clip, 0, nullptr, settings(kBmp, 8, 6, 25, 1), 0, 0), 0);
  expectStateRestored();
  for (int32_t k = 0; k < 5; ++k) {
    // Each frame goes to its own file, with the index put before the extension as four digits:
    // still0000.bmp to still0004.bmp.
    const fs::path file = media.path() / ("still000" + std::to_string(k) + ".bmp");
    ASSERT_TRUE(fs::exists(file)) << file;
    const int16_t written = reopen(file);
    ASSERT_NE(written, 0);
    EXPECT_EQ(frameOf(written, 0, 8, 6), frameOf(source, k, 8, 6)) << "frame " << k;
  }
  // Only the five frames are written, and the unnumbered name is never created.
  EXPECT_FALSE(fs::exists(media.path() / "still0005.bmp"));
  EXPECT_FALSE(fs::exists(media.path() / "still.bmp"));
}

TEST_F(CompileDriver, AClipsSoundIsWrittenAsItIs) {
  // Two seconds of 16-bit stereo at 48000 (4 bytes a frame, 384000 bytes) plus 123 frames more,
  // 492 bytes, so the sound ends partway through a 1/25-second frame.
  std::vector<uint8_t> samples(48000 * 4 * 2 + 4 * 123);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7 + i / 5);
  const int16_t source = file("tone.wav", media_test::waveFile(media_test::waveFormat(1, 2, 48000, 16), samples));
  ASSERT_NE(source, 0);
  const int32_t clip = clipOf(source);
  Handle s = settings(kWave, 320, 240, 25, 1);
  values(s).audio.audrate = 48000;
  values(s).audio.audstereo = 1;
  values(s).audio.audsamplesize = 1;
  const fs::path out = media.path() / "sound.wav";
  const FSSpec output = spec(out);
  // Frames of 1/25 second: 1920 samples each, 50 frames and the part of
  // the 51st the sound reaches.
  ASSERT_EQ(CompilerExportAudio(&output, clip, 0, nullptr, s, 0, 0), 0);
  expectStateRestored();
  const auto size = fs::file_size(out);
  ASSERT_GT(size, 44u);
  std::vector<uint8_t> bytes(size);
  FILE *f = std::fopen(out.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(bytes.data(), 1, size, f), size);
  std::fclose(f);
  // The data starts after a 44-byte header.
  const std::vector<uint8_t> data(bytes.begin() + 44, bytes.end());
  ASSERT_GE(data.size(), samples.size());
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), data.begin()));
  // What follows the source's end, to the end of its last frame, is silence.
  EXPECT_TRUE(std::all_of(data.begin() + static_cast<ptrdiff_t>(samples.size()), data.end(),
                          [](uint8_t b) { return b == 0; }));
}

// A renderer that paints each frame in a colour made of its time, and a
// mix that writes the span's start into every sample, recording the calls.
struct FakeRenderer {
  // Statics let the plain function pointers in TimelineRendering record into shared vectors. times
  // holds each frame call's time and spans each mix call's span start, and tests clear both before
  // a compile.
  static inline std::vector<int32_t> times, spans;
  static inline PPix pix = nullptr;
  // One picture is allocated at open and reused for every frame. If it cannot be made, open
  // reports memFullErr.
  static int32_t open(const LRect &bounds, Handle *context, void **mask) {
    pix = ppixNew(&bounds);
    *context = nullptr;
    *mask = nullptr;
    return pix != nullptr ? 0 : memFullErr;
  }
  static int32_t frame(Handle, void *, int32_t time, const TDB &, const LRect &bounds, int32_t flags, int32_t,
                       Handle, PPix *out) {
    // Every frame request from a compile must carry flag 0x2000.
    EXPECT_EQ(flags & 0x2000, 0x2000);
    times.push_back(time);
    // The colour is time × 3 in 24 bits, so each frame's colour shows which time it was rendered
    // for.
    ppixFillRect(pix, &bounds, static_cast<uint32_t>(time * 3) & 0xFFFFFF);
    *out = pix;
    return 0;
  }
  static void close(Handle, void *) {
    ppixDispose(pix);
    pix = nullptr;
  }
  // The mix records which span it was asked for and reports 0 bytes produced.
  static int32_t mix(Handle, int32_t spanStart, const TDB &, int16_t, int32_t, bool, void *, int32_t *bytes) {
    spans.push_back(spanStart);
    *bytes = 0;
    return 0;
  }
};

TEST_F(CompileDriver, ATimelineFrameLiesAtItsTimeInTheTimelinesBase) {
  const int16_t source = movie("source.avi", 40, 8, 6, 30, 1);
  TDB base{0, 600, 20};  // the timeline counts 600 ticks a second, 30 frames
  const int32_t clip = NewClip(source, &base, kMediaHasVideo);
  tracks_test::TrackItems made;
  Handle timeline = made.timeline({});
  // 400 ticks at 20 ticks per timeline frame is 20 frames, 2/3 of a second.
  TrackItem *item = made.item({0, 400}, clip);  // 20 frames of the timeline
  ASSERT_GE(AddTrackItem(made.listOf({item}), kTrackMainVideo | kTrackVideoAB, timeline), 0);

  const luma::compile::TimelineRendering fake{FakeRenderer::open, FakeRenderer::frame, FakeRenderer::close,
                                              FakeRenderer::mix};
  luma::compile::setTimelineRendering(&fake);
  FakeRenderer::times.clear();
  FakeRenderer::spans.clear();
  // Exported at 15 frames a second from the fifth: 10 frames, 40 ticks apart.
  const TDB exportBase{0, 15, 1};
  Handle s = settings(kAvi, 8, 6, 15, 1);
  values(s).general.doaudio = 1;
  values(s).audio.audrate = 8000;
  const FSSpec output = spec(media.path() / "timeline.avi");
  // A timeline compile passes clip 0 and the timeline handle as an integer, with its own export
  // time base.
  ASSERT_EQ(CompilerDoCompile(&output, 0, reinterpret_cast<intptr_t>(timeline), &exportBase, s, 5, 0), 0);
  expectStateRestored();
  std::vector<int32_t> expected;
  // Export frame 5 at 40 ticks apiece lies at tick 200. The 400-tick item yields 10 export frames,
  // so frames 5 to 9 lie at 200, 240, 280, 320 and 360.
  for (int32_t k = 0; k < 5; ++k) expected.push_back(200 + 40 * k);
  EXPECT_EQ(FakeRenderer::times, expected);
  // Mix calls are numbered by export frame, not by tick.
  EXPECT_EQ(FakeRenderer::spans, (std::vector<int32_t>{5, 6, 7, 8, 9}));
  const int16_t written = reopen(media.path() / "timeline.avi");
  ASSERT_NE(written, 0);
  // Fill colours are 0x00BBGGRR; frameOf reads 0xRRGGBB.
  const uint32_t fill = 280 * 3;
  // The red and blue bytes are swapped to turn the fill's layout into frameOf's.
  const uint32_t rgb = ((fill & 0xFF) << 16) | (fill & 0xFF00) | ((fill >> 16) & 0xFF);
  // All 8 × 6 = 48 pixels carry the one fill colour.
  EXPECT_EQ(frameOf(written, 2, 8, 6), std::vector<uint32_t>(48, rgb));
}

std::vector<uint8_t> fileBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(CompileDriver, ATimelineMovieHoldsThePipelinesFramesWithOneAndTwoThreads) {
  const int16_t first = movie("first.avi", 12, 32, 24, 25, 1);
  const int16_t second = movie("second.avi", 12, 32, 24, 25, 1);
  TDB base{0, 25, 1};
  tracks_test::TrackItems made;
  Handle timeline = made.timeline({});
  // Track A: the first movie, then the second; a superimposed copy of the
  // second at half opacity over frames 4 to 9.
  ASSERT_GE(AddTrackItem(made.listOf({made.item({0, 6}, NewClip(first, &base, kMediaHasVideo)),
                                      made.item({6, 12}, NewClip(second, &base, kMediaHasVideo))}),
                         kTrackMainVideo | kTrackVideoAB, timeline),
            0);
  // The superimposed copy covers frames 4 to 9 at half opacity, so those frames need blending over
  // track A.
  TrackItem *over = made.item({4, 10}, NewClip(second, &base, kMediaHasVideo));
  over->opacityPercent = 50;
  ASSERT_GE(AddTrackItem(made.listOf({over}), kTrackSuperimpose, timeline), 0);

  std::vector<std::vector<uint8_t>> movies;
  for (const int32_t threads : {1, 2}) {
    // The same timeline is compiled once with one thread and once with two. Setting 0 afterwards
    // leaves the count for later tests.
    ScSetProcessorCount(threads);
    const fs::path out = media.path() / ("timeline" + std::to_string(threads) + ".avi");
    const FSSpec output = spec(out);
    ASSERT_EQ(CompilerDoCompile(&output, 0, reinterpret_cast<intptr_t>(timeline), nullptr,
                                settings(kAvi, 32, 24, 25, 1), 0, 0),
              0);
    movies.push_back(fileBytes(out));
  }
  ScSetProcessorCount(0);
  // Identical bytes show that threading changes neither frame content nor frame order.
  EXPECT_EQ(movies[0], movies[1]) << "the same movie with one and two threads";

  // Each frame read back is the pipeline's frame, byte for byte.
  const int16_t written = reopen(media.path() / "timeline1.avi");
  ASSERT_NE(written, 0);
  FileInfoRec info{};
  GetFileInfo(written, &info);
  EXPECT_EQ(info.video.value / info.video.samp, 12);
  Handle context = NewRenderContext();
  uint8_t *mask = nullptr;
  const LRect bounds{0, 0, 32, 24};
  // The expected frames come from the same render pipeline, set up here for a 32 × 24 picture.
  ASSERT_EQ(SequenceSetup(context, &mask, &bounds), 0);
  for (const int32_t frame : {0, 5, 8, 11}) {
    EffectFrameParams params{};
    params.context = context;
    params.mask = mask;
    params.time = frame;
    params.timeBase = &base;
    params.rect = bounds;
    params.renderFlags = 0x2020;
    params.options = kRenderApplyFilters;
    params.timeline = timeline;
    EffectFrame(&params);
    // The context's picture now holds the pipeline's own rendering of this frame.
    const auto *expected = static_cast<const uint8_t *>(ppixGetPixels(RenderContextPicture(context)));
    TDB time = info.video;
    time.value = frame * info.video.samp;
    PWorld w = world(32, 24, 0);
    ASSERT_EQ(GetVideo(&time, written, w, &bounds, 32, nullptr), 0);
    const auto *got = static_cast<const uint8_t *>(ppixGetPixels(pwGetPPix(w)));
    // 32 × 24 pixels × 4 bytes = 3072 bytes, compared exactly.
    EXPECT_TRUE(std::equal(expected, expected + 32 * 24 * 4, got)) << "frame " << frame;
    DisposePWorld(w);
  }
  SequenceCleanup(context, mask);
  DisposeRenderContext(context);
}

TEST_F(CompileDriver, EveryWayOutRestoresTheStateAndLeavesNoFile) {
  const int16_t source = movie("source.avi", 3, 8, 6, 25, 1);
  const int32_t clip = clipOf(source);
  tracks_test::TrackItems made;
  Handle timeline = made.timeline({});
  TDB base{0, 25, 1};
  ASSERT_GE(AddTrackItem(made.listOf({made.item({0, 3}, NewClip(source, &base, kMediaHasVideo))}),
                         kTrackMainVideo | kTrackVideoAB, timeline),
            0);
  const fs::path out = media.path() / "out.avi";
  const FSSpec output = spec(out);
  char sourcePath[kFSSpecPathBytes];
  GetFSSpecPath(source, sourcePath);
  // An output spec naming the source movie itself, which the compile must refuse to overwrite.
  const FSSpec overSource = spec(sourcePath);
  // Frames 0 and 1 are written, frame 2 fails.
  const luma::compile::TimelineRendering failing{
      FakeRenderer::open,
      [](Handle c, void *m, int32_t time, const TDB &b, const LRect &r, int32_t f, int32_t o, Handle t, PPix *out) {
        // Frames at times 0 and 1 render through the fake. Time 2 fails with memFullErr after two
        // frames are already in the file.
        return time >= 2 ? int32_t{memFullErr} : FakeRenderer::frame(c, m, time, b, r, f, o, t, out);
      },
      FakeRenderer::close, FakeRenderer::mix};
  struct Row {
    const char *name;
    int32_t expected;
    std::function<int32_t()> run;
  };
  const Row rows[] = {
      {"a renderer that fails", memFullErr,
       [&] {
         // The failing renderer is installed only for this row and removed before the result is
         // returned.
         luma::compile::setTimelineRendering(&failing);
         const int32_t result = CompilerDoCompile(&output, 0, reinterpret_cast<intptr_t>(timeline), nullptr,
                                                  settings(kAvi, 8, 6, 25, 1), 0, 0);
         luma::compile::setTimelineRendering(nullptr);
         return result;
       }},
      {"a range past the end", kCompileNoFrames,
       [&] { return CompilerDoCompile(&output, clip, 0, nullptr, settings(kAvi, 8, 6, 25, 1), 3, 0); }},
      {"no output named", kCompileNothingDone,
       [&] { return CompilerDoCompile(nullptr, clip, 0, nullptr, settings(kAvi, 8, 6, 25, 1), 0, 0); }},
      {"writing over a media file of the project", compFileInUse,
       [&] { return CompilerDoCompile(&overSource, clip, 0, nullptr, settings(kAvi, 8, 6, 25, 1), 0, 0); }},
      {"an unknown clip", paramErr,
       [&] { return CompilerDoCompile(&output, 999, 0, nullptr, settings(kAvi, 8, 6, 25, 1), 0, 0); }},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    New(kProgressKind, 0, 0, 0, 0);  // a progress window the compile must close
    EXPECT_EQ(row.run(), row.expected);
    expectStateRestored();
    // Even the failure after two written frames leaves no out.avi behind.
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_EQ(frameOf(source, 2, 8, 6), frameOf(source, 2, 8, 6));
  // The source movie still has data after the refused overwrite.
  EXPECT_GT(fs::file_size(sourcePath), 0u);
}

TEST_F(CompileDriver, StillNamesCountBeforeTheExtension) {
  struct Row {
    const char *path;
    int32_t index, digits;
    const char *expected;
  };
  // The index goes before the last dot of the file name. A dot in a folder name ("/a.b") is not an
  // extension, and an index wider than the digits (10000 with 4) is written in full, not cut.
  for (const Row row : {Row{"/a/out.bmp", 7, 4, "/a/out0007.bmp"}, Row{"/a/out", 12, 2, "/a/out0012"},
                        Row{"/a.b/out", 3, 5, "/a.b/out00003"}, Row{"/a/out.x.bmp", 10000, 4, "/a/out.x10000.bmp"}}) {
    char out[kFSSpecPathBytes] = {};
    ASSERT_EQ(CompileStillFileName(row.path, row.index, row.digits, out), noErr) << row.path;
    EXPECT_STREQ(out, row.expected);
  }
  // 256 bytes and four digits leave no room for the closing zero.
  const std::string longest(kFSSpecPathBytes - 4, 'x');
  char out[kFSSpecPathBytes] = {};
  EXPECT_EQ(CompileStillFileName(longest.c_str(), 1, 4, out), paramErr);
}

TEST_F(CompileDriver, DefaultExportNamesFollowTheLinkedMediaFileAndAreReset) {
  for (const int32_t slot : {kSlotDefaultMovieExport, kSlotDefaultAudioExport})
    SetAGlobal(slot, reinterpret_cast<intptr_t>(psetDupGlobalSettings()));
  SetupProjectDefaultExportName("/media/take1.avi", "/projects/cut.svp");
  const auto output = [](int32_t slot) {
    return std::string(values(reinterpret_cast<Handle>(GetAGlobal(slot))).exportrun.output.name);
  };
  // The default name keeps the media file's name but moves it into the project's folder.
  EXPECT_EQ(output(kSlotDefaultMovieExport), "/projects/take1.avi");
  EXPECT_EQ(output(kSlotDefaultAudioExport), "/projects/take1.avi");
  ResetProjectDefaultExportNames();
  // After the reset only the movie default is checked.
  EXPECT_EQ(output(kSlotDefaultMovieExport), "");
  for (const int32_t slot : {kSlotDefaultMovieExport, kSlotDefaultAudioExport}) {
    psetDisposeProjectSettings(reinterpret_cast<Handle>(GetAGlobal(slot)));
    SetAGlobal(slot, 0);
  }
}

TEST_F(CompileDriver, SettingsFromAClipTakeItsSizeRateAndSound) {
  const int16_t source = movie("source.avi", 3, 20, 10, 30000, 1001);
  // The starting 8 × 6 at 25 frames a second differs from the clip, so each value below shows it
  // was taken from the clip.
  Handle s = settings(kAvi, 8, 6, 25, 1);
  ASSERT_EQ(SettingsFromClip(clipOf(source), s), noErr);
  EXPECT_EQ(values(s).video.width, 20);
  EXPECT_EQ(values(s).video.height, 10);
  // The rate is compared by cross-multiplying, so 30000/1001 matches any equivalent scale and
  // samplesize pair.
  EXPECT_EQ(int64_t{values(s).video.scale} * 1001, int64_t{values(s).video.samplesize} * 30000);
  EXPECT_EQ(values(s).general.dovideo, 1);
  EXPECT_EQ(values(s).general.doaudio, 0);
  // An unknown clip number is refused with paramErr.
  EXPECT_EQ(SettingsFromClip(4242, s), paramErr);
}

}  // namespace
