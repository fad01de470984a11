// Our filters over a golden picture, each result pinned by its hash in
// golden/filters.txt and shown in golden/filters.png (the source first,
// then the results in the list's order; keyed results over a checkerboard
// so that their alpha shows), and the same bytes from one worker thread
// and from two.
//
// After a deliberate change, run with SCENDRA_UPDATE_GOLDENS=1 to rewrite
// both files, look at the sheet, and say in the commit why they changed.
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "brightness_contrast/tone_curve.hpp"
#include "colour_balance/channel_gains.hpp"
#include "colour_key/colour_matte.hpp"
#include "filter_plugins_support.hpp"
#include "gaussian_blur/box_blur.hpp"
#include "lumacore/worker_bands.hpp"
#include "lumacore/worker_threads.h"
#include "tools/contact_sheet/contact_sheet.hpp"

namespace {

using namespace filterplugins;

constexpr int32_t kWidth = 64, kHeight = 48;

// Colour sweeps on the left, a face of warm tones before a green screen on
// the right, a white bar with a black line across the bottom.
uint32_t goldenAt(int32_t x, int32_t y) {
  if (y >= 40) return (x / 4) % 2 == 0 && y < 44 ? bgra(255, 255, 255, 255) : bgra(0, 0, 0, 255);
  if (x < 32) return bgra((x * 8) & 255, (y * 6) & 255, ((x + y) * 4) & 255, 255);
  const int32_t dx = x - 48, dy = y - 20;
  if (dx * dx + dy * dy * 2 < 120) return bgra(90 + dy, 130 + dx, 210, 255);
  return bgra(40 + (x + y) % 3, 200 - y / 4, 30, 255);
}

uint32_t checkerAt(int32_t x, int32_t y) { return (x / 4 + y / 4) % 2 ? 0xFF606060u : 0xFFA0A0A0u; }

struct Case {
  std::string name;
  int16_t module;
  std::vector<uint8_t> block;
  bool keyed;
};

std::string hex(uint64_t v) {
  std::ostringstream s;
  s << std::hex << std::setw(16) << std::setfill('0') << v;
  return s.str();
}

uint64_t fnv1a(const std::vector<uint32_t> &words) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) h = (h ^ (w >> (8 * i) & 0xFF)) * 0x100000001B3ull;
  return h;
}

// The picture over a checkerboard by its alpha, for the sheet.
std::vector<uint32_t> overChecker(const std::vector<uint32_t> &words) {
  std::vector<uint32_t> out(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    const uint32_t p = words[i], back = checkerAt(static_cast<int32_t>(i) % kWidth, static_cast<int32_t>(i) / kWidth);
    const uint32_t a = p >> 24;
    uint32_t mixed = 0xFF000000u;
    for (int s = 0; s < 24; s += 8)
      mixed |= ((((p >> s) & 0xFF) * a + ((back >> s) & 0xFF) * (255 - a) + 127) / 255) << s;
    out[i] = mixed;
  }
  return out;
}

class FilterGoldens : public FilterPlugins {
 protected:
  std::vector<Case> cases() const {
    return {
        {"brightness+40_contrast+30", brightnessContrast, bytesOf(brightness::Settings{1, 40, 30}), false},
        {"brightness-30_contrast-60", brightnessContrast, bytesOf(brightness::Settings{1, -30, -60}), false},
        {"balance_120_90_60", colourBalance, bytesOf(balance::Settings{1, 120, 90, 60}), false},
        {"blur_1.5", gaussianBlur, bytesOf(blur::Settings{1, 3u << 15}), false},
        {"blur_4", gaussianBlur, bytesOf(blur::Settings{1, 4u << 16}), false},
        {"key_green_40_40", colourKey, bytesOf(colourkey::Settings{1, 0x001EC828, 40, 40}), true},
    };
  }
  std::vector<uint32_t> run(const Case &c, int32_t width = kWidth, int32_t height = kHeight) {
    const PixOwner source = picture(width, height, goldenAt);
    return render(c.module, source.get(), c.block);
  }
};

TEST_F(FilterGoldens, EveryFilterMatchesItsGolden) {
  const std::string dir = FILTERS_GOLDEN_DIR;
  if (std::getenv("SCENDRA_UPDATE_GOLDENS")) {
    std::ofstream list(dir + "/filters.txt");
    list << "# Our filters over the golden picture: case, FNV-1a 64 of the result's bytes, top line\n"
            "# first. Reviewed on filters.png: the source, then the cases in this order.\n";
    const PixOwner source = picture(kWidth, kHeight, goldenAt);
    std::vector<scendra::tools::SheetPicture> sheet{{kWidth, kHeight, pixels(source.get())}};
    for (const Case &c : cases()) {
      const std::vector<uint32_t> words = run(c);
      list << c.name << ' ' << hex(fnv1a(words)) << '\n';
      sheet.push_back({kWidth, kHeight, c.keyed ? overChecker(words) : words});
    }
    ASSERT_TRUE(scendra::tools::writeContactSheet(dir + "/filters.png", sheet, 4));
    return;
  }
  std::map<std::string, std::string> goldens;
  std::ifstream list(dir + "/filters.txt");
  for (std::string line; std::getline(list, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hash;
    fields >> name >> hash;
    goldens[name] = hash;
  }
  ASSERT_EQ(goldens.size(), cases().size()) << dir << "/filters.txt";
  for (const Case &c : cases()) EXPECT_EQ(goldens[c.name], hex(fnv1a(run(c)))) << c.name;
}

TEST_F(FilterGoldens, OneWorkerAndTwoGiveTheSameBytes) {
  // Large enough for two bands.
  constexpr int32_t kBig = 320, kTall = 240;
  std::vector<std::vector<uint32_t>> single;
  startPool(1);
  for (const Case &c : cases()) single.push_back(run(c, kBig, kTall));
  TerminateMP();
  startPool(2);
  ASSERT_EQ(lumacore::lockBands(kTall, kBig), 2);
  ScCancelMP();
  const std::vector<Case> all = cases();
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(run(all[i], kBig, kTall), single[i]) << all[i].name;
}

}  // namespace
