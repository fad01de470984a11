// Synthetic media: a colour matte, and colour bars with a tone. Nothing is
// read from a file; what is made depends on the preferences alone (and on
// the size the host asks for), so the same preferences make the same
// media, byte for byte, whenever a project is opened again.
//
// Preferences, 16 bytes each (kept inline in the file record), little-
// endian. Preferences that are not ours (another signature or version, a
// value out of range) read as the defaults.
//   matte  +0 signature 'CMat' (u32)  +4 version 1 (u16)  +6 red  +7 green
//          +8 blue (bytes)  +9 seven zero bytes.   Default: black.
//   bars   +0 signature 'BTon' (u32)  +4 version 1 (u16)  +6 zero (u16)
//          +8 tone frequency in Hz (i32, 1 ... 20000)
//          +12 tone level in hundredths of a dB below full scale
//          (i32, -12000 ... 0).   Default: 1000 Hz at -20 dBFS (-2000).
//
// Bars: seven vertical bars of equal width at 75 % (191 of 255): white,
// yellow, cyan, green, magenta, red, blue; bar i covers the columns from
// i * width / 7 to (i + 1) * width / 7 (truncated), at any requested size.
// Tone: 48,000 samples a second, 16-bit stereo, both channels alike:
//   s(n) = round(A * sin(2 pi * ((f * n) mod 48000) / 48000)),
//   A = 32767 * 10^(level / 20), rounded to nearest, halves away from zero.
// The phase is taken modulo a whole second, so sample n of the tenth hour
// is as exact as sample n of the first.
#pragma once

#include <cstdint>
#include <span>

#include "common/pixel_target.hpp"

namespace importers {

inline constexpr uint32_t kMatteSignature = 0x74614D43;  // "CMat" in file order
inline constexpr uint32_t kBarsSignature = 0x6E6F5442;   // "BTon" in file order
inline constexpr uint16_t kSyntheticPrefsVersion = 1;
inline constexpr int32_t kSyntheticPrefsBytes = 16;
inline constexpr int32_t kToneRate = 48000;

#pragma pack(push, 1)
struct MattePrefs {
  uint32_t signature = kMatteSignature;
  uint16_t version = kSyntheticPrefsVersion;
  uint8_t red = 0, green = 0, blue = 0;
  uint8_t reserved[7] = {};
};
struct BarsPrefs {
  uint32_t signature = kBarsSignature;
  uint16_t version = kSyntheticPrefsVersion;
  uint16_t reserved = 0;
  int32_t toneHz = 1000;
  int32_t levelCentiDb = -2000;
};
#pragma pack(pop)
static_assert(sizeof(MattePrefs) == kSyntheticPrefsBytes && offsetof(MattePrefs, version) == 4 &&
                  offsetof(MattePrefs, red) == 6 && offsetof(MattePrefs, blue) == 8,
              "matte preferences");
static_assert(sizeof(BarsPrefs) == kSyntheticPrefsBytes && offsetof(BarsPrefs, toneHz) == 8 &&
                  offsetof(BarsPrefs, levelCentiDb) == 12,
              "bars preferences");

// The preferences in data (size bytes), or the defaults.
MattePrefs readMattePrefs(const void *data, int32_t size);
BarsPrefs readBarsPrefs(const void *data, int32_t size);

void drawMatte(const MattePrefs &prefs, const PixelTarget &target);
void drawBars(const PixelTarget &target);
// The 75 % bars as 0xAARRGGBB, left to right.
inline constexpr uint32_t kBarColours[7] = {0xFFBFBFBF, 0xFFBFBF00, 0xFF00BFBF, 0xFF00BF00,
                                            0xFFBF00BF, 0xFFBF0000, 0xFF0000BF};

// Sample n of the tone.
int16_t toneSample(const BarsPrefs &prefs, int64_t n);
// Delivered bytes of the tone (16-bit stereo) from a byte position on.
void readTone(const BarsPrefs &prefs, int64_t position, std::span<uint8_t> out);

}  // namespace importers
