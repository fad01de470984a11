// In-memory drawing surfaces and their registry.
#include "platform/surface.hpp"

#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/system_info.hpp"
#include "platform/windows.hpp"

namespace platform {
namespace {

// One surface: pixels at index y * width + x, a palette that is not owned yet is read at every
// colour conversion, and one log entry per drawBitmap call.
struct SurfaceRecord {
  SurfaceInfo info;
  std::vector<uint32_t> pixels;  // rows from the top
  const Palette *palette = nullptr;
  std::vector<DrawRecord> log;
};

// All surface state sits behind the one mutex; next starts at 1 so 0 stays free for no surface,
// and ids are never reused.
struct Registry {
  std::mutex mutex;
  std::unordered_map<SurfaceId, SurfaceRecord> surfaces;
  std::unordered_map<WindowId, SurfaceId> windowSurfaces;
  SurfaceId next = 1;
};

// A function-local static, built on first call with initialisation the language makes thread-safe.
Registry &registry() {
  static Registry r;
  return r;
}

SurfaceRecord *find(Registry &r, SurfaceId id) {
  const auto it = r.surfaces.find(id);
  return it == r.surfaces.end() ? nullptr : &it->second;
}

// Caller holds the mutex. A zero width or height gives a surface with no pixels; the pixel count
// is multiplied in size_t.
SurfaceId add(Registry &r, int32_t width, int32_t height, int32_t depth, DeviceKind kind) {
  if ((depth != 8 && depth != 32) || width < 0 || height < 0) return 0;
  const SurfaceId id = r.next++;
  SurfaceRecord &s = r.surfaces[id];
  s.info = {width, height, depth, kind};
  s.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return id;
}

// 0x00BBGGRR and 0x00RRGGBB are the same three bytes in the other order.
constexpr uint32_t swapRedBlue(uint32_t c) { return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu); }

// The palette entry closest to a 0x00RRGGBB colour by squared distance.
uint32_t nearestIndex(const Palette *palette, uint32_t rgb) {
  // A null or empty palette gives index 0. The strict < keeps the lowest index among equal
  // distances: 0xFF0000 matches system entries 190 and 249 exactly and gives 190.
  if (!palette) return 0;
  uint32_t best = 0;
  int32_t bestDistance = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i < palette->colors.size(); ++i) {
    // Entries are 0x00BBGGRR references, so they are swapped to compare channel by channel; the
    // largest distance, 3 * 255 * 255, fits in 32 bits.
    const uint32_t c = swapRedBlue(palette->colors[i]);
    int32_t distance = 0;
    for (int shift : {0, 8, 16}) {
      const int32_t d = static_cast<int32_t>(rgb >> shift & 0xFF) - static_cast<int32_t>(c >> shift & 0xFF);
      distance += d * d;
    }
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint32_t>(i);
    }
  }
  return best;
}

// The stored value of a bitmap pixel on the surface.
uint32_t landed(const SurfaceRecord &s, const Bitmap &b, int32_t x, int32_t y) {
  // Bitmap rows run bottom-up, so top-based y reads line height - 1 - y: with height 4, y 0 is the
  // line three rows above bits.
  const uint8_t *line = b.bits + static_cast<ptrdiff_t>(b.rowBytes) * (b.height - 1 - y);
  if (b.depth == 8) {
    const uint8_t index = line[x];
    if (s.info.depth == 8) return index;
    // With no palette, or an index past its end, the pixel lands as 0.
    return s.palette && index < s.palette->colors.size() ? swapRedBlue(s.palette->colors[index]) : 0;
  }
  // Pixels are 3 or 4 bytes in blue, green, red order, so p[2] is red.
  const uint8_t *p = line + static_cast<ptrdiff_t>(x) * (b.depth / 8);
  const uint32_t rgb = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
  return s.info.depth == 8 ? nearestIndex(s.palette, rgb) : rgb;
}

}  // namespace

SurfaceId createSurface(int32_t width, int32_t height, int32_t depth, DeviceKind kind) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  return add(r, width, height, depth, kind);
}

bool destroySurface(SurfaceId surface) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  // Drops any window mapping to the id first, so no window keeps a destroyed surface.
  std::erase_if(r.windowSurfaces, [&](const auto &entry) { return entry.second == surface; });
  return r.surfaces.erase(surface) > 0;
}

SurfaceId getWindowDC(WindowId window) {
  // The window is queried before the registry mutex is taken.
  if (!isWindow(window)) return 0;
  const Rect client = clientRect(window);
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  if (const auto it = r.windowSurfaces.find(window); it != r.windowSurfaces.end()) {
    const SurfaceRecord *s = find(r, it->second);
    // A kept surface is reused only while it matches the client size; otherwise its picture is
    // lost.
    if (s && s->info.width == client.width() && s->info.height == client.height()) return it->second;
    r.surfaces.erase(it->second);  // the window was resized: a new surface of its size
  }
  const SurfaceId id = add(r, client.width(), client.height(), screenDepth(), DeviceKind::RasterDisplay);
  // On failure, such as a screen depth other than 8 or 32, nothing is stored and the next call
  // tries again.
  if (id) r.windowSurfaces[window] = id;
  return id;
}

// Nothing to do: the surface stays with its window until discardWindowSurface or destroySurface.
void releaseDC(SurfaceId) {}

void discardWindowSurface(WindowId window) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  if (const auto it = r.windowSurfaces.find(window); it != r.windowSurfaces.end()) {
    r.surfaces.erase(it->second);
    r.windowSurfaces.erase(it);
  }
}

std::optional<SurfaceInfo> surfaceInfo(SurfaceId surface) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  const SurfaceRecord *s = find(r, surface);
  return s ? std::optional(s->info) : std::nullopt;
}

const Palette &systemPalette() {
  static const Palette palette = [] {
    Palette p;
    p.colors = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0xC0DCC0, 0xF0CAA6};
    for (uint32_t red = 0; red < 6; ++red) {
      for (uint32_t green = 0; green < 6; ++green) {
        // Builds 0x00BBGGRR so the index is 10 + 36 red + 6 green + blue: red 1, green 0, blue 2
        // is index 46, colour 0x660033.
        for (uint32_t blue = 0; blue < 6; ++blue) p.colors.push_back(blue * 51 << 16 | green * 51 << 8 | red * 51);
      }
    }
    // 10 + 216 = 226 entries; black padding to 246 puts the last ten at 246 to 255.
    p.colors.resize(246, 0);
    for (const uint32_t c : {0xF0FBFFu, 0xA4A0A0u, 0x808080u, 0x0000FFu, 0x00FF00u, 0x00FFFFu, 0xFF0000u, 0xFF00FFu,
                             0xFFFF00u, 0xFFFFFFu}) {
      p.colors.push_back(c);
    }
    return p;
  }();
  return palette;
}

const Palette *selectPalette(SurfaceId surface, const Palette *palette) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  SurfaceRecord *s = find(r, surface);
  if (!s) return nullptr;
  // Null results both for an unknown surface and when no palette was selected before.
  return std::exchange(s->palette, palette);
}

bool fillSolid(SurfaceId surface, const Rect *rect, uint32_t colorRef) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  SurfaceRecord *s = find(r, surface);
  if (!s) return false;
  const Rect whole{0, 0, s->info.width, s->info.height};
  const Rect area = rect ? *rect : whole;
  // A reference 0x0000FF (red) is stored as 0xFF0000 on a 32-bit surface.
  const uint32_t value =
      s->info.depth == 8 ? nearestIndex(s->palette, swapRedBlue(colorRef)) : swapRedBlue(colorRef);
  // Clipped to the surface; a rectangle with right <= left or bottom <= top fills nothing.
  for (int32_t y = std::max(area.top, 0); y < std::min(area.bottom, whole.bottom); ++y)
    for (int32_t x = std::max(area.left, 0); x < std::min(area.right, whole.right); ++x)
      s->pixels[static_cast<size_t>(y) * whole.right + x] = value;
  return true;
}

bool drawBitmap(SurfaceId surface, const Bitmap &bitmap, const Rect &source, const Rect &dest) {
  if (!bitmap.bits || (bitmap.depth != 8 && bitmap.depth != 24 && bitmap.depth != 32)) return false;
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  SurfaceRecord *s = find(r, surface);
  if (!s) return false;
  // Logged before the empty-rectangle check, so every call that reaches here is logged even when
  // nothing is drawn.
  s->log.push_back({bitmap.depth, source, dest, s->palette});
  if (source.width() <= 0 || source.height() <= 0 || dest.width() <= 0 || dest.height() <= 0) return true;
  for (int32_t y = std::max(dest.top, 0); y < std::min(dest.bottom, s->info.height); ++y) {
    // Nearest-pixel mapping: a source 2 wide into a destination 4 wide reads columns 0, 0, 1, 1;
    // the 64-bit product avoids overflow.
    const int32_t sy =
        source.top + static_cast<int32_t>(int64_t{y - dest.top} * source.height() / dest.height());
    // A source point outside the bitmap leaves the surface pixel as it was.
    if (sy < 0 || sy >= bitmap.height) continue;
    for (int32_t x = std::max(dest.left, 0); x < std::min(dest.right, s->info.width); ++x) {
      const int32_t sx =
          source.left + static_cast<int32_t>(int64_t{x - dest.left} * source.width() / dest.width());
      if (sx < 0 || sx >= bitmap.width) continue;
      s->pixels[static_cast<size_t>(y) * s->info.width + x] = landed(*s, bitmap, sx, sy);
    }
  }
  return true;
}

uint32_t surfacePixel(SurfaceId surface, int32_t x, int32_t y) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  const SurfaceRecord *s = find(r, surface);
  // 0 for an unknown surface or outside point, the same as a black pixel or index 0.
  if (!s || x < 0 || y < 0 || x >= s->info.width || y >= s->info.height) return 0;
  return s->pixels[static_cast<size_t>(y) * s->info.width + x];
}

std::vector<DrawRecord> drawLog(SurfaceId surface) {
  Registry &r = registry();
  std::lock_guard lock(r.mutex);
  const SurfaceRecord *s = find(r, surface);
  return s ? s->log : std::vector<DrawRecord>{};
}

}  // namespace platform
