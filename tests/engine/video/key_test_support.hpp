// Shared pieces of the key and kernel tests: items with key settings,
// pictures filled by a rule, reading them back, and a worker pool of a
// chosen size.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lumacore/keys.h"
#include "lumacore/tracks.h"
#include "lumacore/worker_threads.h"
#include "ppix_test_support.hpp"

namespace keytest {

using pixtest::PixOwner;

// A pixel word from its bytes in memory order: blue, green, red, alpha.
constexpr uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | g << 8 | r << 16 | a << 24; }

struct KeySetup {
  int16_t type = kKeyNone;
  uint32_t colorRef = 0;  // 0x00BBGGRR
  uint8_t similarity = 0, blend = 0, threshold = 0, cutoff = 0;
  int16_t smoothing = 0, dropShadow = 0, reverse = 0, maskOnly = 0;
  ItemPoint garbage[4] = {{0, 0}, {117, 0}, {117, 87}, {0, 87}};
  int32_t matteFile = 0;
  uint8_t bypass = 0;
};

// A key of a type with its ramp's two levels.
inline KeySetup rampKey(int16_t type, uint8_t threshold, uint8_t cutoff) {
  KeySetup k;
  k.type = type;
  k.threshold = threshold;
  k.cutoff = cutoff;
  return k;
}

// Every setting in use: colour, similarity, blend, levels, drop shadow,
// smoothing, the matte buffer as given.
inline KeySetup allSettings(int16_t type) {
  KeySetup k = rampKey(type, 100, 180);
  k.colorRef = 0x00406080;
  k.similarity = 40;
  k.blend = 60;
  k.smoothing = 2;
  k.dropShadow = 1;
  k.matteFile = -1;
  return k;
}

// An item's bytes, zero but for the key settings. Records with 32-bit
// handle fields are made as bytes, never by a constructor.
class KeyItem {
 public:
  explicit KeyItem(const KeySetup &k) {
    put(offsetof(TrackItem, keyType), k.type);
    put(offsetof(TrackItem, keyColor), k.colorRef);
    put(offsetof(TrackItem, keyValue),
        uint32_t{k.similarity} | uint32_t{k.blend} << 8 | uint32_t{k.threshold} << 16 | uint32_t{k.cutoff} << 24);
    const int16_t params[4] = {k.smoothing, k.dropShadow, k.reverse, k.maskOnly};
    put(offsetof(TrackItem, keyParams), params);
    put(offsetof(TrackItem, garbageMatte), k.garbage);
    put(offsetof(TrackItem, keyData), k.matteFile);
    put(offsetof(TrackItem, keyOption), k.bypass);
  }
  const TrackItem *get() const { return reinterpret_cast<const TrackItem *>(bytes_); }
  operator const TrackItem *() const { return get(); }

 private:
  template <typename T>
  void put(size_t offset, const T &value) {
    std::memcpy(bytes_ + offset, &value, sizeof value);
  }
  alignas(8) uint8_t bytes_[sizeof(TrackItem)] = {};
};

// Pixel (x, y) from the top-left.
inline uint32_t &pixelAt(PPix pix, int32_t x, int32_t y) { return luma::video::pixView(pix).line32(y)[x]; }

inline PixOwner picture(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)> &rule) {
  PixOwner pix = pixtest::newPix(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) pixelAt(pix.get(), x, y) = rule(x, y);
  return pix;
}
inline PixOwner uniform(int32_t w, int32_t h, uint32_t value) {
  return picture(w, h, [value](int32_t, int32_t) { return value; });
}

// The picture's words, top line first.
inline std::vector<uint32_t> wordsOf(PPix pix) {
  const luma::video::PixView v = luma::video::pixView(pix);
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < v.height; ++y) out.insert(out.end(), v.line32(y), v.line32(y) + v.width);
  return out;
}

// A fixture with memory, slots and the start-up tables, and a worker pool
// of the size a test asks for.
class KeyTest : public pixtest::PixTest {
 protected:
  void SetUp() override {
    PixTest::SetUp();
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    TerminateMP();
    std::filesystem::remove_all(dir_);
  }
  void startPool(int processors) {
    std::ofstream(config_) << "[override]\nNumCPUs=" << processors << "\n";
    SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config_.c_str()));
    InitMP();
    ASSERT_EQ(GetAGlobal(kSlotWorkerCount), processors);
  }

  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("scendra-keys-" + std::to_string(getpid()));
  std::string config_ = (dir_ / "SCEN60.INI").string();
};

}  // namespace keytest
