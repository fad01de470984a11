// A fixture of the engine's memory, slots, resources (the engine library's
// own) and media file table, in which plug-in files are registered and
// opened; the keyframe and transition tests build on it.
#pragma once

#include <gtest/gtest.h>

#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"

namespace videotest {

class EngineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    SetAGlobal(kSlotOpenFileBudget, 100);
    engine_ = InitResMgr(LUMACORE_LIBRARY);
    ASSERT_NE(engine_, -1);
    SetAGlobal(kSlotEngineResFile, engine_);
    InitFileQueue();
  }
  void TearDown() override {
    CloseUp(0);
    KillFileQueue();
    CloseResFile(engine_);
  }

 private:
  int32_t engine_ = 0;
};

}  // namespace videotest
