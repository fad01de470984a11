// Keying 1920 x 1080 frames with each key type, and the gaussian blur, with
// one and two processors, in frames per second of wall time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/frame_copy.hpp"
#include "bench/support/worker_pool.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/image_kernels.h"
#include "lumacore/keys.h"
#include "lumacore/memory.h"
#include "lumacore/worker_threads.h"

namespace {

using bench::usePool;

constexpr int32_t kWidth = 1920, kHeight = 1080;

// Packs channels low byte first: bgra(1, 2, 3, 255) is 0xFF030201.
constexpr uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | g << 8 | r << 16 | a << 24; }

// A frame of what keys meet: colour sweeps with an alpha ramp on the left,
// a subject before a blue screen and before a green screen on the right.
uint32_t sourceAt(int32_t x, int32_t y) {
  // The frame is split into 64 × 48 cells: x = 960, y = 540 gives u = 32, v = 24, the first cell
  // of the lower right quarter.
  const int32_t u = x * 64 / kWidth, v = y * 48 / kHeight;
  // The shift keeps the top four bits of the hash, so noise is 0 to 15.
  const int32_t noise =
      static_cast<int32_t>((static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) >> 28);
  const auto in = [&](int32_t cx, int32_t cy) {
    // True inside an ellipse of radius 8 cells across and 6 down: dividing by 36 × 64 gives (u -
    // cx)² / 64 + (v - cy)² / 36 ≤ 1.
    return (u - cx) * (u - cx) * 36 + (v - cy) * (v - cy) * 64 <= 36 * 64;
  };
  // Left half: colour sweeps whose alpha is 255 in the top half and u × 8, from 0 to 248, in the
  // bottom half.
  if (u < 32) return bgra(((u + v) * 4 + noise) & 255, (v * 5) & 255, (u * 8) & 255, v < 24 ? 255 : u * 8);
  // Top right: a subject ellipse centred at cell (48, 12) on a blue field whose noise lowers blue
  // and raises red.
  if (v < 24) return in(48, 12) ? bgra(110, 150, 210, 255) : bgra(230 - noise, 40 + v, 30 + noise, 255);
  // Bottom right: the same subject at cell (48, 36) on green that loses one step of green per row
  // of cells.
  return in(48, 36) ? bgra(180, 120, 90, 255) : bgra(40 + noise, 220 - (v - 24), 50, 255);
}

// Pixels are written through line32(y) row by row, so the fill does not assume rows are exactly
// kWidth pixels apart.
PPix frame(uint32_t (*rule)(int32_t, int32_t)) {
  const LRect bounds{0, 0, kWidth, kHeight};
  PPix pix = ppixNew(&bounds);
  const luma::video::PixView view = luma::video::pixView(pix);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) view.line32(y)[x] = rule(x, y);
  return pix;
}

// The item's bytes with a key's usual settings over the whole frame.
std::vector<uint8_t> itemFor(int16_t type, bool finished) {
  // A zeroed byte buffer written at offsetof positions; every field not put below stays zero.
  std::vector<uint8_t> item(sizeof(TrackItem), 0);
  const auto put = [&](size_t offset, const auto &value) { std::memcpy(item.data() + offset, &value, sizeof value); };
  uint32_t color = 0, settings = 0;  // similarity, blend, threshold, cutoff
  switch (type) {
    case kKeyChroma: color = 0x0028DC32; settings = 30 | 50 << 8 | 40 << 16 | 120u << 24; break;
    case kKeyRGBDifference: color = 0x00E6281E; settings = 20; break;
    // With the order above, this sets threshold 60 and cutoff 180 and leaves similarity and blend
    // at 0.
    case kKeyLuminance: settings = 60 << 16 | 180u << 24; break;
    case kKeyDifferenceMatte: settings = 30; break;
    case kKeyBlueScreen:
    case kKeyGreenScreen:
    case kKeyNonRed: settings = 50 << 8 | 200 << 16 | 100u << 24; break;
    case kKeyMultiply:
    case kKeyScreen: settings = 255u << 24; break;
    // Other types, kKeyNone included, keep colour and settings at zero.
    default: break;
  }
  put(offsetof(TrackItem, keyType), type);
  put(offsetof(TrackItem, keyColor), color);
  put(offsetof(TrackItem, keyValue), settings);
  // finished gives {2, 1, 0, 0}, otherwise all zeros; only the shadow-and-smoothing runs pass
  // true.
  const int16_t params[4] = {static_cast<int16_t>(finished ? 2 : 0), static_cast<int16_t>(finished), 0, 0};
  put(offsetof(TrackItem, keyParams), params);
  const ItemPoint whole[4] = {{0, 0}, {117, 0}, {117, 87}, {0, 87}};
  put(offsetof(TrackItem, garbageMatte), whole);
  put(offsetof(TrackItem, keyData), int32_t{-1});
  return item;
}

using bench_support::countFrames;

// All three frames, the mask and the item are built before timing, so each iteration is one
// DoImageKey call over the whole frame.
void keyBench(benchmark::State &state, int16_t type, bool finished) {
  usePool(static_cast<int>(state.range(0)));
  PPix src = frame(sourceAt);
  PPix dst = frame(
      [](int32_t x, int32_t y) { return (x / 64 + y / 64) % 2 ? bgra(60, 60, 60, 255) : bgra(200, 180, 160, 255); });
  // The matte frame carries alpha 0 everywhere, with colours varying by position.
  PPix matte = frame([](int32_t x, int32_t y) { return bgra(x & 255, y & 255, (x ^ y) & 255, 0); });
  std::vector<uint8_t> mask(static_cast<size_t>(kWidth) * kHeight);
  const std::vector<uint8_t> item = itemFor(type, finished);
  for (auto _ : state) {
    DoImageKey(src, dst, matte, mask.data(), 65535, reinterpret_cast<const TrackItem *>(item.data()));
    benchmark::ClobberMemory();
  }
  countFrames(state);
  ppixDispose(src);
  ppixDispose(dst);
  ppixDispose(matte);
  TerminateMP();
}

// The yardstick: one frame's bytes copied, which every key reads twice and
// writes once.
void BM_FrameMemcpy(benchmark::State &state) {
  // Two frame-sized uint32 vectors; src.size() × 4 is 8,294,400 bytes copied each iteration.
  std::vector<uint32_t> src(static_cast<size_t>(kWidth) * kHeight, 1), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::ClobberMemory();
  }
  countFrames(state);
}

void BM_Key(benchmark::State &state, int16_t type) { keyBench(state, type, false); }
void BM_KeyWithShadowAndSmoothing(benchmark::State &state, int16_t type) { keyBench(state, type, true); }

void BM_Gaussian(benchmark::State &state) {
  usePool(static_cast<int>(state.range(0)));
  PPix src = frame(sourceAt), dst = frame(sourceAt);
  for (auto _ : state) {
    DoGaussian(src, dst);
    benchmark::ClobberMemory();
  }
  countFrames(state);
  ppixDispose(src);
  ppixDispose(dst);
  TerminateMP();
}

BENCHMARK(BM_FrameMemcpy)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Each key type runs with one and two processors, Arg being the pool size keyBench passes to
// usePool.
#define KEY_BENCH(name, type) \
  BENCHMARK_CAPTURE(BM_Key, name, type)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()
// kKeyNone takes the default case in itemFor, so its item has zero colour and settings.
KEY_BENCH(none, kKeyNone);
KEY_BENCH(chroma, kKeyChroma);
KEY_BENCH(rgb_difference, kKeyRGBDifference);
KEY_BENCH(luminance, kKeyLuminance);
KEY_BENCH(alpha_channel, kKeyAlphaChannel);
KEY_BENCH(black_alpha_matte, kKeyBlackAlphaMatte);
KEY_BENCH(white_alpha_matte, kKeyWhiteAlphaMatte);
KEY_BENCH(image_matte, kKeyImageMatte);
KEY_BENCH(difference_matte, kKeyDifferenceMatte);
KEY_BENCH(blue_screen, kKeyBlueScreen);
KEY_BENCH(green_screen, kKeyGreenScreen);
KEY_BENCH(multiply, kKeyMultiply);
KEY_BENCH(screen, kKeyScreen);
KEY_BENCH(track_matte, kKeyTrackMatte);
KEY_BENCH(non_red, kKeyNonRed);
BENCHMARK_CAPTURE(BM_KeyWithShadowAndSmoothing, green_screen, kKeyGreenScreen)
    ->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gaussian)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
