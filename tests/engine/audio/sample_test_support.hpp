// Shared pieces of the sample tests: a fixture with the engine's memory and
// slots, blocks of samples as byte vectors, random blocks, and the project
// settings the resampler reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"

namespace samples_test {

class SampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitMemoryMgr(), noErr);
    SetupGlobals();
  }
};

template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T> &values) {
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

template <typename T>
std::vector<T> valuesOf(const std::vector<uint8_t> &bytes) {
  std::vector<T> values(bytes.size() / sizeof(T));
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

template <typename T>
std::vector<T> randomValues(std::mt19937 &rng, size_t count) {
  std::uniform_int_distribution<int32_t> pick(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  std::vector<T> v(count);
  for (T &x : v) x = static_cast<T>(pick(rng));
  return v;
}

// A project settings block in slot 342 with the resampling quality and the
// dither switch.
inline void setProjectResampling(int32_t quality, bool dither) {
  Handle settings = reinterpret_cast<Handle>(GetAGlobal(kSlotProjectSettings));
  if (settings == nullptr) {
    settings = ScNewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
    SetAGlobal(kSlotProjectSettings, reinterpret_cast<intptr_t>(settings));
  }
  SettingsAudio &audio = reinterpret_cast<ProjectSettings *>(*settings)->audio;
  audio.resampleQ = quality;
  audio.dither = dither ? 1 : 0;
}

}  // namespace samples_test
