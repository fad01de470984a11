/*
 * Darkens the destination where a keyed pixel four pixels up and to the left casts a shadow onto a
 * pixel the key left undrawn, with the shadow's level taken from the opacity.
 */
#include "engine/video/key_shadow.hpp"

#include "engine/runtime/kernel_loops.hpp"
#include "engine/video/pixel_copy_bands.hpp"

namespace luma::keys {

void dropShadow(const video::PixView &dst, const video::MaskView &mask, int32_t width, int32_t height, uint32_t q) {
  const uint32_t f = shadowLevel(q);
  const int32_t shaded = width - kShadowOffset;
  // A picture no wider or taller than the offset has no pixel that can receive a shadow.
  if (shaded <= 0 || height <= kShadowOffset) return;
  // Bands run over the lines below the offset only, and no scratch is needed.
  video::runInBands(height - kShadowOffset, width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    for (int32_t line = first; line < end; ++line) {
      const int32_t y = line + kShadowOffset;
      const uint8_t *tags = mask.line(y) + kShadowOffset;
      const uint8_t *caster = mask.line(y - kShadowOffset);
      uint32_t *pixels = dst.line32(y) + kShadowOffset;
      forEachIndex(static_cast<size_t>(shaded), [&](size_t x) {
        const uint32_t p = pixels[x];
        // For example q = 65535 gives f = 129, so a colour byte of 200 becomes 200 * 129 / 255 =
        // 101 and alpha becomes 129.
        const uint32_t dark = (p & 0xFFu) * f / 255 | ((p >> 8 & 0xFFu) * f / 255) << 8 |
                              ((p >> 16 & 0xFFu) * f / 255) << 16 | f << 24;
        // Only pixels the key did not draw and whose caster it did draw are darkened.
        pixels[x] = tags[x] == 0 && caster[x] != 0 ? dark : p;
      });
    }
  });
}

}  // namespace luma::keys
