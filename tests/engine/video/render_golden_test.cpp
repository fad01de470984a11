// Golden renders of a small timeline through EffectFrame: cuts, a cross
// dissolve at 0, 1/4, 1/2 and 1, a wipe with a border and a soft edge, a
// superimpose at 50 %, a green-screen keyed superimpose, motion, fields and
// half size. Each frame's hash is compared with golden/render/render.txt,
// reviewed on golden/render/render.png (tools/contact_sheet); the frames
// are the same bytes with one and two worker threads and from one render
// to the next.
//
// After a deliberate change, run with SCENDRA_UPDATE_GOLDENS=1 to rewrite
// both files, look at the sheet, and say in the commit why they changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "lumacore/clips.h"
#include "lumacore/keys.h"
#include "lumacore/motion.h"
#include "lumacore/transitions.h"
#include "render_test_support.hpp"
#include "tools/contact_sheet/contact_sheet.hpp"

namespace rendertest {
namespace {

struct Shot {
  const char *name;
  int32_t time;
  int32_t flags;
};

constexpr Shot kShots[] = {
    {"cut_matte", 5, kRenderDepth32},
    {"cut_movie", 25, kRenderDepth32},
    {"dissolve_0", 10, kRenderDepth32},
    {"dissolve_quarter", 12, kRenderDepth32},
    {"dissolve_half", 14, kRenderDepth32},
    {"dissolve_1", 18, kRenderDepth32},
    {"wipe_border_soft", 34, kRenderDepth32},
    {"superimpose_50", 42, kRenderDepth32},
    {"green_key", 47, kRenderDepth32},
    {"motion", 65, kRenderDepth32},
    {"fields_dissolve", 12, kRenderDepth32 | kRenderField1},
    {"half_size_wipe", 34, kRenderDepth32 | kRenderHalfWidth | kRenderHalfHeight},
};

class Golden : public RenderHost {
 protected:
  void SetUp() override {
    RenderHost::SetUp();
    const int32_t a = track(kTrackVideoAB), b = track(kTrackVideoAB), t = track(kTrackTransition);
    const int32_t s = track(kTrackSuperimpose);
    const int32_t movieClip = movie(60), barsClip = bars();
    item(a, matte(200, 30, 40), 0, 20);
    item(a, movieClip, 20, 60);
    TrackItem *moving = item(a, barsClip, 60, 70);
    item(b, barsClip, 10, 50);
    const int32_t dissolveClip = NewClip(dissolve, &kBase, 0), wipeClip = NewClip(wipe, &kBase, 0);
    item(t, dissolveClip, 10, 18);
    TrackItem *ended = item(t, dissolveClip, 18, 20);
    ended->transStartPercent = 10000;  // the dissolve at its end: all B
    TrackItem *wiping = item(t, wipeClip, 30, 38);
    wiping->transSelected = kEdgeLeft;
    wiping->transBorderWidth = 2;
    wiping->transBorderColor = 0x0000FFFF;  // yellow
    wipeSettings_ = NewHandleClear(8);
    const int32_t soft[2] = {1, 6};
    std::memcpy(*wipeSettings_, soft, sizeof soft);
    luma::storeField32<Handle>(wiping, offsetof(TrackItem, transSettings), wipeSettings_);
    TrackItem *half = item(s, matte(20, 200, 60), 40, 45);
    half->opacityPercent = 50;
    TrackItem *keyed = item(s, barsClip, 45, 50);
    keyed->keyType = kKeyGreenScreen;
    keyed->keyValue = 50 << 8 | 200 << 16 | 100 << 24;  // blend 50, threshold 200, cutoff 100
    motion_ = motionSettings();
    luma::storeField32<Handle>(moving, offsetof(TrackItem, motion), motion_);
  }
  void TearDown() override {
    DisposeHandle(wipeSettings_);
    DisposeHandle(motion_);
    RenderHost::TearDown();
  }

  // Zoomed to 60 % and turned from 0 to 40 degrees about the centre.
  static Handle motionSettings() {
    MotionHeader header{};
    header.count = 2;
    MotionPoint points[2] = {};
    for (int i = 0; i < 2; ++i) {
      points[i].spot[0] = 40;
      points[i].spot[1] = 30;
      points[i].zoom = 60;
      points[i].time = static_cast<int16_t>(i * 1000);
      points[i].rot = static_cast<int16_t>(i * 40);
      points[i].ratio = kMotionDefaultRatio;
      points[i].code = kMotionRatioCode;
    }
    Handle h = NewHandle(sizeof header + sizeof points);
    std::memcpy(*h, &header, sizeof header);
    std::memcpy(*h + sizeof header, points, sizeof points);
    return h;
  }

  std::vector<std::vector<uint32_t>> renderAll() {
    std::vector<std::vector<uint32_t>> out;
    for (const Shot &shot : kShots) out.push_back(frame(shot.time, shot.flags));
    return out;
  }

 private:
  Handle wipeSettings_ = nullptr;
  Handle motion_ = nullptr;
};

uint64_t fnv1a(const std::vector<uint32_t> &words) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) h = (h ^ (w >> (8 * i) & 0xFF)) * 0x100000001B3ull;
  return h;
}

std::string hex(uint64_t v) {
  std::ostringstream s;
  s << std::hex << std::setw(16) << std::setfill('0') << v;
  return s.str();
}

TEST_F(Golden, TheTimelineRendersItsGoldensWithOneAndTwoWorkers) {
  startPool(1);
  const auto one = renderAll();
  const auto again = renderAll();
  startPool(2);
  const auto two = renderAll();
  for (size_t i = 0; i < std::size(kShots); ++i) {
    EXPECT_EQ(one[i], again[i]) << kShots[i].name << ": run to run";
    EXPECT_EQ(one[i], two[i]) << kShots[i].name << ": one and two workers";
  }
  const std::string dir = RENDER_GOLDEN_DIR;
  if (std::getenv("SCENDRA_UPDATE_GOLDENS")) {
    std::ofstream list(dir + "/render.txt");
    list << "# EffectFrame over the golden timeline (64 x 48, 32 bits): name, time, render flags,\n"
            "# FNV-1a 64 of the frame's bytes top line first. Reviewed on render.png, in this order,\n"
            "# four to a row.\n";
    std::vector<scendra::tools::SheetPicture> sheet;
    for (size_t i = 0; i < std::size(kShots); ++i) {
      list << kShots[i].name << ' ' << kShots[i].time << ' ' << std::hex << kShots[i].flags << std::dec << ' '
           << hex(fnv1a(one[i])) << '\n';
      sheet.push_back({kWidth, kHeight, one[i]});
    }
    ASSERT_TRUE(scendra::tools::writeContactSheet(dir + "/render.png", sheet, 4));
    return;
  }
  std::map<std::string, std::string> goldens;
  std::ifstream list(dir + "/render.txt");
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, time, flags, hash;
    fields >> name >> time >> flags >> hash;
    goldens[name] = hash;
  }
  ASSERT_EQ(goldens.size(), std::size(kShots)) << dir << "/render.txt";
  for (size_t i = 0; i < std::size(kShots); ++i)
    EXPECT_EQ(goldens[kShots[i].name], hex(fnv1a(one[i]))) << kShots[i].name;
}

}  // namespace
}  // namespace rendertest
