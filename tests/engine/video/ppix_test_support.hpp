// Shared pieces of the pixel buffer tests: a fixture with memory and global
// slots set up and a machine with plenty of free memory, an owner that
// disposes a buffer, and readers of stored pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/ppix.h"
#include "platform/system_info.hpp"

namespace pixtest {

struct PixDisposer {
  void operator()(std::remove_pointer_t<PPix> *pix) const { ppixDispose(pix); }
};
using PixOwner = std::unique_ptr<std::remove_pointer_t<PPix>, PixDisposer>;

inline LRect rect(int32_t left, int32_t top, int32_t right, int32_t bottom) { return {left, top, right, bottom}; }

inline PixOwner newPix(int32_t width, int32_t height) {
  const LRect bounds = rect(0, 0, width, height);
  return PixOwner(ppixNew(&bounds));
}

// The stored word of pixel (x, y) counted from the top-left, through the
// header rather than the calls under test.
inline uint32_t word(PPix pix, int32_t x, int32_t y) {
  uint32_t value;
  std::memcpy(&value, luma::video::pixView(pix).line32(y) + x, 4);
  return value;
}

class PixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
  }

  // 8 GB free so that the low-memory check passes unless a test says otherwise.
  platform::ScopedMemoryFigures plenty_{{16ull << 30, 8ull << 30, 8ull << 30, 0}};
};

}  // namespace pixtest
