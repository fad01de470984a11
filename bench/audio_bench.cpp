// One second of 44.1 kHz stereo 16-bit sound taken to 48 kHz by stretching
// and by the resampler at each quality, and the accumulate-and-limit mix of
// a second; in sample frames per second and as a multiple of real time
// (48000 frames a second of output), on one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "lumacore/audio_samples.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"

namespace {

constexpr int32_t kSourceRate = 44100, kOutputRate = 48000;
// The preroll media fetch gives the resampler on each side.
constexpr int32_t kPad = kSourceRate / 24;

void setUpEngine() {
  static const bool ready = [] {
    InitMemoryMgr();
    SetupGlobals();
    return true;
  }();
  (void)ready;
}

// A project settings block asking for the quality.
void useQuality(int32_t quality) {
  auto settings = reinterpret_cast<Handle>(GetAGlobal(kSlotProjectSettings));
  if (settings == nullptr) {
    settings = ScNewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
    SetAGlobal(kSlotProjectSettings, reinterpret_cast<intptr_t>(settings));
  }
  reinterpret_cast<ProjectSettings *>(*settings)->audio.resampleQ = quality;
}

// Music-like stereo sound: two tones and some noise.
std::vector<int16_t> sound(int32_t frames) {
  std::mt19937 rng(11);
  std::vector<int16_t> v(2 * static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSourceRate;
    const double tone = 9000 * std::sin(2 * 3.14159265 * 440 * t) + 4000 * std::sin(2 * 3.14159265 * 3520 * t);
    v[2 * i] = static_cast<int16_t>(tone + static_cast<int>(rng() % 2000) - 1000);
    v[2 * i + 1] = static_cast<int16_t>(-tone + static_cast<int>(rng() % 2000) - 1000);
  }
  return v;
}

void countFrames(benchmark::State &state, int64_t outputFrames) {
  const auto frames = static_cast<double>(state.iterations() * outputFrames);
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["x realtime"] = benchmark::Counter(frames / kOutputRate, benchmark::Counter::kIsRate);
}

void BM_StretchAudio(benchmark::State &state) {
  const auto in = sound(kSourceRate);
  std::vector<int16_t> out(2 * kOutputRate);
  const int16_t key = kAudioStereo | kAudio16Bit | kAudioOutStereo | kAudioOut16Bit;
  for (auto _ : state) {
    StretchAudio(in.data(), 4 * kSourceRate, out.data(), 4 * kOutputRate, key);
    benchmark::ClobberMemory();
  }
  countFrames(state, kOutputRate);
}
BENCHMARK(BM_StretchAudio);

void BM_DoResample(benchmark::State &state) {
  setUpEngine();
  useQuality(static_cast<int32_t>(state.range(0)));
  const auto in = sound(kSourceRate + 2 * kPad);
  std::vector<int16_t> out(2 * kOutputRate);
  SampleDestination destination{out.data(), kOutputRate};
  const int16_t format = kAudioStereo | kAudio16Bit;
  const ResampleRequest request{in.data(),   kPad,        kSourceRate + 2 * kPad, kSourceRate, format, &destination,
                                format,      kSourceRate, kOutputRate,            0,           0};
  for (auto _ : state) {
    if (DoResample(&request) != 0) state.SkipWithError("DoResample failed");
    benchmark::ClobberMemory();
  }
  countFrames(state, kOutputRate);
}
BENCHMARK(BM_DoResample)->ArgName("quality")->Arg(0)->Arg(1)->Arg(2);

// Two stereo seconds summed and limited, as the timeline mix does.
void BM_SumAndLimit(benchmark::State &state) {
  const auto a = sound(kOutputRate), b = sound(kOutputRate);
  std::vector<int32_t> acc(2 * kOutputRate);
  std::vector<int16_t> out(2 * kOutputRate);
  const int16_t format = kAudioStereo | kAudio16Bit;
  for (auto _ : state) {
    std::fill(acc.begin(), acc.end(), 0);
    AudioSum(a.data(), acc.data(), 4 * kOutputRate, 65536, format);
    AudioSum(b.data(), acc.data(), 4 * kOutputRate, 40000, format);
    AudioLimit(acc.data(), out.data(), 4 * kOutputRate, format);
    benchmark::ClobberMemory();
  }
  countFrames(state, kOutputRate);
}
BENCHMARK(BM_SumAndLimit);

}  // namespace
