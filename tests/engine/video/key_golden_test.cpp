// Every key type over a set of pictures, plain and with drop shadow and
// smoothing, at opacities 0, 1, 128 and 255: each result's hash against the
// reviewed goldens in golden/keys/keys.txt. golden/keys/keys.png shows the
// same results, one row a key type (in type order), the columns the four
// opacities plain and then the four with shadow and smoothing.
//
// After a deliberate change, run with SCENDRA_UPDATE_GOLDENS=1 to rewrite
// both files, look at the sheet, and say in the commit why they changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>

#include "key_test_support.hpp"
#include "tools/contact_sheet/contact_sheet.hpp"

namespace {

using namespace keytest;

constexpr int32_t kWidth = 64, kHeight = 48;

// Inside the ellipse of centre (cx, cy) and radii (rx, ry).
bool inEllipse(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  const int32_t dx = x - cx, dy = y - cy;
  return dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
}

// The source: colour sweeps on the left (an alpha ramp below), a subject
// before a blue screen at the top right and before a green screen at the
// bottom right.
uint32_t sourceAt(int32_t x, int32_t y) {
  if (x < 32) {
    const uint32_t alpha = y < 24 ? 255 : static_cast<uint32_t>(x * 8);
    return bgra(((x + y) * 4) & 255, (y * 5) & 255, (x * 8) & 255, alpha);
  }
  if (y < 24) return inEllipse(x, y, 48, 12, 8, 6) ? bgra(110, 150, 210, 255) : bgra(230, 40 + y, 30, 255);
  return inEllipse(x, y, 48, 36, 8, 6) ? bgra(180, 120, 90, 255) : bgra(40, 220 - (y - 24), 50, 255);
}
// A checkerboard below.
uint32_t destAt(int32_t x, int32_t y) { return (x / 8 + y / 8) % 2 ? bgra(60, 60, 60, 255) : bgra(200, 180, 160, 255); }
// A soft disc for the mattes.
uint32_t matteAt(int32_t x, int32_t y) {
  const int32_t d2 = (x - 32) * (x - 32) + (y - 24) * (y - 24);
  const uint32_t m = d2 >= 30 * 30 ? 0 : 255 - static_cast<uint32_t>(d2 * 255 / (30 * 30));
  return bgra(m, m, 255 - m / 2, 0);
}

KeySetup keyOf(int16_t type) {
  KeySetup k;
  k.type = type;
  // A garbage matte a little inside the frame, no two sides parallel.
  k.garbage[0] = {4, 3};
  k.garbage[1] = {112, 1};
  k.garbage[2] = {114, 84};
  k.garbage[3] = {2, 86};
  k.matteFile = -1;
  switch (type) {
    case kKeyChroma:
      k.colorRef = 0x0028DC32;  // the green screen's colour
      k.similarity = 30;
      k.blend = 50;
      k.threshold = 40;
      k.cutoff = 120;
      break;
    case kKeyRGBDifference:
      k.colorRef = 0x00E6281E;  // the blue screen's colour
      k.similarity = 20;
      break;
    case kKeyLuminance:
      k.threshold = 60;
      k.cutoff = 180;
      break;
    case kKeyDifferenceMatte:
      k.similarity = 30;
      break;
    case kKeyBlueScreen:
    case kKeyGreenScreen:
    case kKeyNonRed:
      k.threshold = 200;
      k.cutoff = 100;
      k.blend = 50;
      break;
    case kKeyMultiply:
    case kKeyScreen:
      k.cutoff = 255;
      break;
    default:
      break;
  }
  return k;
}

uint64_t fnv1a(const std::vector<uint32_t> &words) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) h = (h ^ (w >> (8 * i) & 0xFF)) * 0x100000001B3ull;
  return h;
}

struct Rendered {
  std::string key;  // "<type> <variant> <opacity>"
  std::string name;
  uint64_t hash;
  std::vector<uint32_t> words;
};

std::vector<Rendered> renderAll() {
  std::vector<Rendered> out;
  for (int16_t type = 0; type < kKeyTypeCount; ++type) {
    for (const bool finished : {false, true}) {
      for (const int32_t level : {0, 1, 128, 255}) {
        KeySetup k = keyOf(type);
        k.dropShadow = finished;
        k.smoothing = finished ? 2 : 0;
        PixOwner src = picture(kWidth, kHeight, sourceAt), dst = picture(kWidth, kHeight, destAt);
        PixOwner matte = picture(kWidth, kHeight, matteAt);
        DoImageKey(src.get(), dst.get(), matte.get(), nullptr, level * 257, KeyItem(k));
        std::ostringstream key;
        key << std::setw(2) << std::setfill('0') << type << (finished ? " shadow+smoothing " : " plain ") << level;
        std::vector<uint32_t> words = wordsOf(dst.get());
        const uint64_t hash = fnv1a(words);
        out.push_back({key.str(), GetKeyTypeName(type), hash, std::move(words)});
      }
    }
  }
  return out;
}

std::string hex(uint64_t v) {
  std::ostringstream s;
  s << std::hex << std::setw(16) << std::setfill('0') << v;
  return s.str();
}

void writeGoldens(const std::vector<Rendered> &rendered) {
  std::ofstream list(std::string(KEYS_GOLDEN_DIR) + "/keys.txt");
  list << "# DoImageKey over the golden pictures: type, variant, opacity byte, FNV-1a 64 of the\n"
          "# destination's bytes top line first. Reviewed on keys.png (rows by type, columns\n"
          "# the opacities 0, 1, 128, 255 plain, then with drop shadow and smoothing 2).\n";
  std::vector<scendra::tools::SheetPicture> sheet;
  for (const Rendered &r : rendered) {
    list << r.key << ' ' << hex(r.hash) << "  " << r.name << '\n';
    sheet.push_back({kWidth, kHeight, r.words});
  }
  ASSERT_TRUE(scendra::tools::writeContactSheet(std::string(KEYS_GOLDEN_DIR) + "/keys.png", sheet, 8));
}

std::map<std::string, std::string> readGoldens() {
  std::map<std::string, std::string> goldens;
  std::ifstream list(std::string(KEYS_GOLDEN_DIR) + "/keys.txt");
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string type, variant, level, hash;
    fields >> type >> variant >> level >> hash;
    goldens[type + ' ' + variant + ' ' + level] = hash;
  }
  return goldens;
}

TEST_F(KeyTest, EveryKeyTypeMatchesItsGoldens) {
  const std::vector<Rendered> rendered = renderAll();
  if (std::getenv("SCENDRA_UPDATE_GOLDENS")) {
    writeGoldens(rendered);
    return;
  }
  const std::map<std::string, std::string> goldens = readGoldens();
  ASSERT_EQ(goldens.size(), rendered.size()) << "golden/keys/keys.txt";
  for (const Rendered &r : rendered) {
    const auto found = goldens.find(r.key);
    ASSERT_NE(found, goldens.end()) << r.key;
    EXPECT_EQ(found->second, hex(r.hash)) << r.key << " (" << r.name << ")";
  }
}

}  // namespace
