// DoImageKey: one superimposed picture laid onto the destination through its
// item's key, in the order bypass, garbage matte, the key's rule, drop
// shadow, mask only, smoothing.
#include <algorithm>
#include <cstring>

#include "engine/video/blend.hpp"
#include "engine/video/edge_smoothing.hpp"
#include "engine/video/key_garbage.hpp"
#include "engine/video/key_lanes.hpp"
#include "engine/video/key_matte_still.hpp"
#include "engine/video/key_rules.hpp"
#include "engine/video/key_settings.hpp"
#include "engine/video/key_shadow.hpp"
#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/ppix_fill.hpp"
#include "lumacore/keys.h"
#include "lumacore/pixel_copy.h"

namespace luma::keys {
namespace {

using video::MaskView;
using video::PixView;

// The pictures of one keying, cut to the top-left area they share.
struct KeyArea {
  PixView src, dst, matte;
  int32_t width = 0, height = 0;
  MaskView mask;  // base null when no mask is written
};

bool isPicture(PPix pix) {
  if (pix == nullptr || *pix == nullptr) return false;
  const PixView view = video::pixView(pix);
  return view.depth == 32 && view.base != nullptr;
}

template <typename Line>
void eachLine(const KeyArea &area, Line line) {
  video::runInBands(area.height, area.width, 0, [&](int32_t first, int32_t end, std::span<uint32_t>) {
    video::forLinesInMemoryOrder(first, end, line);
  });
}

// The source outside the garbage polygon gets a colour that the key takes
// away, with alpha 0.
uint32_t garbageColorRef(const KeySettings &k) {
  switch (k.type) {
    case kKeyLuminance: return k.threshold < k.cutoff ? 0x00FFFFFFu : 0;
    case kKeyBlueScreen: return k.cutoff < k.threshold ? 0x00FF0000u : 0x0000FFFFu;
    case kKeyGreenScreen:
    case kKeyNonRed: return k.cutoff < k.threshold ? 0x0000FF00u : 0x00FF00FFu;
    // White multiplies to (nearly) nothing; screen's neutral colour is
    // black, where white would paint the garbage area white.
    case kKeyMultiply: return 0x00FFFFFFu;
    case kKeyScreen: return 0;
    default: return k.keyColorRef();
  }
}

void tagRun(const KeyArea &area, int32_t y, int32_t left, int32_t right) {
  if (area.mask.base) std::memset(area.mask.line(y) + left, kKeyMaskTag, static_cast<size_t>(right - left));
}

// None: a blend copy by the opacity's high byte through the garbage polygon
// (through the rest of the picture when reversed).
void keyNone(const KeyArea &area, const KeySettings &k, uint32_t o) {
  const bool whole = isWholeFrame(k.garbage);
  if (whole && k.reverse) return;
  const GarbagePolygon polygon(k.garbage, area.width, area.height);
  eachLine(area, [&](int32_t y) {
    const auto draw = [&](int32_t left, int32_t right) {
      const auto count = static_cast<size_t>(right - left);
      video::blendRow({area.src.line32(y) + left, count}, {area.dst.line32(y) + left, count}, o);
      tagRun(area, y, left, right);
    };
    if (whole) {
      draw(0, area.width);
      return;
    }
    for (const video::Span &s : polygon.runs(y, !k.reverse)) draw(s.left, s.right);
  });
}

// The alpha keys with mask only: inside the polygon the destination shows
// the source's alpha (255 - alpha reversed) in its colour bytes.
void keyAlphaMaskOnly(const KeyArea &area, const KeySettings &k) {
  const GarbagePolygon polygon(k.garbage, area.width, area.height);
  eachLine(area, [&](int32_t y) {
    const uint32_t *src = area.src.line32(y);
    uint32_t *dst = area.dst.line32(y);
    for (const video::Span &s : polygon.runs(y, true)) {
      for (int32_t x = s.left; x < s.right; ++x) {
        const uint32_t alpha = src[x] >> 24, shown = k.reverse ? 255 - alpha : alpha;
        dst[x] = shown * 0x00010101u | alpha << 24;
      }
    }
  });
}

// The mattes must cover the keyed area; the image and difference mattes
// fetch their still first.
bool prepareMatte(KeyArea &area, PPix matte, const KeySettings &k) {
  if (k.type != kKeyImageMatte && k.type != kKeyDifferenceMatte && k.type != kKeyTrackMatte) return true;
  if (!isPicture(matte)) return false;
  area.matte = video::pixView(matte);
  if (area.matte.width < area.width || area.matte.height < area.height) return false;
  if (k.type == kKeyTrackMatte || k.matteFile == -1) return true;
  if (k.matteFile == 0) {
    if (k.type == kKeyImageMatte) return false;
    ppixFillRectTransparent(matte, nullptr, 0);
  } else if (k.matteFile > 0 && k.matteFile <= INT16_MAX) {
    fetchMatteStill(static_cast<int16_t>(k.matteFile), matte);
  } else {
    ppixFillRectTransparent(matte, nullptr, 0);
  }
  return true;
}

// Step 2: what lies outside the garbage polygon is made to vanish under the
// key.
void applyGarbage(const KeyArea &area, const KeySettings &k) {
  if (isWholeFrame(k.garbage)) return;
  const GarbagePolygon polygon(k.garbage, area.width, area.height);
  if (k.type == kKeyImageMatte || k.type == kKeyTrackMatte) {
    polygon.fillOutside(area.matte, video::pixelWord(k.reverse ? 0x00FFFFFFu : 0, 0));
    return;
  }
  polygon.fillOutside(area.src, video::pixelWord(garbageColorRef(k), 0));
  if (k.type == kKeyDifferenceMatte) {
    eachLine(area, [&](int32_t y) {
      for (const video::Span &s : polygon.runs(y, false))
        std::memcpy(area.matte.line32(y) + s.left, area.src.line32(y) + s.left,
                    static_cast<size_t>(s.right - s.left) * 4);
    });
  }
}

// A mask for the drop shadow and the smoothing: the caller's, else the
// thread's own; cleared, so that only what the key draws is tagged.
MaskView prepareMask(uint8_t *given, const PixView &dst) {
  const size_t bytes = static_cast<size_t>(dst.width) * static_cast<size_t>(dst.height);
  uint8_t *mask = given;
  if (!mask) {
    std::span<uint32_t> own = video::threadScratch(video::ScratchUse::KeyTags, (bytes + 3) / 4);
    if (own.size() * 4 < bytes) return {};
    mask = reinterpret_cast<uint8_t *>(own.data());
  }
  std::memset(mask, 0, bytes);
  return {mask, dst.width, dst.height};
}

void key(PPix src, PPix dst, PPix matte, uint8_t *mask, int32_t opacity, const TrackItem &item) {
  if (!isPicture(src) || !isPicture(dst)) return;
  KeyArea area;
  area.src = video::pixView(src);
  area.dst = video::pixView(dst);
  area.width = std::min(area.src.width, area.dst.width);
  area.height = std::min(area.src.height, area.dst.height);
  if (area.width <= 0 || area.height <= 0) return;
  KeySettings k = readKeySettings(item);
  if (k.bypass) {
    eachLine(area, [&](int32_t y) {
      std::memcpy(area.dst.line32(y), area.src.line32(y), static_cast<size_t>(area.width) * 4);
    });
    return;
  }
  // A value that is no key type keys as None: the picture is still shown.
  if (k.type < 0 || k.type >= kKeyTypeCount) k.type = kKeyNone;
  const auto q = static_cast<uint32_t>(std::clamp(opacity, 0, 65535));
  // Only multiply and screen draw anything below an opacity of 256.
  if (q >> 8 == 0 && k.type != kKeyMultiply && k.type != kKeyScreen) return;
  const bool alphaKey = k.type == kKeyAlphaChannel || k.type == kKeyBlackAlphaMatte || k.type == kKeyWhiteAlphaMatte;
  if (alphaKey && k.maskOnly) {
    keyAlphaMaskOnly(area, k);
    return;
  }
  if (!prepareMatte(area, matte, k)) return;
  const bool finishing = k.dropShadow || k.smoothing > 0;
  if (finishing) area.mask = prepareMask(mask, area.dst);

  if (k.type == kKeyNone) {
    keyNone(area, k, q >> 8);
  } else {
    const std::optional<StartupTables> tables = startupTables();
    if (!tables) return;
    applyGarbage(area, k);
    KeyCall call;
    prepareKeyCall(call, k, *tables, q, area.mask.base != nullptr);
    const KeyLineProc rule = keyLineProc(k.type);
    eachLine(area, [&](int32_t y) {
      rule(call, {area.src.line32(y), area.dst.line32(y), area.matte.base ? area.matte.line32(y) : nullptr,
                  area.mask.base ? area.mask.line(y) : nullptr, area.width});
    });
  }
  if (area.mask.base && k.dropShadow) dropShadow(area.dst, area.mask, area.width, area.height, q);
  // Chroma has drawn its matte itself.
  if (k.maskOnly && k.type != kKeyChroma) AlphaToRGB(dst);
  if (area.mask.base) video::smoothEdges(area.dst, area.mask, area.width, area.height, k.smoothing);
}

}  // namespace
}  // namespace luma::keys

extern "C" {

LUMA_API void DoImageKey(PPix src, PPix dst, PPix matte, uint8_t *mask, int32_t opacity, const TrackItem *item) {
  if (item) luma::keys::key(src, dst, matte, mask, opacity, *item);
}

LUMA_API const uint8_t *GetMultiplyTable(void) {
  const std::optional<luma::keys::StartupTables> tables = luma::keys::startupTables();
  return tables ? tables->products : nullptr;
}

}  // extern "C"
