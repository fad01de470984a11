/*
 * Turns preference bytes into a matte, bars or a tone. Each reader copies a whole record into a
 * local and keeps it only when signature and version match, falling back to the defaults
 * otherwise. readTone maps a byte range onto stereo frames and computes one sample per frame
 * through toneSample.
 */
#include "synthetic/synthetic_media.hpp"

#include <cmath>
#include <cstring>
#include <numbers>

namespace importers {
namespace {

template <typename Prefs>
bool readPrefs(const void *data, int32_t size, uint32_t signature, Prefs &prefs) {
  // Checks the size before all 16 bytes are copied. On failure, the caller's prefs is left as it
  // was.
  if (data == nullptr || size < kSyntheticPrefsBytes) return false;
  Prefs given;
  std::memcpy(&given, data, sizeof given);
  if (given.signature != signature || given.version != kSyntheticPrefsVersion) return false;
  prefs = given;
  return true;
}

constexpr int32_t kStereoFrameBytes = 4;

}  // namespace

MattePrefs readMattePrefs(const void *data, int32_t size) {
  MattePrefs prefs;
  if (!readPrefs(data, size, kMatteSignature, prefs)) return MattePrefs{};
  return prefs;
}

BarsPrefs readBarsPrefs(const void *data, int32_t size) {
  BarsPrefs prefs;
  if (!readPrefs(data, size, kBarsSignature, prefs)) return BarsPrefs{};
  if (prefs.toneHz < 1 || prefs.toneHz > 20000 || prefs.levelCentiDb < -12000 || prefs.levelCentiDb > 0)
    return BarsPrefs{};
  return prefs;
}

void drawMatte(const MattePrefs &prefs, const PixelTarget &target) {
  target.fill(0xFF000000u | uint32_t{prefs.red} << 16 | uint32_t{prefs.green} << 8 | prefs.blue);
}

void drawBars(const PixelTarget &target) {
  const int64_t width = target.width();
  for (int32_t y = 0; y < target.height(); ++y) {
    auto *line = reinterpret_cast<uint32_t *>(target.rowFromTop(y));
    for (int32_t bar = 0; bar < 7; ++bar) {
      // For a width of 640, bar 0 covers columns 0 ... 90 and bar 1 covers 91 ... 181. Bar 6 ends
      // at 640, so every column is drawn exactly once.
      for (int64_t x = bar * width / 7; x < (bar + 1) * width / 7; ++x) line[x] = kBarColours[bar];
    }
  }
}

int16_t toneSample(const BarsPrefs &prefs, int64_t n) {
  const double amplitude = 32767.0 * std::pow(10.0, prefs.levelCentiDb / 2000.0);
  // For 1000 Hz at -2000, the amplitude is 3276.7. Sample 12 has phase 12000, a quarter turn, so
  // it is 3277.
  const int64_t phase = (int64_t{prefs.toneHz} * n) % kToneRate;
  const double angle = 2.0 * std::numbers::pi * static_cast<double>(phase) / kToneRate;
  return static_cast<int16_t>(std::lround(amplitude * std::sin(angle)));
}

void readTone(const BarsPrefs &prefs, int64_t position, std::span<uint8_t> out) {
  int64_t frame = -1;
  uint16_t sample = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const int64_t byte = position + static_cast<int64_t>(i);
    if (byte < 0) {
      out[i] = 0;  // silence before the start
      continue;
    }
    // Four bytes make a frame, so a sample is computed only when the frame changes. Bytes 0, 1
    // (left) and 2, 3 (right) carry the same sample, low byte first.
    if (byte / kStereoFrameBytes != frame) {
      frame = byte / kStereoFrameBytes;
      sample = static_cast<uint16_t>(toneSample(prefs, frame));
    }
    out[i] = static_cast<uint8_t>((byte % 2) == 0 ? sample : sample >> 8);
  }
}

}  // namespace importers
