// Helpers of the timecode tests: text results as strings, a project time
// base of the test's choosing, and the engine's strings opened for a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/time/timecode_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"
#include "lumacore/timecode.h"

namespace timecode_test {

inline std::string shown(int32_t value, TDB base, int32_t format) {
  char out[kTimecodeTextSize];
  EXPECT_EQ(ScTimecodeToStr(value, &base, format, out), noErr);
  return out;
}

inline int32_t typed(const std::string &text, TDB base, int32_t format) {
  return ScStrToTimecode(text.c_str(), format, &base);
}

// Installs a project time base for the life of the object.
class ProjectBaseOverride {
 public:
  ProjectBaseOverride(int32_t scale, int32_t sampleSize) {
    scale_ = scale;
    sampleSize_ = sampleSize;
    luma::timecode::setProjectScaleSource([] { return scale_; });
    luma::timecode::setProjectSampleSizeSource([] { return sampleSize_; });
  }
  ~ProjectBaseOverride() {
    luma::timecode::setProjectScaleSource(nullptr);
    luma::timecode::setProjectSampleSizeSource(nullptr);
  }
  ProjectBaseOverride(const ProjectBaseOverride &) = delete;
  ProjectBaseOverride &operator=(const ProjectBaseOverride &) = delete;

 private:
  static inline int32_t scale_ = 0, sampleSize_ = 0;
};

// Tests that read the engine's string lists (units, the time mark).
class EngineStringsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    SetAGlobal(kSlotOpenFileBudget, 100);
    engine_ = InitResMgr(LUMACORE_LIBRARY);
    ASSERT_NE(engine_, -1);
  }
  void TearDown() override { CloseResFile(engine_); }

 private:
  int32_t engine_ = -1;
};

}  // namespace timecode_test
