#include "engine/video/key_rules.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/video/impose.hpp"

namespace luma::keys {

uint32_t isqrt(uint32_t n) {
  auto x = static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
  while (uint64_t{x} * x > n) --x;
  while (uint64_t{x + 1} * (x + 1) <= n) ++x;
  return x;
}

void prepareImpose(KeyCall &call, int32_t mode, const ImposeLevel table[256]) {
  call.imposeMode = mode;
  call.type = mode == kImposeBlackMatte ? kKeyBlackAlphaMatte
              : mode == kImposeWhiteMatte ? kKeyWhiteAlphaMatte
                                          : kKeyAlphaChannel;
  for (int k = 0; k < 256; ++k) {
    call.alpha[k] = table[k];
    call.alphaWords[k] = table[k].level | table[k].inverse << 8;
  }
}

void prepareKeyCall(KeyCall &call, const KeySettings &k, const StartupTables &tables, uint32_t q, bool writeMask) {
  call.type = k.type;
  call.q = q;
  call.o = q >> 8;
  call.writeMask = writeMask;
  call.reverse = k.reverse;
  call.maskOnly = k.maskOnly;
  call.tables = tables;
  const uint32_t o = call.o;
  buildOpacityProducts(call.products, o);
  call.similarity = k.similarity;
  call.keyWord = pixelOf(k.keyBlue, k.keyGreen, k.keyRed, 0);
  call.nonRedBlend = k.blend;
  switch (k.type) {
    case kKeyChroma:
      call.keyU = chromaU(*tables.chroma, k.keyRed, k.keyGreen, k.keyBlue);
      call.keyV = chromaV(*tables.chroma, k.keyRed, k.keyGreen, k.keyBlue);
      call.blendWidth = scaleBy(k.blend, o);
      buildRamp(call.ramp, scaleBy(k.threshold, o), scaleBy(k.cutoff, o), 255);
      for (uint32_t x = 0; x <= call.blendWidth && call.blendWidth > 0; ++x)
        call.blendRamp[x] = static_cast<uint8_t>(x * o / call.blendWidth);
      break;
    case kKeyLuminance:
      buildRamp(call.ramp, k.threshold, k.cutoff, o);
      break;
    case kKeyBlueScreen:
    case kKeyGreenScreen:
    case kKeyNonRed:
      buildRamp(call.ramp, k.cutoff, k.threshold, o);
      break;
    case kKeyAlphaChannel:
    case kKeyBlackAlphaMatte:
    case kKeyWhiteAlphaMatte: {
      // Only the straight key can be reversed.
      ImposeLevel levels[256];
      buildAlphaLevels(levels, q, k.type == kKeyAlphaChannel && k.reverse);
      prepareImpose(call, k.type == kKeyAlphaChannel     ? kImposeStraight
                          : k.type == kKeyBlackAlphaMatte ? kImposeBlackMatte
                                                          : kImposeWhiteMatte,
                    levels);
      break;
    }
    case kKeyMultiply:
    case kKeyScreen:
      call.multiplyLevel = uint32_t{k.cutoff} * q / 65535;
      break;
    default:
      break;
  }
  for (int i = 0; i < 256; ++i) {
    call.rampWords[i] = call.ramp[i];
    call.rampWords[256 + i] = call.blendRamp[i];
  }
  call.rampFirstStep = 0;
  while (call.rampFirstStep < 256 && call.ramp[call.rampFirstStep] == call.ramp[0]) ++call.rampFirstStep;
  call.rampLastStep = 255;
  while (call.rampLastStep >= 0 && call.ramp[call.rampLastStep] == call.ramp[255]) --call.rampLastStep;
}

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The colour bytes of s and d mixed by r: s * r / 256 + d * (255 - r) / 256,
// with the alpha given.
uint32_t rampMix(uint32_t s, uint32_t d, uint32_t r, uint32_t alpha) {
  uint32_t out = alpha << 24;
  for (int i = 0; i < 3; ++i) out |= (byteOf(s, i) * r / 256 + byteOf(d, i) * (255 - r) / 256) << (8 * i);
  return out;
}

// The colour bytes d * w / 256, with the alpha given.
uint32_t darken(uint32_t d, uint32_t w, uint32_t alpha) {
  uint32_t out = alpha << 24;
  for (int i = 0; i < 3; ++i) out |= byteOf(d, i) * w / 256 << (8 * i);
  return out;
}

// The opacity products: colours P1(s) + P2(d), with the alpha given.
uint32_t opacityMix(const KeyCall &call, uint32_t s, uint32_t d, uint32_t alpha) {
  uint32_t out = alpha << 24;
  for (int i = 0; i < 3; ++i)
    out |= static_cast<uint32_t>(call.products.source[byteOf(s, i)] + call.products.dest[byteOf(d, i)]) << (8 * i);
  return out;
}

// The largest difference of the colour bytes of a and b, each halved.
uint32_t halvedGap(uint32_t a, uint32_t b) {
  uint32_t gap = 0;
  for (int i = 0; i < 3; ++i) {
    const uint32_t x = byteOf(a, i) >> 1, y = byteOf(b, i) >> 1;
    gap = std::max(gap, x > y ? x - y : y - x);
  }
  return gap;
}

struct Keyed {
  uint32_t pixel;
  bool drawn;
};

// A ramp value r over the destination: r = 255 takes the source opaque,
// r = 0 leaves the destination, between the two are mixed with alpha r (or
// the alpha given to the mask-writing form).
Keyed rampPixel(uint32_t s, uint32_t d, uint32_t r, uint32_t partAlpha) {
  if (r == 255) return {s | kOpaque, true};
  if (r == 0) return {d, false};
  return {rampMix(s, d, r, partAlpha), true};
}

template <typename Rule>
void eachPixel(const KeyCall &call, const KeyLine &line, Rule rule) {
  for (int32_t x = 0; x < line.width; ++x) {
    const Keyed k = rule(line.src[x], line.dst[x], x);
    line.dst[x] = k.pixel;
    if (call.writeMask) line.mask[x] = k.drawn ? kKeyMaskTag : 0;
  }
}

void chromaLine(const KeyCall &call, const KeyLine &line) {
  const StartupTables &t = call.tables;
  const uint32_t r = call.similarity, b = call.blendWidth, o = call.o;
  eachPixel(call, line, [&](uint32_t s, uint32_t d, int32_t) {
    const uint32_t red = byteOf(s, 2), green = byteOf(s, 1), blue = byteOf(s, 0);
    const int32_t du = chromaU(*t.chroma, red, green, blue) - call.keyU;
    const int32_t dv = chromaV(*t.chroma, red, green, blue) - call.keyV;
    const auto distance = static_cast<uint32_t>(du * du + dv * dv);
    Keyed out{d, false};
    uint32_t keyAlpha;
    if (distance <= r * r) {
      // The key colour: the source is not drawn, its shadows darken the
      // destination by the shadow ramp over the source's luma (the
      // mask-writing form gives the darkened pixel alpha w). At either end
      // of the ramp the destination stays: clearing it to 0 at w = 0 would
      // punch black holes into the picture wherever a shadow or smoothing
      // is asked for.
      const uint32_t w = call.ramp[lumaOf(*t.luma, red, green, blue)];
      keyAlpha = 0;
      if (w != 0 && w != 255) out.pixel = darken(d, w, call.writeMask ? w : byteOf(d, 3));
    } else if (const uint32_t beyond = isqrt(distance) - r; b > 0 && beyond <= b) {
      // Near the key colour: drawn in part, more the farther it lies.
      const uint32_t w = call.blendRamp[beyond];
      keyAlpha = w;
      if (w == 255) {
        out = {s | kOpaque, true};
      } else if (w != 0) {
        if (call.writeMask) {
          uint32_t mixed = o << 24;
          for (int i = 0; i < 3; ++i) {
            const auto sc = static_cast<int32_t>(byteOf(s, i)), dc = static_cast<int32_t>(byteOf(d, i));
            mixed |= static_cast<uint32_t>(dc + (sc - dc) * static_cast<int32_t>(w) / 256) << (8 * i);
          }
          out = {mixed, true};
        } else {
          out = {rampMix(s, d, w, w), true};
        }
      }
    } else {
      keyAlpha = o;
      const uint32_t alpha = call.writeMask ? o : o + call.products.dest[byteOf(d, 3)];
      out = {opacityMix(call, s, d, alpha), o > 0};
    }
    if (call.maskOnly) out.pixel = keyAlpha * 0x01010101u;
    return out;
  });
}

void rgbDifferenceLine(const KeyCall &call, const KeyLine &line) {
  const uint32_t key = call.keyWord, similarity = call.similarity;
  eachPixel(call, line, [&](uint32_t s, uint32_t d, int32_t) -> Keyed {
    bool match;
    if (similarity == 0) {
      match = (s & 0x00FFFFFFu) == key;
    } else {
      match = halvedGap(s, key) < similarity;
    }
    if (match) return {d & 0x00FFFFFFu, false};
    return {opacityMix(call, s, d, call.o), call.o > 0};
  });
}

void luminanceLine(const KeyCall &call, const KeyLine &line) {
  const LumaTables &luma = *call.tables.luma;
  eachPixel(call, line, [&](uint32_t s, uint32_t d, int32_t) {
    const uint32_t r = call.ramp[lumaOf(luma, byteOf(s, 2), byteOf(s, 1), byteOf(s, 0))];
    return rampPixel(s, d, r, r);
  });
}

// The screens: key index k of the source's strongest screen colour, the
// source limited so that the screen colour does not spill onto what is
// drawn, then the ramp.
template <int16_t Type>
void screenLine(const KeyCall &call, const KeyLine &line) {
  const uint8_t *m = call.tables.products;
  eachPixel(call, line, [&](uint32_t s, uint32_t d, int32_t) {
    uint32_t blue = byteOf(s, 0), green = byteOf(s, 1);
    const uint32_t red = byteOf(s, 2), alpha = byteOf(s, 3);
    uint32_t k;
    if constexpr (Type == kKeyBlueScreen) k = m[blue * 256 + 255 - red];
    else if constexpr (Type == kKeyGreenScreen) k = m[green * 256 + 255 - red];
    else k = m[static_cast<uint32_t>(std::abs(static_cast<int32_t>(green) - static_cast<int32_t>(blue))) * 256 +
               255 - red];
    const uint32_t r = call.ramp[k];
    if constexpr (Type == kKeyBlueScreen) {
      blue = std::min(blue, green);
    } else if constexpr (Type == kKeyGreenScreen) {
      green = std::min(green, red);
    } else if (call.nonRedBlend >= 68) {
      blue = std::min(blue, green);
    } else if (call.nonRedBlend <= 32 && call.writeMask && r != 0 && r != 255) {
      green = std::min(green, blue);
    }
    return rampPixel(pixelOf(blue, green, red, alpha), d, r, call.writeMask ? 0 : r);
  });
}

void alphaLine(const KeyCall &call, const KeyLine &line) {
  imposeLine(call.imposeMode, line.src, line.dst, line.width, call.alpha, call.writeMask ? line.mask : nullptr);
}

// The matte's channel m draws e(m) = m * o / 255 of the same source channel
// (reversed o - m * o / 255); alpha is kept. A channel with nothing to draw
// keeps the destination and one drawn fully takes the source, as the other
// keys' ramps do at their ends.
void matteLine(const KeyCall &call, const KeyLine &line) {
  eachPixel(call, line, [&](uint32_t s, uint32_t d, int32_t x) {
    const uint32_t m = line.matte[x];
    uint32_t out = d & 0xFF000000u;
    bool drawn = false;
    for (int i = 0; i < 3; ++i) {
      const uint32_t scaled = call.products.source[byteOf(m, i)];
      const uint32_t e = call.reverse ? call.o - scaled : scaled;
      const uint32_t sc = byteOf(s, i), dc = byteOf(d, i);
      const uint32_t c = e == 0 ? dc : e == 255 ? sc : (255 - e) * dc / 256 + sc * e / 256;
      out |= c << (8 * i);
      drawn = drawn || e > 0;
    }
    return Keyed{out, drawn};
  });
}

void differenceMatteLine(const KeyCall &call, const KeyLine &line) {
  const uint32_t o = call.o, similarity = call.similarity;
  eachPixel(call, line, [&](uint32_t s, uint32_t d, int32_t x) {
    const uint32_t m = line.matte[x];
    const bool same = halvedGap(s, m) <= similarity;
    // What matches the plate vanishes, the rest is drawn; reversed, the
    // other way round. (Drawing what matches would show the garbage area,
    // made to match, in its fill colour.)
    if (same != call.reverse) return Keyed{d, false};
    const uint32_t kept = call.products.dest[byteOf(d, 3)];
    const uint32_t alpha = call.reverse ? scaleBy(255 - o, o) + kept : kept;
    return Keyed{opacityMix(call, s, d, alpha), o > 0};
  });
}

// Every byte, alpha included, through the product table: multiply darkens
// by T(s) = 255 - m + s * m / 256, screen lightens by T(s) = s * m / 256.
template <bool Multiply>
void productLine(const KeyCall &call, const KeyLine &line) {
  const uint8_t *table = call.tables.products;
  const uint32_t m = call.multiplyLevel;
  eachPixel(call, line, [&](uint32_t s, uint32_t d, int32_t) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t sc = byteOf(s, i), dc = byteOf(d, i);
      uint32_t c;
      if constexpr (Multiply) c = table[dc * 256 + (m == 0 ? 255 : 255 - m + sc * m / 256)];
      else c = 255 - table[(255 - dc) * 256 + 255 - sc * m / 256];
      out |= c << (8 * i);
    }
    return Keyed{out, true};
  });
}

}  // namespace

KeyLineProc referenceLineProc(int16_t type) {
  switch (type) {
    case kKeyChroma: return chromaLine;
    case kKeyRGBDifference: return rgbDifferenceLine;
    case kKeyLuminance: return luminanceLine;
    case kKeyAlphaChannel:
    case kKeyBlackAlphaMatte:
    case kKeyWhiteAlphaMatte: return alphaLine;
    case kKeyImageMatte:
    case kKeyTrackMatte: return matteLine;
    case kKeyDifferenceMatte: return differenceMatteLine;
    case kKeyBlueScreen: return screenLine<kKeyBlueScreen>;
    case kKeyGreenScreen: return screenLine<kKeyGreenScreen>;
    case kKeyNonRed: return screenLine<kKeyNonRed>;
    case kKeyMultiply: return productLine<true>;
    case kKeyScreen: return productLine<false>;
    default: return nullptr;
  }
}

}  // namespace luma::keys
