// Our compiler of uncompressed media, driven through its entry by a test
// host that serves frames and sound through the callbacks, as the compile
// driver does; what it writes is read back through our importer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "compiler_host.hpp"
#include "importer_module.hpp"
#include "lumacore/globals.h"
#include "lumacore/project_settings.h"
#include "lumacore/worker_threads.h"
#include "media_writer.hpp"

namespace media_test {
namespace {

// Types the compiler's units report and the importer is opened with; kRaw is both the picture
// subtype and the sound code.
constexpr FourCC kAvi = LUMA_FOURCC('A', 'V', 'I', 'V'), kWave = LUMA_FOURCC('W', 'A', 'V', 'E');
constexpr FourCC kBmp = LUMA_FOURCC('B', 'M', 'P', ' '), kRaw = LUMA_FOURCC('R', 'A', 'W', ' ');

// Frames as the engine renders them: 32-bit, bottom-up, rowBytes apart.
struct HostFrame {
  // Rows are width * 4 + padBytes apart and prefilled with 0xCD. Picture row y goes to host row
  // height - 1 - y, so at height 9 row 0 is stored last, at row 8.
  HostFrame(const Picture &picture, int32_t padBytes)
      : rowBytes(picture.width * 4 + padBytes), bytes(static_cast<size_t>(rowBytes) * picture.height, 0xCD) {
    for (int32_t y = 0; y < picture.height; ++y)
      for (int32_t x = 0; x < picture.width; ++x) {
        const uint32_t pixel = picture.at(x, y);
        // The pixel is copied in memory order, as Picture holds it.
        std::memcpy(&bytes[static_cast<size_t>(picture.height - 1 - y) * rowBytes + 4 * x], &pixel, 4);
      }
  }
  int32_t rowBytes;
  std::vector<uint8_t> bytes;
};

// The sound of frame n: a different number of bytes each frame.
std::vector<uint8_t> soundOf(int32_t frame, int32_t blockAlign) {
  std::vector<uint8_t> sound(static_cast<size_t>((40 + frame % 3) * blockAlign));
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(frame * 31 + i * 7);
  return sound;
}

// Reads the whole file into memory.
std::vector<uint8_t> fileBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class UncompressedCompiler : public ::testing::Test {
 protected:
  // Memory, globals and worker threads come up before the project settings; a test stops if no
  // settings could be made.
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    InitMP();
    ASSERT_NE(InitProjectSettings(), nullptr);
  }
  // Stops the workers, then disposes whatever settings handle SetAGlobal returns for the slot,
  // leaving the slot 0.
  void TearDown() override {
    TerminateMP();
    psetDisposeProjectSettings(reinterpret_cast<Handle>(SetAGlobal(kSlotProjectSettings, 0)));
  }
  // Reaches the live global settings through their handle.
  ProjectSettings &settings() { return *reinterpret_cast<ProjectSettings *>(*psetGetGlobalSetting()); }
  // Rate 30000 / 1001; sound 8000 Hz, stereo, 16 bits (audsamplesize 1), giving 4-byte blocks in
  // sourceOf.
  void configure(FourCC type, int32_t width, int32_t height, int32_t depth) {
    ProjectSettings &s = compileSettings(type, width, height, depth, 30000, 1001);
    s.audio.audrate = 8000;
    s.audio.audstereo = 1;
    s.audio.audsamplesize = 1;
  }

  // Serves the pictures, and the sound when the settings ask for it.
  CompileSource sourceOf(const std::vector<HostFrame> &frames) {
    CompileSource source;
    source.frame = [&frames](int32_t n, int32_t &rowBytes) {
      rowBytes = frames[static_cast<size_t>(n)].rowBytes;
      return static_cast<const void *>(frames[static_cast<size_t>(n)].bytes.data());
    };
    // The block size is fixed when the source is built, so changes to the sound settings must come
    // before the call to sourceOf.
    const int32_t blockAlign = (settings().audio.audstereo ? 2 : 1) * (settings().audio.audsamplesize ? 2 : 1);
    source.sound = [blockAlign](int32_t n) { return soundOf(n, blockAlign); };
    return source;
  }

  CompilerModule compiler{UNCOMPRESSED_EXPORT_MODULE};
  ImporterModule importer{UNCOMPRESSED_MODULE};
  TempFolder folder;
};

// What start-up learns: three compilers, a subtype for pictures, PCM for
// sound; validated against them, a fresh settings block exports an
// uncompressed AVI.
TEST_F(UncompressedCompiler, DescribesItsThreeCompilersAndIsAFreshBlocksDefault) {
  const FourCC types[] = {kAvi, kWave, kBmp};
  // The first two units report that more follow; the third ends the list with 0.
  const int32_t results[] = {compMoreUnits, compMoreUnits, 0};
  // The WAVE unit has no picture subtype.
  const FourCC subtypes[] = {kRaw, kEndOfCompilerList, kRaw};
  // The BMP unit has no sound code.
  const FourCC compressors[] = {kRaw, kRaw, kEndOfCompilerList};
  // Each table grows by appending records with PtrAndHand.
  Handle compilerTable = NewHandle(0), subtypeTable = NewHandle(0), audioTable = NewHandle(0);
  for (int32_t unit = 0; unit < 3; ++unit) {
    CompilerRec record{};
    record.fileNumber = 4;
    record.unitIndex = unit;
    ASSERT_EQ(compiler.call(compStartup, &record, 0), results[unit]) << unit;
    EXPECT_EQ(record.fileType, types[unit]);
    EXPECT_EQ(record.classID, kAnyClassID);
    EXPECT_NE(record.name[0], '\0');
    PtrAndHand(&record, compilerTable, sizeof record);

    // Prefilled as start-up does.
    CompilerSubtypeRec subtype{};
    subtype.fileNumber = 4;
    subtype.subtype = kEndOfCompilerList;
    subtype.depthMask = 60;
    subtype.fileType = record.fileType;
    subtype.classID = record.classID;
    ASSERT_EQ(compiler.call(compGetIndSubtype, &subtype, 0), 0);
    EXPECT_EQ(+subtype.subtype, subtypes[unit]) << unit;
    // Only raw subtypes are recorded, and the call at index 1 must end the list.
    if (subtype.subtype == kRaw) {
      EXPECT_TRUE(psetDepthInMask(24, subtype.depthMask) && psetDepthInMask(32, subtype.depthMask));
      EXPECT_FALSE(psetDepthInMask(16, subtype.depthMask));
      EXPECT_EQ(+subtype.maxWidth, kCompilerMaxFrameSize);
      PtrAndHand(&subtype, subtypeTable, sizeof subtype);
      subtype.subtype = kEndOfCompilerList;
      ASSERT_EQ(compiler.call(compGetIndSubtype, &subtype, 1), 0);
      EXPECT_EQ(+subtype.subtype, kEndOfCompilerList) << "one subtype";
    }
    CompilerAudioRec audio{};
    audio.fileNumber = 4;
    audio.code = kEndOfCompilerList;
    audio.fileType = record.fileType;
    audio.classID = record.classID;
    ASSERT_EQ(compiler.call(compGetIndAudio, &audio, 0), 0);
    EXPECT_EQ(+audio.code, compressors[unit]) << unit;
    if (audio.code == kRaw) PtrAndHand(&audio, audioTable, sizeof audio);
  }
  // Past the three units, start-up answers 1, an unknown selector -1, and shutdown 0.
  CompilerRec beyond{};
  beyond.unitIndex = 3;
  EXPECT_EQ(compiler.call(compStartup, &beyond, 0), 1);
  EXPECT_EQ(compiler.call(compSettings5, &beyond, 0), -1) << "not answered";
  EXPECT_EQ(compiler.call(compShutdown, 0, 0), 0);

  // With the tables in their global slots, settings validation can choose among these compilers.
  SetAGlobal(kSlotCompilerList, reinterpret_cast<intptr_t>(compilerTable));
  SetAGlobal(kSlotCompilerSubtypes, reinterpret_cast<intptr_t>(subtypeTable));
  SetAGlobal(kSlotCompilerAudioList, reinterpret_cast<intptr_t>(audioTable));
  Handle fresh = psetDupGlobalSettings();
  ASSERT_EQ(psetValidateProjectSettings(fresh, kSettingsForMovie), 0);
  const ProjectSettings &s = *reinterpret_cast<const ProjectSettings *>(*fresh);
  EXPECT_EQ(s.general.filetype, kAvi);
  EXPECT_EQ(s.video.subtype, kRaw);
  EXPECT_EQ(s.video.depth, 32);
  EXPECT_EQ(s.audio.subtype, kRaw);
  psetDisposeProjectSettings(fresh);
  // Clears each slot and disposes the table it returns.
  for (const int32_t slot : {kSlotCompilerList, kSlotCompilerSubtypes, kSlotCompilerAudioList})
    DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(slot, 0)));
}

struct AviCase {
  const char *name;
  int32_t depth;
  int32_t width;
  int32_t padBytes;  // beyond width * 4 in the host's rows
  bool sound;
};

// Carries the compiler fixture with AviCase parameters.
class AviMovies : public UncompressedCompiler, public ::testing::WithParamInterface<AviCase> {};

// Every frame and every sound byte comes back through the importer, through
// the extended indexes and through 'idx1' alone.
TEST_P(AviMovies, ReadBackThroughTheImporter) {
  const AviCase &c = GetParam();
  // Compiles frames 1 to 5 of 6; picture 0 is never asked for.
  constexpr int32_t kHeight = 9, kFrames = 6;
  configure(kAvi, c.width, kHeight, c.depth);
  settings().general.doaudio = c.sound;
  std::vector<Picture> pictures;
  std::vector<HostFrame> frames;
  for (int32_t n = 0; n < kFrames; ++n) {
    pictures.push_back(pattern(c.width, kHeight, 40 + n, c.depth == 24));
    frames.emplace_back(pictures.back(), c.padBytes);
  }
  CompileSource source = sourceOf(frames);
  const auto path = folder.path() / "movie.avi";
  ASSERT_EQ(compiler.compile(path, 1, kFrames - 1, source), 0);
  // Progress records a count of written frames, 0 to 4, one per frame.
  EXPECT_EQ(source.progress, (std::vector<int32_t>{0, 1, 2, 3, 4}));

  std::vector<uint8_t> bytes = fileBytes(path);
  // The second pass renames every 'indx' in the first 4096 bytes to 'JUNK'. The file keeps its
  // size and offsets, so only 'idx1' can locate the frames.
  for (const bool extended : {true, false}) {
    if (!extended) {
      // Hide the super indexes: 'idx1' alone must do.
      for (size_t at = 0; at + 4 <= 4096 && at + 4 <= bytes.size(); ++at)
        if (std::memcmp(&bytes[at], "indx", 4) == 0) std::memcpy(&bytes[at], "JUNK", 4);
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const auto opened = importer.open(path, kAvi);
    ASSERT_EQ(opened.result, 0);
    Zeroed<ImporterFileInfo> info;
    ASSERT_EQ(importer.info(path, kAvi, opened.privateData, *info), 0);
    EXPECT_EQ(+info->width, c.width);
    EXPECT_EQ(+info->height, kHeight);
    EXPECT_EQ(+info->depth, c.depth);
    EXPECT_EQ(+info->vidScale, 30000);
    EXPECT_EQ(+info->vidSamp, 1001);
    // Five frames of 1001 units each: 5005 on a scale of 30000.
    EXPECT_EQ(+info->vidDuration, (kFrames - 1) * 1001);
    EXPECT_EQ(+info->hasAudio, c.sound ? 1 : 0);
    for (int32_t n = 1; n < kFrames; ++n) {
      Frame frame(c.width, kHeight);
      // Frame n of the compile is the file's frame n - 1, at (n - 1) * 1001.
      ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, (n - 1) * 1001, 30000, 1001), 0);
      for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < c.width; ++x)
          ASSERT_EQ(frame.at(x, y), pictures[static_cast<size_t>(n)].at(x, y)) << "frame " << n << " " << x << "," << y;
    }
    if (c.sound) {
      std::vector<uint8_t> expected;
      for (int32_t n = 1; n < kFrames; ++n) {
        const auto part = soundOf(n, 4);
        expected.insert(expected.end(), part.begin(), part.end());
      }
      EXPECT_EQ(+info->audScale, 8000);
      // Frames 1 to 5 give 41 + 42 + 40 + 41 + 42 = 206 blocks of 4 bytes.
      EXPECT_EQ(+info->audDuration, static_cast<int32_t>(expected.size() / 4));
      std::vector<uint8_t> all(expected.size());
      ASSERT_EQ(importer.audio(opened.privateData, nullptr, 0, all), 0);
      EXPECT_EQ(all, expected);
    }
    importer.close(opened.privateData);
  }
}

// Width 33 makes 24-bit file rows of 99 bytes, padded in the file; the other cases vary the host's
// row spacing, and the last omits sound.
INSTANTIATE_TEST_SUITE_P(Layouts, AviMovies,
                         ::testing::Values(AviCase{"b24_padded_rows", 24, 33, 0, true},
                                           AviCase{"b24_wide_host_rows", 24, 32, 12, true},
                                           AviCase{"b32_packed_host_rows", 32, 33, 0, true},
                                           AviCase{"b32_wide_host_rows", 32, 16, 8, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UncompressedCompiler, ASoundOnlyMovieAndAWaveFile) {
  configure(kAvi, 16, 16, 24);
  settings().general.dovideo = 0;
  settings().audio.audstereo = 0;
  // With 1-byte blocks, frames 0 to 3 give 40 + 41 + 42 + 40 = 163 bytes, an odd count.
  settings().audio.audsamplesize = 0;  // 8-bit mono: odd byte counts
  const std::vector<HostFrame> noPictures;
  CompileSource source = sourceOf(noPictures);
  std::vector<uint8_t> expected;
  for (int32_t n = 0; n < 4; ++n) {
    const auto part = soundOf(n, 1);
    expected.insert(expected.end(), part.begin(), part.end());
  }
  // The same source serves both files; progress is cleared between them.
  for (const FourCC type : {kAvi, kWave}) {
    settings().general.filetype = type;
    source.progress.clear();
    const auto path = folder.path() / (type == kAvi ? "sound.avi" : "sound.wav");
    ASSERT_EQ(compiler.compile(path, 0, 3, source), 0);
    const auto opened = importer.open(path, type);
    ASSERT_EQ(opened.result, 0);
    Zeroed<ImporterFileInfo> info;
    ASSERT_EQ(importer.info(path, type, opened.privateData, *info), 0);
    EXPECT_EQ(+info->hasVideo, 0);
    EXPECT_EQ(+info->stereo, 0);
    EXPECT_EQ(+info->sixteenBit, 0);
    std::vector<uint8_t> all(expected.size());
    ASSERT_EQ(importer.audio(opened.privateData, nullptr, 0, all), 0);
    EXPECT_EQ(all, expected);
    importer.close(opened.privateData);
  }
  const auto wave = fileBytes(folder.path() / "sound.wav");
  ASSERT_EQ(expected.size() % 2, 1u) << "an odd data size";
  // 44 header bytes + 163 data bytes + 1 pad byte = 208.
  ASSERT_EQ(wave.size(), 44 + expected.size() + 1) << "the pad byte follows the data";
  uint32_t riff, data;
  std::memcpy(&riff, &wave[4], 4);
  // In this 44-byte layout the 'data' size sits at offset 40, after RIFF (12 bytes) and 'fmt ' (8
  // + 16).
  std::memcpy(&data, &wave[40], 4);
  EXPECT_EQ(data, expected.size());
  // The RIFF size counts the pad byte: 36 + 163 + 1 = 200.
  EXPECT_EQ(riff, 36 + expected.size() + 1);
}

TEST_F(UncompressedCompiler, AStillIsTheFirstFrameOfItsRecord) {
  for (const int32_t depth : {24, 32}) {
    configure(kBmp, 13, 7, depth);
    std::vector<Picture> pictures;
    std::vector<HostFrame> frames;
    for (int32_t n = 0; n < 3; ++n) {
      pictures.push_back(pattern(13, 7, 70 + n, true));
      frames.emplace_back(pictures.back(), 4);
    }
    CompileSource source = sourceOf(frames);
    const auto path = folder.path() / ("still" + std::to_string(depth) + ".bmp");
    // Compiling frame 2 alone must give a still showing picture 2.
    ASSERT_EQ(compiler.compile(path, 2, 2, source), 0);
    const auto opened = importer.open(path, kBmp);
    ASSERT_EQ(opened.result, 0);
    Frame frame(13, 7);
    ASSERT_EQ(importer.image(opened.privateData, nullptr, frame, 0, 30, 1), 0);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 13; ++x) ASSERT_EQ(frame.at(x, y), pictures[2].at(x, y)) << depth;
    importer.close(opened.privateData);
  }
}

// A compile the host stops leaves a whole, shorter movie and returns the
// host's code; so does sound the host cannot deliver.
TEST_F(UncompressedCompiler, AStoppedCompileLeavesAWholeShorterMovie) {
  configure(kAvi, 8, 6, 24);
  std::vector<Picture> pictures;
  std::vector<HostFrame> frames;
  for (int32_t n = 0; n < 10; ++n) {
    pictures.push_back(pattern(8, 6, n, true));
    frames.emplace_back(pictures.back(), 0);
  }
  // stopBefore -1 never stops; framesWritten is the movie length the importer must then report.
  struct Row {
    const char *what;
    int32_t stopBefore, stopCode, soundPart;
    bool stalls;
    int32_t result, framesWritten;
  } rows[] = {
      {"the user stops", 3, compStopped, 0, false, compStopped, 3},
      {"the disk is full", 0, compDiskFull, 0, false, compDiskFull, 0},
      {"sound in parts", -1, 0, 7, false, 0, 10},
      {"sound that stalls", -1, 0, 0, true, compBufferFull, 0},
  };
  for (const Row &row : rows) {
    CompileSource source = sourceOf(frames);
    source.stopBefore = row.stopBefore;
    source.stopCode = row.stopCode;
    source.soundPart = row.soundPart;
    source.soundStalls = row.stalls;
    const auto path = folder.path() / "stopped.avi";
    // Each row compiles frames 0 to 9 to the same path and expects its own result code.
    ASSERT_EQ(compiler.compile(path, 0, 9, source), row.result) << row.what;
    const auto opened = importer.open(path, kAvi);
    // Even a stopped compile must leave a file the importer opens.
    ASSERT_EQ(opened.result, 0) << row.what;
    Zeroed<ImporterFileInfo> info;
    ASSERT_EQ(importer.info(path, kAvi, opened.privateData, *info), 0) << row.what;
    EXPECT_EQ(+info->vidDuration, row.framesWritten * 1001) << row.what;
    if (row.framesWritten > 0) {
      Frame last(8, 6);
      ASSERT_EQ(importer.image(opened.privateData, nullptr, last, (row.framesWritten - 1) * 1001, 30000, 1001), 0);
      EXPECT_EQ(last.at(5, 2), pictures[static_cast<size_t>(row.framesWritten - 1)].at(5, 2)) << row.what;
      // Frame 0's sound: 40 blocks of 4 bytes, 160 bytes.
      std::vector<uint8_t> sound(soundOf(0, 4).size());
      ASSERT_EQ(importer.audio(opened.privateData, nullptr, 0, sound), 0);
      EXPECT_EQ(sound, soundOf(0, 4)) << row.what;
    }
    importer.close(opened.privateData);
  }
}

TEST_F(UncompressedCompiler, RefusesWhatCannotBeWritten) {
  configure(kAvi, 8, 6, 24);
  std::vector<HostFrame> frames(1, HostFrame(pattern(8, 6, 1, true), 0));
  CompileSource source = sourceOf(frames);
  const auto path = folder.path() / "refused.avi";
  // A first frame after the last leaves nothing to compile.
  EXPECT_EQ(compiler.compile(path, 3, 2, source), paramErr) << "no frames";
  settings().video.width = 4001;
  EXPECT_EQ(compiler.compile(path, 0, 0, source), paramErr) << "wider than any compiler writes";
  configure(LUMA_FOURCC('M', 'P', 'G', '4'), 8, 6, 24);
  EXPECT_EQ(compiler.compile(path, 0, 0, source), paramErr) << "a file type of another compiler";
  configure(kAvi, 8, 6, 24);
  // 8 bytes between rows is fewer than the 32 that 8 pixels at 4 bytes need.
  source.frame = [](int32_t, int32_t &rowBytes) {
    rowBytes = 8;  // narrower than the frame
    static const uint8_t row[8] = {};
    return static_cast<const void *>(row);
  };
  EXPECT_EQ(compiler.compile(path, 0, 0, source), paramErr);
  // Standard parameters with no callbacks are refused, as is a call with no record.
  CompilerStdParms none{kCompilerInterfaceVersion, nullptr, nullptr};
  CompileRec record{};
  EXPECT_EQ(compiler.call(compCompile, reinterpret_cast<intptr_t>(&record), 0, &none), paramErr) << "no callbacks";
  EXPECT_EQ(compiler.call(compCompile, 0, 0), paramErr);
  // With the settings slot emptied, a compile has no settings to read.
  psetDisposeProjectSettings(reinterpret_cast<Handle>(SetAGlobal(kSlotProjectSettings, 0)));
  EXPECT_EQ(compiler.compile(path, 0, 0, source), paramErr) << "no settings";
}

}  // namespace
}  // namespace media_test
