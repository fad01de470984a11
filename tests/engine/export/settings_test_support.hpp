// Shared pieces of the project settings tests: fresh slots and memory, the
// engine's resources (or a module that names another video standard),
// blocks, live-block counts, and compiler tables as start-up fills them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/compilers.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"
#include "lumacore/resources.h"

namespace settings_test {

constexpr FourCC code(const char (&c)[5]) { return LUMA_FOURCC(c[0], c[1], c[2], c[3]); }

inline ProjectSettings &recordOf(Handle block) { return *reinterpret_cast<ProjectSettings *>(*block); }

inline Handle newBlock() { return NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings))); }

// A pointer block holding the text (without its terminating zero).
inline Ptr pointerBlock(const char *text) {
  const auto size = static_cast<int32_t>(std::strlen(text));
  Ptr block = NewPtr(size);
  std::memcpy(block, text, static_cast<size_t>(size));
  return block;
}

inline std::string textOf(Ptr block) { return block ? std::string(block, static_cast<size_t>(GetPtrSize(block))) : ""; }

// Blocks alive in every zone: handle data and pointer blocks.
inline int32_t liveBlocks() {
  int32_t count = luma::memory::globalZoneView().blockCount;
  std::vector<luma::memory::ZoneView> zones(static_cast<size_t>(luma::memory::heapZoneViews(nullptr, 0)));
  luma::memory::heapZoneViews(zones.data(), static_cast<int32_t>(zones.size()));
  for (const auto &zone : zones) count += zone.blockCount;
  return count;
}

// The compiler, subtype and audio compressor tables as the compiler host
// keeps them after start-up (records already validated).
class CompilerTables {
 public:
  CompilerTables() { compilers_.reserve(kMostCompilers); }
  ~CompilerTables() {
    for (const int32_t slot : {kSlotCompilerList, kSlotCompilerSubtypes, kSlotCompilerAudioList})
      DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(slot, 0)));
  }

  // The record stays in place for the fixture's life (at most kMostCompilers).
  const CompilerRec &compiler(int16_t fileNumber, FourCC fileType, FourCC classID, bool custom = false) {
    EXPECT_LT(compilers_.size(), kMostCompilers);
    CompilerRec record{};
    record.fileNumber = fileNumber;
    record.fileType = fileType;
    record.classID = classID;
    record.custom = custom;
    compilers_.push_back(record);
    append(kSlotCompilerList, record);
    return compilers_.back();
  }

  CompilerSubtypeRec subtype(const CompilerRec &owner, FourCC code, int32_t depthMask = 60, int32_t maxWidth = 4000,
                             int32_t maxHeight = 4000) {
    CompilerSubtypeRec record{};
    record.fileNumber = owner.fileNumber;
    record.subtype = code;
    record.depthMask = depthMask;
    record.minWidth = record.minHeight = 1;
    record.maxWidth = maxWidth;
    record.maxHeight = maxHeight;
    record.defaultQuality = -1;
    record.fileType = owner.fileType;
    record.classID = owner.classID;
    return record;
  }
  void add(const CompilerSubtypeRec &record) { append(kSlotCompilerSubtypes, record); }

  void audio(const CompilerRec &owner, FourCC code) {
    CompilerAudioRec record{};
    record.fileNumber = owner.fileNumber;
    record.code = code;
    record.fileType = owner.fileType;
    record.classID = owner.classID;
    append(kSlotCompilerAudioList, record);
  }

 private:
  template <typename Record>
  static void append(int32_t slot, const Record &record) {
    auto table = reinterpret_cast<Handle>(GetAGlobal(slot));
    if (table == nullptr) SetAGlobal(slot, reinterpret_cast<intptr_t>(table = NewHandle(0)));
    ASSERT_EQ(PtrAndHand(&record, table, sizeof record), noErr);
  }
  static constexpr size_t kMostCompilers = 16;
  std::vector<CompilerRec> compilers_;
};

// Fresh memory and slots, and the engine's resources from a module built
// from its script (or one whose string names another video standard).
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    SetAGlobal(kSlotOpenFileBudget, 100);
    useResources(ENGINE_RESOURCES);
  }
  void TearDown() override {
    psetDisposeProjectSettings(reinterpret_cast<Handle>(SetAGlobal(kSlotProjectSettings, 0)));
    if (resources_ != -1) CloseResFile(resources_);
  }
  void useResources(const char *module) {
    if (resources_ != -1) CloseResFile(resources_);
    resources_ = InitResMgr(module);
    ASSERT_NE(resources_, -1) << module;
  }

  int32_t resources_ = -1;
};

}  // namespace settings_test
