/*
 * Keys pictures by colour and picks a key colour from a picture's edge. Each frame's settings
 * become one Key: the key colour plus a 256-entry table of alpha for each distance. Each pixel's
 * largest channel difference from the key colour indexes that table, and the result scales the
 * pixel's alpha. Rows are handed out in bands over the worker threads. The backdrop colour comes
 * from grouping edge pixels by the upper 5 bits of each channel.
 */
#include "colour_key/colour_matte.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "lumacore/worker_bands.hpp"

namespace colourkey {
namespace {

// The key for one frame: its colour, and its alpha for each distance.
struct Key {
  int32_t red, green, blue;
  std::array<uint8_t, 256> alphaAt;
};

// The settings colour is 0x00BBGGRR, with red in the low byte. With tolerance 48 and softness 32,
// distance 48 gives 0, 64 gives (16 x 255 + 16) / 32 = 128, and 80 or more gives 255. A softness
// of 0 sends every distance past the tolerance to 255, so the division is never reached with zero.
Key keyOf(const Settings &settings) {
  Key key{static_cast<int32_t>(settings.colour & 0xFF), static_cast<int32_t>((settings.colour >> 8) & 0xFF),
          static_cast<int32_t>((settings.colour >> 16) & 0xFF), {}};
  const int32_t tolerance = std::clamp(settings.tolerance, 0, 255), softness = std::clamp(settings.softness, 0, 255);
  for (int32_t distance = 0; distance < 256; ++distance) {
    const int32_t beyond = distance - tolerance;
    key.alphaAt[distance] = static_cast<uint8_t>(beyond <= 0            ? 0
                                                 : beyond >= softness ? 255
                                                                      : (beyond * 255 + softness / 2) / softness);
  }
  return key;
}

// Pixel words are read with blue in the low byte, which is the reverse of the settings colour.
int32_t distanceOf(uint32_t pixel, const Key &key) {
  const int32_t blue = static_cast<int32_t>(pixel & 0xFF), green = static_cast<int32_t>((pixel >> 8) & 0xFF),
                red = static_cast<int32_t>((pixel >> 16) & 0xFF);
  // Each difference is between bytes, so the distance stays within 0 ... 255 and always indexes
  // alphaAt.
  return std::max({std::abs(red - key.red), std::abs(green - key.green), std::abs(blue - key.blue)});
}

// (alpha x key + 127) / 255: t / 255 is (t + 1 + t / 256) / 256 for every t
// below 65535, which these sums are.
uint32_t withAlpha(uint32_t pixel, uint32_t key) {
  // Example: alpha 255 and key 128 give t = 32767, and (32767 + 1 + 127) >> 8 = 128, which matches
  // 32767 / 255 rounded down.
  const uint32_t t = (pixel >> 24) * key + 127;
  return (pixel & 0x00FFFFFFu) | ((t + 1 + (t >> 8)) >> 8) << 24;
}

}  // namespace

// Builds the whole key for one pixel, so it suits single queries rather than loops.
uint8_t keyAlpha(uint32_t pixel, const Settings &settings) {
  const Key key = keyOf(settings);
  return key.alphaAt[distanceOf(pixel, key)];
}

namespace {

void keyRow(const uint32_t *source, uint32_t *destination, int32_t width, const Key &key) {
  for (int32_t x = 0; x < width; ++x) destination[x] = withAlpha(source[x], key.alphaAt[distanceOf(source[x], key)]);
}

}  // namespace

bool keyPicture(const plugins::PictureRows &source, const plugins::PictureRows &destination, const Settings &settings) {
  // Refuses an empty destination or pictures of differing size before any row is touched.
  if (destination.width() == 0 || !source.sameSizeAs(destination)) return false;
  const Key key = keyOf(settings);
  lumacore::forEachBand(destination.height(), destination.width(), [&](int32_t, int32_t first, int32_t end) {
    // Each band covers rows first up to end - 1, and the key is shared read-only by every band.
    for (int32_t y = end - 1; y >= first; --y) keyRow(source.row(y), destination.row(y), destination.width(), key);
  });
  return true;
}

uint32_t backdropColour(const plugins::PictureRows &picture) {
  const int32_t width = picture.width(), height = picture.height();
  if (width == 0) return Settings{}.colour;
  struct Group {
    uint32_t count = 0, firstSeen = 0;
    uint64_t red = 0, green = 0, blue = 0;
  };
  // Holds 32 x 32 x 32 groups, indexed with red in the high 5 bits, then green, then blue.
  std::vector<Group> groups(1 << 15);
  uint32_t seen = 0;
  const auto add = [&](uint32_t p) {
    const uint32_t blue = p & 0xFF, green = (p >> 8) & 0xFF, red = (p >> 16) & 0xFF;
    Group &g = groups[(red >> 3) << 10 | (green >> 3) << 5 | blue >> 3];
    // Records the walk position of a group's first pixel so that ties can be settled by order.
    if (g.count++ == 0) g.firstSeen = seen;
    ++seen;
    g.red += red;
    g.green += green;
    g.blue += blue;
  };
  // Walks the top line, then the bottom line. A one-line picture stops after the top so its pixels
  // are not counted twice.
  for (const int32_t y : {0, height - 1}) {
    if (y == height - 1 && height == 1) break;
    for (int32_t x = 0; x < width; ++x) add(picture.row(y)[x]);
  }
  for (int32_t y = 1; y < height - 1; ++y) {
    add(picture.row(y)[0]);
    // A picture one pixel wide has a single side, which is added once.
    if (width > 1) add(picture.row(y)[width - 1]);
  }
  const Group *best = &groups[0];
  for (const Group &g : groups) {
    // A tie goes to the group seen first. Empty groups never win a tie, so best stays on group 0
    // only when it leads or when every count is 0.
    if (g.count > best->count || (g.count == best->count && g.count > 0 && g.firstSeen < best->firstSeen)) best = &g;
  }
  // Rounds the mean of the group's own pixels, so red sums of 10 + 11 + 11 over 3 give 11. The
  // return packs red low, matching Settings.colour.
  const auto mean = [&](uint64_t sum) { return static_cast<uint32_t>((sum + best->count / 2) / best->count); };
  return mean(best->red) | mean(best->green) << 8 | mean(best->blue) << 16;
}

}  // namespace colourkey
