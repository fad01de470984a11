#include "engine/video/impose.hpp"

#include <algorithm>
#include <cstddef>

#include "engine/video/key_lanes.hpp"
#include "engine/video/key_rules.hpp"
#include "engine/video/pixel_copy_bands.hpp"

namespace luma::keys {
namespace {

// d.a = k + (255 - k) * d.a / 255, shared by the straight and white rules.
uint32_t coverAlpha(uint32_t k, uint32_t da) { return k + div255Round((255 - k) * da); }

uint32_t straight(uint32_t s, uint32_t d, uint32_t e) {
  uint32_t out = coverAlpha(byteOf(s, 3), byteOf(d, 3)) << 24;
  for (int i = 0; i < 3; ++i) out |= div255Round(byteOf(s, i) * e + byteOf(d, i) * (255 - e)) << (8 * i);
  return out;
}

// Colours premultiplied with white: u = max(s - (255 - k), 0) * 255 / k takes
// the white back out (k > 0).
uint32_t whiteMatte(uint32_t s, uint32_t d, uint32_t e) {
  const uint32_t k = byteOf(s, 3);
  uint32_t out = coverAlpha(k, byteOf(d, 3)) << 24;
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = byteOf(s, i);
    const uint32_t u = (c + k > 255 ? c + k - 255 : 0) * 255 / k;
    out |= div255Round(u * e + byteOf(d, i) * (255 - e)) << (8 * i);
  }
  return out;
}

// Colours premultiplied with black: s * 256 / k takes the black back out
// (k > 0). A source colour above its alpha is not premultiplied and would
// carry past 255; the sum is held to 255.
uint32_t blackMatte(uint32_t s, uint32_t d, uint32_t e, uint32_t inverse) {
  const uint32_t k = byteOf(s, 3), da = byteOf(d, 3);
  uint32_t out = (da + k * (255 - da) * e / 65536) << 24;
  for (int i = 0; i < 3; ++i) {
    const uint32_t c = byteOf(s, i) * 256 / k * e / 256 + byteOf(d, i) * inverse / 256;
    out |= std::min<uint32_t>(c, 255) << (8 * i);
  }
  return out;
}

}  // namespace

Imposed imposePixel(int32_t mode, uint32_t s, uint32_t d, const ImposeLevel table[256]) {
  const uint32_t k = byteOf(s, 3);
  const uint32_t e = table[k].level, inverse = table[k].inverse;
  switch (mode) {
    case kImposeWhiteMatte:
      if (k == 0) return {d, false};
      if (inverse == 0) return {s, true};
      return {whiteMatte(s, d, e), true};
    case kImposeBlackMatte:
      if (inverse == 0) return {s, true};
      // Alpha 0 with a level is only in a caller's own table; nothing is
      // premultiplied by 0, so nothing is drawn rather than divided by it.
      if (e == 0 || k == 0) return {d, false};
      return {blackMatte(s, d, e, inverse), true};
    default:
      if (inverse == 0) return {s, true};
      if (e == 0) return {d, false};
      return {straight(s, d, e), true};
  }
}

void imposeLine(int32_t mode, const uint32_t *src, uint32_t *dst, int32_t width, const ImposeLevel table[256],
                uint8_t *mask) {
  for (int32_t x = 0; x < width; ++x) {
    const Imposed r = imposePixel(mode, src[x], dst[x], table);
    dst[x] = r.pixel;
    if (mask) mask[x] = r.changed ? kKeyMaskTag : 0;
  }
}

}  // namespace luma::keys

using namespace luma::keys;

extern "C" {

LUMA_API void DoNewImpose(int32_t mode, const void *src, void *dst, int32_t rowBytes, int32_t width, int32_t lines,
                          const ImposeLevel table[256]) {
  if (!src || !dst || !table || width <= 0 || lines <= 0 || int64_t{rowBytes} < int64_t{width} * 4) return;
  const auto *s = static_cast<const uint8_t *>(src);
  auto *d = static_cast<uint8_t *>(dst);
  // The alpha keys' pass, vectorised where its rule has a vector form.
  KeyCall call;
  prepareImpose(call, mode, table);
  const KeyLineProc rule = keyLineProc(call.type);
  luma::video::runInBands(lines, width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    for (int32_t line = first; line < end; ++line) {
      const ptrdiff_t at = static_cast<ptrdiff_t>(line) * rowBytes;
      rule(call, {reinterpret_cast<const uint32_t *>(s + at), reinterpret_cast<uint32_t *>(d + at), nullptr, nullptr,
                  width});
    }
  });
}

LUMA_API void WhiteImpose(const void *src, void *dst, int32_t rowBytes, int32_t width, int32_t lines,
                          const ImposeLevel table[256]) {
  DoNewImpose(kImposeWhiteMatte, src, dst, rowBytes, width, lines, table);
}

}  // extern "C"
