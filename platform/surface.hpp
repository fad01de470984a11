// Drawing surfaces: the device contexts the engine draws pictures into.
// Headless: a surface is an in-memory picture of 8 bits (palette indices) or
// 32 bits (0x00RRGGBB per pixel, rows from the top), made for an off-screen
// context, a printer page, or a window's client area. Every surface also keeps
// a log of the bitmaps drawn into it, so that tests can see which way a
// picture reached it.
//
// Surfaces are named by 32-bit ids (0 is none). Every call may come from any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lumacore/types.h"
#include "platform/messages.hpp"

namespace platform {

using SurfaceId = uint32_t;

enum class DeviceKind : uint8_t { RasterDisplay, Printer };

// A colour palette: colour references 0x00BBGGRR by index.
struct Palette {
  std::vector<uint32_t> colors;
};

struct SurfaceInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;  // 8 or 32
  DeviceKind kind = DeviceKind::RasterDisplay;
};

// A bottom-up bitmap: `bits` is its bottom line, each line rowBytes above
// the one below. Depth 8 (palette indices), 24 (blue, green, red) or 32
// (blue, green, red, unused).
struct Bitmap {
  const uint8_t *bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  int32_t rowBytes = 0;
};

// What one drawBitmap call drew: the bitmap's depth, its source rectangle,
// the destination, and the palette selected at the time.
struct DrawRecord {
  int32_t depth = 0;
  Rect source{};
  Rect dest{};
  const Palette *palette = nullptr;
  friend bool operator==(const DrawRecord &, const DrawRecord &) = default;
};

// A surface of the size and depth (8 or 32; anything else fails with 0),
// cleared to 0.
LUMA_API SurfaceId createSurface(int32_t width, int32_t height, int32_t depth,
                                 DeviceKind kind = DeviceKind::RasterDisplay);
LUMA_API bool destroySurface(SurfaceId surface);

// The surface of a window's client area, made at the client size and the
// screen's depth on first use and kept with the window until
// discardWindowSurface; 0 when the window does not exist. releaseDC hands it
// back after a drawing (the picture stays).
LUMA_API SurfaceId getWindowDC(WindowId window);
LUMA_API void releaseDC(SurfaceId surface);
LUMA_API void discardWindowSurface(WindowId window);

LUMA_API std::optional<SurfaceInfo> surfaceInfo(SurfaceId surface);

// The display's palette of 256 entries: the ten reserved system colours,
// the 6 x 6 x 6 colour cube (levels 0, 51, ..., 255; index 10 + 36 red +
// 6 green + blue), and the ten reserved colours of the palette's end.
LUMA_API const Palette &systemPalette();

// Selects a palette (null for none) and returns the one selected before.
LUMA_API const Palette *selectPalette(SurfaceId surface, const Palette *palette);

// Fills the rectangle (null: the whole surface) with an opaque colour
// reference; on an 8-bit surface, with the nearest colour of its palette.
LUMA_API bool fillSolid(SurfaceId surface, const Rect *rect, uint32_t colorRef);

// Draws the source rectangle of the bitmap (from its top-left) into the
// destination rectangle, stretching by the nearest pixel when the sizes
// differ; both are clipped. 8-bit indices land as they are on an 8-bit
// surface and through the selected palette on a 32-bit one; colours land on
// an 8-bit surface as the nearest palette entry.
LUMA_API bool drawBitmap(SurfaceId surface, const Bitmap &bitmap, const Rect &source, const Rect &dest);

// The pixel at (x, y) from the top-left: 0x00RRGGBB, or the index on an
// 8-bit surface; 0 outside.
LUMA_API uint32_t surfacePixel(SurfaceId surface, int32_t x, int32_t y);
LUMA_API std::vector<DrawRecord> drawLog(SurfaceId surface);

}  // namespace platform
