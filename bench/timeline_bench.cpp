// The per-frame and per-block lookups of the timeline: finding the item under
// a time on a track of 10,000 items, and reading a band's value at a time on
// a band of 10,000 points and on a plain two-point band. Times are spread
// over the whole track in a fixed pseudo-random order, so that every lookup
// walks the full depth of the search.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "lumacore/memory.h"
#include "lumacore/rubber_bands.h"
#include "lumacore/tracks.h"

namespace {

constexpr int32_t kCount = 10000;
constexpr int32_t kItemLength = 30;  // items of 30 ticks with a gap of 5 after every third

std::vector<int32_t> spreadTimes(int32_t end) {
  std::vector<int32_t> times(4096);
  uint32_t x = 12345;
  for (int32_t &t : times) {
    x = x * 1664525u + 1013904223u;
    t = static_cast<int32_t>(x % static_cast<uint32_t>(end));
  }
  return times;
}

struct Track {
  Track() {
    InitMemoryMgr();
    list = ScNewHandle(0);
    int32_t t = 0;
    for (int32_t i = 0; i < kCount; ++i) {
      auto *item = reinterpret_cast<TrackItem *>(ScNewPtrClear(sizeof(TrackItem)));
      item->start = t;
      item->end = t + kItemLength;
      t = item->end + (i % 3 == 2 ? 5 : 0);
      const Ptr32 entry = reinterpret_cast<Ptr>(item);
      PtrAndHand(&entry, list, sizeof entry);
    }
    end = t;
  }
  ~Track() {
    for (int32_t i = 0; i < kCount; ++i) DisposePtr(static_cast<Ptr>(reinterpret_cast<Ptr32 *>(*list)[i]));
    DisposeHandle(list);
  }
  Handle list = nullptr;
  int32_t end = 0;
};

void BM_FindTrackRecIndexAtTime(benchmark::State &state) {
  const Track track;
  const auto mode = static_cast<int16_t>(state.range(0));
  const std::vector<int32_t> times = spreadTimes(track.end);
  size_t next = 0;
  for (auto _ : state) {
    Boolean found;
    int32_t index;
    FindTrackRecIndexAtTime(track.list, times[next], mode, &found, &index);
    benchmark::DoNotOptimize(index);
    next = (next + 1) % times.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindTrackRecIndexAtTime)->Arg(kSearchExact)->Arg(kSearchNearest);

Handle bandOf(int32_t points) {
  InitMemoryMgr();
  Handle band = ScNewHandleClear(static_cast<int32_t>(sizeof(RubberBandHeader) + 2 * sizeof(RubberPoint)));
  *reinterpret_cast<RubberBandHeader *>(*band) = {256, 2, 0, kRubberGainFullRange};
  auto *p = reinterpret_cast<RubberPoint *>(*band + sizeof(RubberBandHeader));
  p[0] = {0, 128, 128};
  p[1] = {points * 100, 128, 128};
  for (int32_t i = 1; i < points - 1; ++i) AddPoint(static_cast<int16_t>(i), i * 100, static_cast<int16_t>(i % 257), band);
  return band;
}

void BM_ValueAtPoint(benchmark::State &state) {
  const auto points = static_cast<int32_t>(state.range(0));
  const Handle band = bandOf(points);
  const std::vector<int32_t> times = spreadTimes(points * 100);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ValueAtPoint(times[next], 16384, band));
    next = (next + 1) % times.size();
  }
  state.SetItemsProcessed(state.iterations());
  DisposeHandle(band);
}
BENCHMARK(BM_ValueAtPoint)->Arg(2)->Arg(kCount);

}  // namespace
