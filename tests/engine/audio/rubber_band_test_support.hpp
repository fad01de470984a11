// Bands for the rubber band tests: made from (time, height) points with
// their levels, read back as plain values, and let go at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/rubber_bands.h"

namespace bands_test {

struct Pt {
  int32_t time;
  int16_t height;
  int16_t level;
  bool operator==(const Pt &) const = default;
};
inline std::ostream &operator<<(std::ostream &os, const Pt &p) {
  return os << "(" << p.time << ", " << p.height << ", " << p.level << ")";
}

class BandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitMemoryMgr(), noErr);
    SetupGlobals();
  }
  void TearDown() override {
    for (Handle h : bands_) DisposeHandle(h);
  }

  // A band of the range through the points (time, height), each level
  // height x 256 / range.
  Handle band(int16_t range, std::initializer_list<std::pair<int32_t, int16_t>> points) {
    std::vector<char> bytes(sizeof(RubberBandHeader));
    const RubberBandHeader header{range, static_cast<int16_t>(points.size()), 0, kRubberGain};
    std::memcpy(bytes.data(), &header, sizeof header);
    for (auto [time, height] : points) {
      const RubberPoint p{time, height, static_cast<int16_t>(range ? height * 256 / range : 0)};
      const auto *raw = reinterpret_cast<const char *>(&p);
      bytes.insert(bytes.end(), raw, raw + sizeof p);
    }
    return raw(bytes);
  }
  // A band holding exactly these bytes.
  Handle raw(const std::vector<char> &bytes) {
    Handle h = nullptr;
    EXPECT_EQ(PtrToHand(bytes.data(), &h, static_cast<int32_t>(bytes.size())), noErr);
    bands_.push_back(h);
    return h;
  }
  // A band the test owns from here on (made by the code under test).
  Handle keep(Handle h) {
    if (h) bands_.push_back(h);
    return h;
  }

  static const RubberBandHeader &header(Handle band) { return *reinterpret_cast<const RubberBandHeader *>(*band); }
  static std::vector<Pt> points(Handle band) {
    std::vector<Pt> out;
    const auto *p = reinterpret_cast<const RubberPoint *>(*band + sizeof(RubberBandHeader));
    for (int16_t i = 0; i < header(band).count; ++i) out.push_back({p[i].time, p[i].height, p[i].level});
    EXPECT_EQ(GetHandleSize(band), static_cast<int32_t>(sizeof(RubberBandHeader) + out.size() * sizeof(RubberPoint)))
        << "the handle holds exactly count points";
    return out;
  }

 private:
  std::vector<Handle> bands_;
};

}  // namespace bands_test
