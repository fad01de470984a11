/*
 * Produces the bars recorder's picture and sound. drawFrame paints the shifted bars, fills the
 * lower quarter black and draws timecodeOf(n) into it with drawText's scaled glyphs. firstSampleOf
 * and toneSamples cut the synthetic importer's tone into per-frame slices. Rows are addressed from
 * the top through at, which maps them onto the bottom-first buffer.
 */
#include "capture_bars/bars_source.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "synthetic/synthetic_media.hpp"

namespace capture {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Rows of the digits and the colon, top first, the leftmost column in the
// highest of five bits.
constexpr std::array<std::array<uint8_t, kGlyphHeight>, 11> kGlyphs = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
}};

// The rate rounded to the nearest whole number: 30000 / 1001 gives 30500 / 1001 = 30. An invalid
// rate gives 1.
int32_t nominalRate(const FrameRate &rate) {
  if (rate.scale <= 0 || rate.sampleSize <= 0) return 1;
  return std::max(1, (rate.scale + rate.sampleSize / 2) / rate.sampleSize);
}

// Pixel (x, y) counted from the top left.
uint32_t &at(std::span<uint32_t> pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
  // Row y from the top is stored as row height - 1 - y.
  return pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void drawText(const std::string &text, int32_t width, int32_t height, int32_t bandTop, std::span<uint32_t> pixels) {
  const int32_t bandHeight = height - bandTop;
  const int32_t advance = kGlyphWidth + 1;
  // The scale fits both the band height, with two rows of margin, and the width, with one spare
  // column, and is at least 1: at 320 x 240 the band is 60, so 60 / 9 = 6, and 320 / 67 = 4 for
  // eleven characters, giving 4.
  const int32_t scale = std::max(1, std::min(bandHeight / (kGlyphHeight + 2),
                                             width / (advance * static_cast<int32_t>(text.size()) + 1)));
  const int32_t textWidth = advance * scale * static_cast<int32_t>(text.size());
  const int32_t left = (width - textWidth) / 2;
  const int32_t top = bandTop + (bandHeight - kGlyphHeight * scale) / 2;
  for (size_t i = 0; i < text.size(); ++i) {
    // ':' uses the eleventh glyph; digits index the table by value.
    const int glyph = text[i] == ':' ? 10 : text[i] - '0';
    for (int32_t y = 0; y < kGlyphHeight * scale; ++y) {
      const uint8_t row = kGlyphs[static_cast<size_t>(glyph)][static_cast<size_t>(y / scale)];
      for (int32_t x = 0; x < kGlyphWidth * scale; ++x) {
        const int32_t px = left + static_cast<int32_t>(i) * advance * scale + x;
        const int32_t py = top + y;
        // Pixels outside the band or the picture are skipped, so text wider than the picture is
        // cut off.
        if (px < 0 || px >= width || py < bandTop || py >= height) continue;
        // x / scale picks the glyph column, each column covering scale pixels, with bit 4 as the
        // leftmost.
        if ((row >> (kGlyphWidth - 1 - x / scale)) & 1) at(pixels, width, height, px, py) = kWhite;
      }
    }
  }
}

}  // namespace

std::string timecodeOf(int64_t n, const FrameRate &rate) {
  const int64_t fps = nominalRate(rate);
  const int64_t frame = std::max<int64_t>(n, 0);
  char text[32];
  // Hours wrap at 100: at 30 frames a second, frame 108000 gives 01:00:00:00.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld", static_cast<long long>(frame / (fps * 3600) % 100),
                static_cast<long long>(frame / (fps * 60) % 60), static_cast<long long>(frame / fps % 60),
                static_cast<long long>(frame % fps));
  return text;
}

void drawFrame(int64_t n, const FrameRate &rate, int32_t width, int32_t height, std::span<uint32_t> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  const int32_t bandTop = height - height / 4;
  const int64_t step = std::max(1, width / 60);
  // Taking n mod width first keeps the product small: at width 320 the step is 5, so frame 10
  // shifts by 50.
  const int64_t shift = n % width * step % width;
  for (int32_t y = 0; y < bandTop; ++y) {
    uint32_t *line = &at(pixels, width, height, 0, y);
    // The bar index runs from 0 to 6: at width 320, x + shift = 160 gives bar 3.
    for (int32_t x = 0; x < width; ++x) line[x] = importers::kBarColours[(x + shift) % width * 7 / width];
  }
  for (int32_t y = bandTop; y < height; ++y) {
    uint32_t *line = &at(pixels, width, height, 0, y);
    std::fill(line, line + width, kBlack);
  }
  drawText(timecodeOf(n, rate), width, height, bandTop, pixels);
}

int64_t firstSampleOf(int64_t n, const FrameRate &rate) {
  if (rate.scale <= 0 || rate.sampleSize <= 0) return 0;
  // Frame 1 at 30 frames a second starts at 48000 / 30 = 1600.
  return n * kToneRate * rate.sampleSize / rate.scale;
}

void toneSamples(int64_t first, int64_t frames, int32_t channels, std::span<int16_t> out) {
  const importers::BarsPrefs tone;
  size_t at = 0;
  // The loop stops after frames sample frames or when out cannot take another whole sample frame,
  // so a short buffer is only partly filled.
  for (int64_t i = 0; i < frames && at + static_cast<size_t>(channels) <= out.size(); ++i) {
    const int16_t sample = importers::toneSample(tone, first + i);
    // Every channel gets the same sample.
    for (int32_t c = 0; c < channels; ++c) out[at++] = sample;
  }
}

}  // namespace capture
