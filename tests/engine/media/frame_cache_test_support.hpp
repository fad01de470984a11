// The frame cache tests' fixture: the engine's memory and slots, a frame
// memory of a chosen size with the cache in it, and pictures whose every
// pixel tells where it came from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/media/frame_cache.hpp"
#include "engine/media/frame_memory.hpp"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/ppix.h"

namespace cachetest {

// The pixel word of a picture's (x, y), distinct for each picture seed.
inline uint32_t patternPixel(uint32_t seed, int32_t x, int32_t y) {
  return (seed * 0x9E3779B1u) ^ (static_cast<uint32_t>(x) * 0x00010193u) ^ (static_cast<uint32_t>(y) << 20) ^
         static_cast<uint32_t>(y);
}

// The stored word of local pixel (x, y): lines are stored bottom-up.
inline uint32_t &pixelAt(PPix pix, int32_t x, int32_t y) {
  LRect bounds;
  ppixGetBounds(pix, &bounds);
  auto *bottom = static_cast<uint8_t *>(ppixGetPixels(pix));
  const int64_t line = int64_t{bounds.bottom - bounds.top} - 1 - y;
  return reinterpret_cast<uint32_t *>(bottom + line * ppixGetRowbytes(pix))[x];
}

class FrameCacheTest : public ::testing::Test {
 protected:
  // The frame memory the test runs in; the cache is made in it.
  void useFrameMemory(uint32_t bytes) {
    KillFrameQueue();
    ASSERT_EQ(InitFMem(bytes), 0);
    InitFrameQueue();
    ASSERT_NE(GetAGlobal(kSlotFrameCacheList), 0);
  }
  void SetUp() override {
    InitMemoryMgr();
    SetupGlobals();
    useFrameMemory(4000000);
  }
  void TearDown() override {
    KillFrameQueue();
    KillFMem();
    for (PPix pix : pictures_) ppixDispose(pix);
  }

  // A picture of the size filled with the seed's pattern (or with `fill`).
  PPix picture(int32_t width, int32_t height, uint32_t seed) {
    const LRect bounds{0, 0, width, height};
    PPix pix = ppixNew(&bounds);
    EXPECT_NE(pix, nullptr);
    pictures_.push_back(pix);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixelAt(pix, x, y) = patternPixel(seed, x, y);
    return pix;
  }
  PPix filled(int32_t width, int32_t height, uint32_t fill) {
    PPix pix = picture(width, height, 0);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) pixelAt(pix, x, y) = fill;
    return pix;
  }

  // Adds the whole of a new picture of the seed.
  bool addWhole(int32_t fileID, int32_t key, int32_t width, int32_t height, int16_t depth, uint32_t seed = 1) {
    const LRect rect{0, 0, width, height};
    return AddFrame(fileID, key, &rect, depth, picture(width, height, seed)) != 0;
  }
  static FrameRef find(int32_t fileID, int32_t key, int32_t width, int32_t height, int16_t depth) {
    const LRect rect{0, 0, width, height};
    return FindFrame(fileID, key, &rect, depth);
  }

  // The entries' keys from the most recently used end, checked against the
  // walk from the other end so that a broken link shows (a walk that goes
  // on past any real length stops).
  static std::vector<int32_t> keysInOrder() {
    constexpr size_t kLongest = 100000;
    std::vector<int32_t> forward, backward;
    luma::media::cache::findEntry([&](FrameRef, const luma::media::cache::CacheEntry &e) {
      forward.push_back(e.key);
      return forward.size() > kLongest;
    });
    luma::media::cache::walkFromOldest([&](FrameRef, const luma::media::cache::CacheEntry &e) {
      backward.insert(backward.begin(), e.key);
      return backward.size() <= kLongest;
    });
    EXPECT_EQ(forward, backward) << "the list's links disagree";
    return forward;
  }

 private:
  std::vector<PPix> pictures_;
};

}  // namespace cachetest
