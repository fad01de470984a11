// MixBlip of eight audio tracks, each an item of a 48 kHz stereo 16-bit
// WAVE clip under a gain and a pan band, into 48 kHz stereo 16-bit spans of
// a 25 frames-a-second timeline: directly, and the high-quality way (44.1
// kHz 16-bit intermediate, resampled). The clips' seconds come from the
// audio-second cache after the first lap; the high-quality path's span
// cache is emptied at each lap, so every span is mixed as in playback.
// Reported as seconds of sound mixed per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "bench/support/plugin_engine.hpp"
#include "lumacore/audio_mix.h"
#include "lumacore/clips.h"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/rubber_bands.h"
#include "lumacore/tracks.h"
#include "media_writer.hpp"

namespace {

constexpr int32_t kTracks = 8, kRate = 48000, kSeconds = 10, kSpansPerSecond = 25;
constexpr TDB kBase{0, kSpansPerSecond, 1};
constexpr int16_t kStereo16 = kAudioStereo | kAudio16Bit;

struct Timeline {
  Timeline() : engine({UNCOMPRESSED_MODULE}, 256u << 20) {
    SetCurrentTimeBase(0, &kBase);
    timeline = NewHandle(0);
    for (int32_t t = 0; t < kTracks; ++t) {
      media_test::Bytes data;
      uint32_t seed = static_cast<uint32_t>(t) + 1;
      for (int32_t i = 0; i < kRate * kSeconds * 2; ++i) {
        seed = seed * 1664525u + 1013904223u;
        data.u16((seed >> 16) % 16000);
      }
      const auto path = engine.mediaFolder() / ("track" + std::to_string(t) + ".wav");
      const media_test::Bytes bytes = media_test::waveFile(media_test::waveFormat(1, 2, kRate, 16), data);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
      const int16_t fileID = AddFile(path.c_str(), 0, 0, ExtensionToType(path.c_str()));
      if (fileID == 0 || GetInfo(fileID, nullptr, 1) != 0) throw std::runtime_error("the sound is not described");
      const int32_t clip = NewClip(fileID, &kBase, kClipAudio);
      auto *item = reinterpret_cast<TrackItem *>(NewPtrClear(kTrackItemSize));
      item->clipID = clip;
      item->start = 0;
      item->end = kSeconds * kSpansPerSecond;
      const auto clipH = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(FindClip(clip)));
      std::memcpy(reinterpret_cast<uint8_t *>(item) + offsetof(TrackItem, clipH), &clipH, 4);
      NewGainBand(item, item->end, 90, 256);
      NewPanBand(item, item->end, 40, 100);
      const Handle list = NewHandle(4);
      const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
      std::memcpy(*list, &address, 4);
      AddTrackItem(list, kTrackAudio, timeline);
    }
  }
  bench_support::PluginEngine engine;
  Handle timeline = nullptr;
};

Timeline &shared() {
  static Timeline t;
  return t;
}

void mixSpans(benchmark::State &state, bool highQuality) {
  Timeline &t = shared();
  SetAGlobal(kSlotHighQualityMix, highQuality ? 1 : 0);
  SetAGlobal(kSlotHighQualityMix16, 1);
  SetAGlobal(kSlotHighQualityRate, 44100);
  std::vector<uint8_t> out(kRate * 4 / kSpansPerSecond + 64);
  int32_t span = 0;
  int64_t spans = 0;
  for (auto _ : state) {
    int32_t bytes = 0;
    if (MixBlip(span, out.data(), kStereo16, kRate, nullptr, kMixAllTracks, &bytes, &kBase, t.timeline, nullptr,
                nullptr) != 0)
      state.SkipWithError("the mix failed");
    benchmark::DoNotOptimize(out.data());
    if (++span == kSeconds * kSpansPerSecond) {
      span = 0;
      state.PauseTiming();
      PurgeMixCache();
      state.ResumeTiming();
    }
    ++spans;
  }
  SetAGlobal(kSlotHighQualityMix, 0);
  state.counters["audio_s_per_s"] =
      benchmark::Counter(static_cast<double>(spans) / kSpansPerSecond, benchmark::Counter::kIsRate);
}

void BM_MixBlipDirect(benchmark::State &state) { mixSpans(state, false); }
void BM_MixBlipHighQuality(benchmark::State &state) { mixSpans(state, true); }

BENCHMARK(BM_MixBlipDirect)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MixBlipHighQuality)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
