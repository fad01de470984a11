// The cross dissolve: its mixing, and the plug-in called through the
// engine's transition host.
#include <algorithm>

#include "cross_dissolve/dissolve.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/worker_threads.h"
#include "tests/engine/video/transition_test_support.hpp"

namespace {

using namespace transitiontest;

// The rows pin the rounding and the limits: 1/3 of 256 is 85.33, giving 85, and 2/3 is 170.67,
// giving 171. Progress below 0 or past the total is held to 0 or 256, and a total of 0 gives 0. In
// the last row, part × 256 is beyond the int32_t range, yet the weight comes out as 243.8 rounded
// to 244.
TEST(DissolveMix, TheWeightIsTheProgressIn256thsRounded) {
  struct Row {
    int32_t part, total;
    uint32_t weight;
  };
  for (const Row &row : {Row{0, 10, 0}, Row{10, 10, 256}, Row{1, 2, 128}, Row{1, 3, 85}, Row{2, 3, 171},
                         Row{1, 512, 1}, Row{1, 1024, 0}, Row{-5, 10, 0}, Row{15, 10, 256}, Row{3, 0, 0},
                         Row{2000000000, 2100000000, 244}}) {
    EXPECT_EQ(dissolve::weightOf(row.part, row.total), row.weight) << row.part << "/" << row.total;
  }
}

TEST(DissolveMix, EveryPairOfBytesMixesByTheWeight) {
  // All 65,536 pairs in one row, at the ends and half way.
  std::vector<uint8_t> first(65536 + 7), second(65536 + 7), out(65536 + 7);
  // The low byte of i goes to first and the high byte to second, so the 65,536 indices hold every
  // pair once. The seven extra indices wrap to the pairs (0, 0) to (6, 0) and make the row length
  // odd.
  for (size_t i = 0; i < first.size(); ++i) {
    first[i] = static_cast<uint8_t>(i);
    second[i] = static_cast<uint8_t>(i >> 8);
  }
  for (const uint32_t weight : {0u, 256u, 128u}) {
    SCOPED_TRACE(weight);
    dissolve::mixRow(first.data(), second.data(), out.data(), out.size(), weight);
    for (size_t i = 0; i < out.size(); ++i) {
      // At 128 the halves round up, so the pair 1 and 2 gives 2.
      const uint32_t expected = weight == 0 ? first[i] : weight == 256 ? second[i] : (first[i] + second[i] + 1) / 2;
      ASSERT_EQ(out[i], expected) << i;
    }
  }
}

// Loads the dissolve plug-in as a transition module; every test needs the returned module id to be
// non-zero.
class CrossDissolvePlugin : public TransitionHost {
 protected:
  void SetUp() override {
    TransitionHost::SetUp();
    dissolve = AddFile(CROSS_DISSOLVE_MODULE, 0, 0, LUMA_FOURCC('S', 'P', 'F', 'X'));
    ASSERT_NE(dissolve, 0);
  }
  // The dissolve of two pictures at part / total.
  std::vector<uint32_t> dissolved(PPix first, PPix second, int32_t part, int32_t total) {
    LRect bounds{};
    ppixGetBounds(first, &bounds);
    // The output has the first source's size and starts zeroed, so any pixel the plug-in leaves
    // unwritten shows up as 0.
    const PixOwner out = picture(bounds.right, bounds.bottom, 0);
    Handle r = record(first, second, out.get(), part, total);
    const ItemBytes fields = item();
    // A result of 0 is the plug-in's success. The record handle is freed right after the call, and
    // the output's words are copied out before its owner frees the picture.
    EXPECT_EQ(EffectCore(dissolve, r, nullptr, fields.settings()), 0);
    DisposeHandle(r);
    return pixels(out.get());
  }
  int16_t dissolve = 0;
};

TEST_F(CrossDissolvePlugin, IsATransitionOfTheThirdInterface) {
  EXPECT_EQ(PlugVersionCheck(dissolve, LUMA_FOURCC('S', 'P', 'F', 'X')), 3);
}

// Traced on the low bytes, 0xC0 and 0x00: (192 × 192 + 0 × 64 + 128) / 256 = 144.5, which is kept
// as 144, or 0x90.
TEST_F(CrossDissolvePlugin, FadesEveryByteFromTheFirstSourceToTheSecond) {
  const PixOwner a = picture(8, 4, 0xFF2040C0u), b = picture(8, 4, 0x00E0A000u);
  EXPECT_EQ(dissolved(a.get(), b.get(), 0, 4), pixels(a.get()));
  EXPECT_EQ(dissolved(a.get(), b.get(), 4, 4), pixels(b.get()));
  // A quarter: (a x 192 + b x 64 + 128) / 256 per byte.
  EXPECT_EQ(dissolved(a.get(), b.get(), 1, 4), std::vector<uint32_t>(32, 0xBF505890u));
  // A transition of no length shows the first source.
  EXPECT_EQ(dissolved(a.get(), b.get(), 3, 0), pixels(a.get()));
}

// Each render starts its own pool and stops it with TerminateMP, so the two runs share no workers.
// Both pictures are filled with multiplicative mixes of x and y, so neighbouring pixels differ. A
// progress of 37 out of 100 lies between the ends, so both sources take part in every byte.
TEST_F(CrossDissolvePlugin, OneAndTwoWorkersGiveTheSameBytes) {
  const auto render = [&](int workers) {
    startPool(workers);
    constexpr int32_t w = 640, h = 360;
    const PixOwner a = picture(w, h, 0), b = picture(w, h, 0);
    const luma::video::PixView va = luma::video::pixView(a.get()), vb = luma::video::pixView(b.get());
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        va.line32(y)[x] = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u);
        vb.line32(y)[x] = static_cast<uint32_t>(y * 2246822519u ^ x * 3266489917u);
      }
    }
    std::vector<uint32_t> out = dissolved(a.get(), b.get(), 37, 100);
    TerminateMP();
    return out;
  };
  EXPECT_EQ(render(1), render(2));
}

}  // namespace
