// The per-pixel rules of the transparency keys, as plain scalar code: the
// reference that the vectorised forms are tested against, and the form used
// for the key types that have no other.
//
// Pixels are stored words 0xAARRGGBB (bytes blue, green, red, alpha). Every
// division truncates toward zero.
#pragma once

#include <cstdint>

#include "engine/video/key_settings.hpp"
#include "engine/video/key_tables.hpp"

namespace luma::keys {

// Byte i of a pixel word: 0 blue, 1 green, 2 red, 3 alpha.
constexpr uint32_t byteOf(uint32_t pixel, int i) { return pixel >> (8 * i) & 0xFFu; }
constexpr uint32_t pixelOf(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return blue | green << 8 | red << 16 | alpha << 24;
}

// Everything one keying needs besides its pictures.
struct KeyCall {
  int16_t type = kKeyNone;
  uint32_t q = 0;  // opacity 0 ... 65535
  uint32_t o = 0;  // its high byte
  // The mask-writing form: every line also writes the mask, kKeyMaskTag
  // where the source was drawn wholly or partly and 0 elsewhere.
  bool writeMask = false;
  bool reverse = false;
  bool maskOnly = false;
  StartupTables tables{};
  OpacityProducts products{};
  uint8_t ramp[256] = {};       // luminance and the screens: r by key index; chroma: the shadow ramp by Y
  uint8_t blendRamp[256] = {};  // chroma: w by distance beyond the similarity, 0 ... blendWidth
  int32_t rampWords[512] = {};  // ramp then blendRamp as words, for the vectorised rules' lookups
  // The ramp is flat below rampFirstStep (ramp[0] there) and above
  // rampLastStep (ramp[255]); only between does a lookup tell.
  int32_t rampFirstStep = 0, rampLastStep = 255;
  ImposeLevel alpha[256] = {};  // the alpha keys
  int32_t alphaWords[256] = {}; // the same, level | inverse << 8, for the vectorised pass
  int32_t keyU = 0, keyV = 0;   // chroma of the key colour
  uint32_t similarity = 0;
  uint32_t blendWidth = 0;      // chroma: blend * o / 255
  uint32_t keyWord = 0;         // the key colour as a pixel word (alpha 0)
  uint8_t nonRedBlend = 0;
  uint32_t multiplyLevel = 0;   // multiply and screen: cutoff * q / 65535
  int32_t imposeMode = kImposeStraight;
};

// The alpha table and the compositing mode of the alpha keys' pass: the key
// type of the mode (alpha channel for the straight rule) and both forms of
// the table.
void prepareImpose(KeyCall &call, int32_t mode, const ImposeLevel table[256]);

// Fills the call's tables for the key type of the settings.
void prepareKeyCall(KeyCall &call, const KeySettings &settings, const StartupTables &tables, uint32_t q,
                    bool writeMask);

// One line of the keyed area: width pixels of each picture from the same
// place, and the mask bytes of those pixels (null unless writeMask).
struct KeyLine {
  const uint32_t *src;
  uint32_t *dst;
  const uint32_t *matte;  // the matte keys only
  uint8_t *mask;
  int32_t width;
};
using KeyLineProc = void (*)(const KeyCall &call, const KeyLine &line);

// The scalar rule of a key type that keys line by line (every type but
// None); null for any other value.
KeyLineProc referenceLineProc(int16_t type);

// floor(sqrt(n)).
uint32_t isqrt(uint32_t n);

}  // namespace luma::keys
