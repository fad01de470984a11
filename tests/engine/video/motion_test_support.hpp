// Shared pieces of the motion tests: settings blocks built from points,
// pictures filled by a function of the pixel, their words read back, and a
// fixture that starts the worker pool with a chosen number of processors.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lumacore/globals.h"
#include "lumacore/motion.h"
#include "lumacore/worker_threads.h"
#include "ppix_test_support.hpp"

namespace motiontest {

using pixtest::PixOwner;

inline MotionPoint point(int16_t x, int16_t y, int16_t time, int16_t zoom = 100, int16_t rot = 0) {
  MotionPoint p{};
  p.spot[0] = x;
  p.spot[1] = y;
  p.zoom = zoom;
  p.time = time;
  p.rot = rot;
  p.ratio = kMotionDefaultRatio;
  p.code = kMotionRatioCode;
  return p;
}

struct HandleDisposer {
  void operator()(Handle h) const { DisposeHandle(h); }
};
using HandleOwner = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDisposer>;

// A settings block: the header (its count set to the points given unless
// stated) and the points.
inline HandleOwner settings(const std::vector<MotionPoint> &points, MotionHeader header = {}, bool keepCount = false) {
  if (!keepCount) header.count = static_cast<int16_t>(points.size());
  const size_t bytes = sizeof header + points.size() * sizeof(MotionPoint);
  HandleOwner h(NewHandle(static_cast<int32_t>(bytes)));
  std::memcpy(*h, &header, sizeof header);
  if (!points.empty()) std::memcpy(*h + sizeof header, points.data(), points.size() * sizeof(MotionPoint));
  return h;
}

inline void fill(PPix pix, uint32_t (*at)(int32_t x, int32_t y)) {
  const luma::video::PixView v = luma::video::pixView(pix);
  for (int32_t y = 0; y < v.height; ++y)
    for (int32_t x = 0; x < v.width; ++x) v.line32(y)[x] = at(x, y);
}

// The picture's words line by line from the top.
inline std::vector<uint32_t> words(PPix pix) {
  const luma::video::PixView v = luma::video::pixView(pix);
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < v.height; ++y) out.insert(out.end(), v.line32(y), v.line32(y) + v.width);
  return out;
}

// Noise that every test can make again: a hash of the position.
inline uint32_t noise(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 12);
}

class MotionTest : public pixtest::PixTest {
 protected:
  void TearDown() override {
    TerminateMP();
    std::filesystem::remove_all(dir_);
  }
  void startPool(int processors) {
    std::filesystem::create_directories(dir_);
    std::ofstream(config_) << "[override]\nNumCPUs=" << processors << "\n";
    SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config_.c_str()));
    InitMP();
    ASSERT_EQ(GetAGlobal(kSlotWorkerCount), processors);
  }

  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("scendra-motion-" + std::to_string(getpid()));
  std::string config_ = (dir_ / "SCEN60.INI").string();
};

}  // namespace motiontest
