// The compiler's standard parameters as a compiler calls them: the record
// itself, the abort and disk check, the in-use check, memory, the colour
// histogram and palette, and the callbacks that only a compile in progress
// serves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/plugins/compiler_call.hpp"
#include "engine/plugins/compiler_progress.hpp"
#include "engine/plugins/compiler_session.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_copy.h"
#include "platform/dialogs.hpp"
#include "platform/keyboard_state.hpp"
#include "plugin_host_support.hpp"

namespace {

using luma::compilers::standardParameters;

// A compile record naming an output path, as bytes (the record is packed).
class OutputRecord {
 public:
  // The record bytes start zeroed, and the path is copied with its terminating zero, cut at the
  // name field's size. A path as long as the field leaves no terminator.
  explicit OutputRecord(const std::string &path) {
    std::memcpy(record()->name, path.c_str(), std::min(path.size() + 1, sizeof record()->name));
  }
  CompileRec *record() { return reinterpret_cast<CompileRec *>(bytes_); }

 private:
  // CompileRec is packed, so it is built in an aligned byte array and viewed through record().
  alignas(8) unsigned char bytes_[sizeof(CompileRec)] = {};
};

// The free-space probe the tests install: what it was asked, what it says.
std::vector<std::string> gProbed;
std::optional<uint64_t> gFree;
// Records every path asked for. Paths ending in .avi answer nothing, which makes the host ask the
// output's folder; any other path answers gFree.
std::optional<uint64_t> probe(const char *path) {
  gProbed.emplace_back(path);
  // The output file does not exist yet: only its folder answers.
  return std::string(path).ends_with(".avi") ? std::nullopt : gFree;
}

class CompilerCallbacks : public plugintest::PluginHost {
 protected:
  void SetUp() override {
    PluginHost::SetUp();
    // The previous probe is saved for TearDown to put back. 1 << 40 free bytes keeps the disk-full
    // answer out of tests that do not set gFree.
    saved_ = luma::compilers::setFreeSpaceProbe(probe);
    gProbed.clear();
    gFree = uint64_t{1} << 40;
  }
  // Restoring the probe, clearing the session and releasing keys keeps one test's state from
  // reaching the next.
  void TearDown() override {
    luma::compilers::setFreeSpaceProbe(saved_);
    luma::compilers::setCompileSession(nullptr);
    platform::releaseAllKeys();
    PluginHost::TearDown();
  }
  const CompilerFuncs &funcs() { return *standardParameters()->funcs; }

 private:
  luma::compilers::FreeSpaceProbe saved_ = nullptr;
};

TEST_F(CompilerCallbacks, TheStandardParametersAreBuiltOnceInTheirSlot) {
  int suites = 0;
  // standardParameters copies this slot into utilities. The slot is cleared at the end because it
  // points at a local.
  SetAGlobal(kSlotPluginSuites, reinterpret_cast<intptr_t>(&suites));
  CompilerStdParms *parms = standardParameters();
  EXPECT_EQ(GetAGlobal(kSlotCompilerStdParms), reinterpret_cast<intptr_t>(parms));
  EXPECT_EQ(parms->interfaceVersion, 3);
  EXPECT_EQ(reinterpret_cast<const void *>(parms->utilities), &suites);
  // A second call returns the same record stored in kSlotCompilerStdParms rather than building
  // another.
  EXPECT_EQ(standardParameters(), parms);
  const CompilerFuncs &f = *parms->funcs;
  for (const void *table : {static_cast<const void *>(f.classData), static_cast<const void *>(f.source),
                            static_cast<const void *>(f.compile), static_cast<const void *>(f.memory),
                            static_cast<const void *>(f.progress), static_cast<const void *>(f.files)})
    EXPECT_NE(table, nullptr);
  // Class data is kept under its key, here 5 under 77.
  EXPECT_EQ(f.classData->SetClassData(77, 5), 0);
  EXPECT_EQ(f.classData->GetClassData(77), 5);
  SetAGlobal(kSlotPluginSuites, 0);
}

TEST_F(CompilerCallbacks, TheAbortCheckAnswersInItsOrder) {
  OutputRecord output((root / "out.avi").string());
  const auto check = [&](CompileRec *record) { return funcs().progress->checkAbort(record, 3, 10); };
  EXPECT_EQ(check(output.record()), 0);
  // The file is not made yet: the room is asked of its folder.
  EXPECT_EQ(gProbed, (std::vector<std::string>{(root / "out.avi").string(), root.string()}));
  // A null record answers compNoCompileRecord before any other check, as it still does below when
  // escape, the filter state and a full disk all hold.
  EXPECT_EQ(check(nullptr), compNoCompileRecord);

  platform::setKeyDown(0x1B, true);
  EXPECT_EQ(check(output.record()), compStopped);
  SetAGlobal(kSlotCompileFilterState, 1);
  // Each added condition outranks the one before it. Escape (0x1B) alone gives compStopped; filter
  // state 1 gives compAborted; then free space below kMinFreeOutputBytes gives compDiskFull.
  // Exactly kMinFreeOutputBytes counts as enough room.
  EXPECT_EQ(check(output.record()), compAborted);
  gFree = luma::compilers::kMinFreeOutputBytes - 1;
  EXPECT_EQ(check(output.record()), compDiskFull);
  EXPECT_EQ(check(nullptr), compNoCompileRecord);
  SetAGlobal(kSlotCompileFilterState, 0);
  gFree = luma::compilers::kMinFreeOutputBytes;
  platform::setKeyDown(0x1B, false);
  EXPECT_EQ(check(output.record()), 0);
}

TEST_F(CompilerCallbacks, AnOutputNameWithoutEndIsNotCheckedForRoom) {
  OutputRecord output("");
  std::memset(output.record()->name, 'x', sizeof output.record()->name);
  gFree = 0;
  // A name with no terminating zero inside its field is never probed, so even 0 free bytes gives
  // 0.
  EXPECT_EQ(funcs().progress->checkAbort(output.record(), 1, 1), 0);
  EXPECT_TRUE(gProbed.empty());
}

TEST_F(CompilerCallbacks, TheInUseCheckRefusesMediaFilesOfTheProject) {
  platform::ScriptedDialogs dialogs;
  const platform::ScopedDialogs installed(dialogs);
  const std::string media = (root / "take.avi").string();
  ASSERT_NE(AddFile(media.c_str(), 0, 0, LUMA_FOURCC('A', 'V', 'I', 'V')), 0);
  FSSpec spec{};
  std::memcpy(spec.name, media.c_str(), media.size() + 1);
  FSSpec other{};
  const std::string fresh = (root / "new.avi").string();
  std::memcpy(other.name, fresh.c_str(), fresh.size() + 1);

  const auto inUse = funcs().files->checkInUse;
  // A file the project holds (added above by AddFile) is refused. With a second argument of 0 no
  // dialog appears; with 1, a dialog names the file and says it is in use. An unknown file or a
  // null spec gives 0.
  EXPECT_EQ(inUse(&spec, 0), compFileInUse);
  EXPECT_TRUE(dialogs.calls().empty());
  EXPECT_EQ(inUse(&spec, 1), compFileInUse);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_NE(dialogs.calls()[0].text.find("in use"), std::string::npos);
  EXPECT_NE(dialogs.calls()[0].text.find(media), std::string::npos);
  EXPECT_EQ(inUse(&other, 1), 0);
  EXPECT_EQ(inUse(nullptr, 1), 0);
  // The output the compile in progress writes is no media file in the way.
  luma::compilers::CompileSession session;
  session.outputPath = media.c_str();
  luma::compilers::setCompileSession(&session);
  // When the session's output is that very file, the check passes and shows no further dialog.
  EXPECT_EQ(inUse(&spec, 1), 0);
  EXPECT_EQ(dialogs.calls().size(), 1u);
}

TEST_F(CompilerCallbacks, MemoryBlocksAreTheEnginesClearedPointerBlocks) {
  const CompilerMemoryFuncs &memory = *funcs().memory;
  Ptr block = memory.newPtrClear(24);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(memory.getPtrSize(block), 24);
  EXPECT_TRUE(std::all_of(block, block + 24, [](char c) { return c == 0; }));
  std::memset(block, 7, 24);
  // Growing the block to 48 keeps its first 24 bytes. A negative size gets no block, and
  // newBlockClear's block is sized by GetPtrSize.
  memory.setPtrSize(&block, 48);
  EXPECT_EQ(memory.getPtrSize(block), 48);
  EXPECT_EQ(block[23], 7);
  memory.disposePtr(block);
  Ptr frameBlock = funcs().compile->newBlockClear(16);
  EXPECT_EQ(GetPtrSize(frameBlock), 16);
  funcs().compile->disposeBlock(frameBlock);
  EXPECT_EQ(memory.newPtrClear(-1), nullptr);
}

TEST_F(CompilerCallbacks, TheHistogramCountsFifteenBitColoursAndAFullCountStays) {
  uint32_t *histogram = InitHistogram(nullptr);
  ASSERT_NE(histogram, nullptr);
  // Two lines of three pixels, 16 bytes apart; the fourth word of each line
  // is padding that must not be counted.
  const uint32_t red = 0x00F80000, blue = 0x000000FF, padding = 0x0000FF00;
  const uint32_t pixels[8] = {red, red, blue, padding, red, blue, blue, padding};
  // Each cell is 5 bits per channel, red times 1024 plus green times 32 plus blue. 0x00F80000 has
  // red 31, giving cell 31744; 0xFF has blue 31, giving cell 31. Padding would land in the green
  // cell 992 if it were counted.
  const uint32_t redCell = 31 * 1024, blueCell = 31, greenCell = 31 * 32;
  histogram[blueCell] = 0xFFFFFFFF;
  // Rows are 16 bytes apart, so three red pixels count. The blue cell, already at the maximum,
  // stays there instead of wrapping.
  funcs().compile->addToHistogram(histogram, pixels, 16, 3, 2);
  EXPECT_EQ(histogram[redCell], 3u);
  EXPECT_EQ(histogram[blueCell], 0xFFFFFFFFu);
  EXPECT_EQ(histogram[greenCell], 0u);
  // Rows shorter than the width count nothing.
  funcs().compile->addToHistogram(histogram, pixels, 8, 3, 2);
  EXPECT_EQ(histogram[redCell], 3u);

  histogram[blueCell] = 2;
  // Asking for 2 colours gives a palette of exactly 2.
  LumaPalette *palette = funcs().compile->makePalette(histogram, 2);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->count, 2);
  DisposePtr(reinterpret_cast<Ptr>(palette));
  palette = funcs().compile->makePalette(histogram, 237);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->count, 256);  // with the system's first and last ten
  DisposePtr(reinterpret_cast<Ptr>(palette));
  FreeHistogram(histogram);
}

// What the compile in progress serves reaches it; without one, nothing
// can be served.
int32_t gFrameAsked = -1;
// Records the frame asked for and marks 2 same frames on pass-through, otherwise 1.
int32_t sessionFrame(int32_t frame, CompressedFrameRec *, int32_t *rowBytes, CompileFrameDesc *description,
                     Boolean passThrough) {
  gFrameAsked = frame;
  *rowBytes = 64;
  description->sameFrames = passThrough != 0 ? 2 : 1;
  return 0;
}
// 4 bytes per frame; with 5 frames, bytes becomes 20, and the full-buffer answer passes straight
// through to the caller.
int32_t sessionAudio(int32_t, int32_t *frames, int32_t *bytes, int32_t, void **) {
  *bytes = *frames * 4;
  return compBufferFull;
}

TEST_F(CompilerCallbacks, FramesAudioAndSettingsComeFromTheCompileInProgress) {
  const CompilerFuncs &f = funcs();
  CompressedFrameRec buffer{};
  int32_t rowBytes = 0;
  CompileFrameDesc description{};
  CompileFrameSource source{};
  int32_t frames = 5, bytes = 0;
  void *audio = nullptr;
  const CompilerSettingsRec settings{};
  // With no session installed, each served callback answers compNoCompileRecord.
  EXPECT_EQ(f.compile->getFrame(3, &buffer, &rowBytes, &description, 1), compNoCompileRecord);
  EXPECT_EQ(f.compile->describeFrame(3, &source), compNoCompileRecord);
  EXPECT_EQ(f.source->getAudio(0, &frames, &bytes, 0, &audio), compNoCompileRecord);
  EXPECT_EQ(f.compile->writeSettings(&settings), compNoCompileRecord);

  luma::compilers::CompileSession session;
  session.getFrame = sessionFrame;
  session.getAudio = sessionAudio;
  // setCompileSession returns the session it replaces: none at first, then this one when cleared.
  EXPECT_EQ(luma::compilers::setCompileSession(&session), nullptr);
  EXPECT_EQ(f.compile->getFrame(3, &buffer, &rowBytes, &description, 1), 0);
  EXPECT_EQ(gFrameAsked, 3);
  EXPECT_EQ(rowBytes, 64);
  EXPECT_EQ(description.sameFrames, 2);
  EXPECT_EQ(f.source->getAudio(0, &frames, &bytes, 0, &audio), compBufferFull);
  EXPECT_EQ(bytes, 20);
  // What the session does not serve stays unserved.
  EXPECT_EQ(f.compile->describeFrame(3, &source), compNoCompileRecord);
  EXPECT_EQ(luma::compilers::setCompileSession(nullptr), &session);
}

TEST_F(CompilerCallbacks, TheCompileRecordsLongIsReadAt122) {
  OutputRecord output("");
  output.record()->long122 = -77;
  // The long at offset 122 of the record is read as it is, and a null record reads as 0.
  EXPECT_EQ(funcs().source->readCompileLong(output.record()), -77);
  EXPECT_EQ(funcs().source->readCompileLong(nullptr), 0);
}

}  // namespace
