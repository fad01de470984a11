// The wipe: its line in every direction, its soft edge, and the plug-in
// called through the engine's transition host with the host's border.
#include <algorithm>
#include <cstring>

#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/worker_threads.h"
#include "tests/engine/video/transition_test_support.hpp"
#include "wipe/wipe_edge.hpp"

namespace {

using namespace transitiontest;

// The covered pixels of a width x height picture as rows of '#' and '.'.
std::vector<std::string> coverage(wipe::From from, int32_t width, int32_t height, int32_t part, int32_t total) {
  const wipe::Line line(from, width, height, part, total, 0);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < height; ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) row += line.covered(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(WipeLine, EachEdgeAndCornerStartsTheWipe) {
  using R = std::vector<std::string>;
  EXPECT_EQ(coverage(wipe::From::Left, 4, 2, 1, 2), (R{"##..", "##.."}));
  EXPECT_EQ(coverage(wipe::From::Right, 4, 2, 1, 4), (R{"...#", "...#"}));
  EXPECT_EQ(coverage(wipe::From::Top, 2, 4, 3, 4), (R{"##", "##", "##", ".."}));
  EXPECT_EQ(coverage(wipe::From::Bottom, 2, 4, 1, 2), (R{"..", "..", "##", "##"}));
  EXPECT_EQ(coverage(wipe::From::TopLeft, 4, 4, 1, 2), (R{"####", "###.", "##..", "#..."}));
  EXPECT_EQ(coverage(wipe::From::BottomRight, 4, 4, 1, 4), (R{"....", "....", "...#", "..##"}));
  // Nothing at the start, everything at the end, whatever the direction.
  for (const auto from : {wipe::From::Left, wipe::From::TopRight, wipe::From::BottomLeft}) {
    EXPECT_EQ(coverage(from, 3, 3, 0, 5), (R{"...", "...", "..."}));
    EXPECT_EQ(coverage(from, 3, 3, 5, 5), (R{"###", "###", "###"}));
    EXPECT_EQ(coverage(from, 3, 3, 5, 0), (R{"...", "...", "..."}));  // no length
  }
  EXPECT_EQ(wipe::fromEdges(0), wipe::From::Left);
  EXPECT_EQ(wipe::fromEdges(kEdgeBottom | kEdgeTopLeft), wipe::From::Bottom);
  EXPECT_EQ(wipe::fromEdges(kEdgeBottomRight), wipe::From::BottomRight);
}

TEST(WipeLine, ASoftEdgeBlendsTheColoursButNotTheAlpha) {
  const wipe::Line line(wipe::From::Left, 16, 1, 1, 2, 4);
  std::vector<uint32_t> first(16, 0x10000000u), second(16, 0x20FFFFFFu), out(16);
  wipe::wipeRow(line, 0, first.data(), second.data(), out.data(), 16);
  // Half way up the ramp at the line (x = 8), whole half a ramp off; the
  // alpha is the covering source's up to the line and the other's after.
  std::vector<uint32_t> expected(16, 0x10000000u);
  std::fill(expected.begin(), expected.begin() + 7, 0x20FFFFFFu);
  expected[7] = 0x20BFBFBFu;
  expected[8] = 0x10808080u;
  expected[9] = 0x10404040u;
  EXPECT_EQ(out, expected);
}

class WipePlugin : public TransitionHost {
 protected:
  // Settings of that softness, made the item's; the caller disposes them.
  static Handle giveSettings(ItemBytes &fields, int32_t softness) {
    Handle settings = NewHandleClear(wipe::kSettingsBytes);
    const wipe::Settings soft{1, softness};
    std::memcpy(*settings, &soft, sizeof soft);
    luma::storeField32<Handle>(fields.get(), offsetof(TrackItem, transSettings), settings);
    return settings;
  }
  void SetUp() override {
    TransitionHost::SetUp();
    wipeModule = AddFile(WIPE_MODULE, 0, 0, LUMA_FOURCC('S', 'P', 'F', 'X'));
    ASSERT_NE(wipeModule, 0);
  }
  int16_t wipeModule = 0;
};

TEST_F(WipePlugin, SetupMakesItsSettingsAndChoosesTheLeftEdge) {
  EXPECT_EQ(PlugVersionCheck(wipeModule, LUMA_FOURCC('S', 'P', 'F', 'X')), 3);
  Handle r = NewHandleClear(sizeof(TransitionRecord));
  EXPECT_EQ(Effect(wipeModule, kTransitionSetup, r), 0);
  auto &fields = *reinterpret_cast<TransitionRecord *>(*r);
  EXPECT_EQ(fields.edges, kEdgeLeft);
  Handle settings = fields.settings;
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(GetHandleSize(settings), wipe::kSettingsBytes);
  wipe::Settings made;
  std::memcpy(&made, *settings, sizeof made);
  EXPECT_EQ(made.version, 1);
  EXPECT_EQ(made.softness, 0);
  // Chosen settings are kept.
  fields.edges = kEdgeTop;
  EXPECT_EQ(Effect(wipeModule, kTransitionSetup, r), 0);
  EXPECT_EQ(reinterpret_cast<TransitionRecord *>(*r)->settings.get(), settings);
  EXPECT_EQ(reinterpret_cast<TransitionRecord *>(*r)->edges, kEdgeTop);
  DisposeHandle(settings);
  DisposeHandle(r);
}

TEST_F(WipePlugin, TheHostsBorderFollowsTheLineOfASoftWipe) {
  constexpr int32_t w = 32, h = 8;
  const PixOwner a = picture(w, h, 0xFF000000u), b = picture(w, h, 0xFFFFFFFFu), d = picture(w, h, 0);
  ItemBytes fields = item();
  fields->transBorderWidth = 1;
  fields->transBorderColor = 0x0000FF;
  Handle settings = giveSettings(fields, 8);
  Handle r = record(a.get(), b.get(), d.get(), 1, 2);
  reinterpret_cast<TransitionRecord *>(*r)->edges = kEdgeLeft;
  ASSERT_EQ(EffectCore(wipeModule, r, nullptr, fields.settings()), 0);
  // The line lies between x = 15 and 16: the border there, the soft ramp
  // around it, the whole sources further off.
  for (int32_t y = 0; y < h; ++y) {
    EXPECT_EQ(pixel(d.get(), 15, y), 0xFFFF0000u);
    EXPECT_EQ(pixel(d.get(), 16, y), 0xFFFF0000u);
    EXPECT_EQ(pixel(d.get(), 13, y), 0xFFDFDFDFu);
    EXPECT_EQ(pixel(d.get(), 18, y), 0xFF404040u);
    EXPECT_EQ(pixel(d.get(), 0, y), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(d.get(), 31, y), 0xFF000000u);
  }
  DisposeHandle(r);
  DisposeHandle(settings);
}

TEST_F(WipePlugin, OneAndTwoWorkersGiveTheSameBytes) {
  const auto render = [&](int workers) {
    startPool(workers);
    constexpr int32_t w = 400, h = 300;
    const PixOwner a = picture(w, h, 0xFF102030u), b = picture(w, h, 0x80E0D0C0u), d = picture(w, h, 0);
    ItemBytes fields = item();
    fields->transAntiAlias = 2;
    Handle settings = giveSettings(fields, 24);
    Handle r = record(a.get(), b.get(), d.get(), 2, 5);
    reinterpret_cast<TransitionRecord *>(*r)->edges = kEdgeBottomLeft;
    EXPECT_EQ(EffectCore(wipeModule, r, nullptr, fields.settings()), 0);
    DisposeHandle(r);
    DisposeHandle(settings);
    TerminateMP();
    return pixels(d.get());
  };
  EXPECT_EQ(render(1), render(2));
}

}  // namespace
