// GetVideo of a 1920 x 1080 frame of an uncompressed movie: from the frame
// cache (depth 32 and packed depth 24) beside memcpy of the frame's bytes,
// and imported through the uncompressed importer every time, straight
// into the destination and through an off-screen picture (slot 182).
// The movie is in the page cache; one thread fetches.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "bench/support/frame_copy.hpp"
#include "bench/support/plugin_engine.hpp"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_fetch.h"
#include "lumacore/media_files.h"
#include "media_writer.hpp"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr int64_t kFramePixels = int64_t{kWidth} * kHeight;
constexpr LRect kFrame{0, 0, kWidth, kHeight};

struct Movie {
  Movie() : engine({UNCOMPRESSED_MODULE}, 256u << 20) {
    media_test::AviSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.scale = 1;
    spec.rate = 25;
    for (uint32_t i = 0; i < 2; ++i) {
      spec.frames.push_back(media_test::dibRows(media_test::pattern(kWidth, kHeight, i, true), 24, false));
    }
    const std::filesystem::path path = engine.mediaFolder() / "frames.avi";
    {
      const media_test::Bytes bytes = media_test::aviFile(spec);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    }
    // Read once, so that the file is in the page cache.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> all((std::istreambuf_iterator<char>(in)), {});
    fileID = AddFile(path.c_str(), 0, 0, ExtensionToType(path.c_str()));
    if (fileID == 0 || GetInfo(fileID, nullptr, 1) != 0) throw std::runtime_error("the movie is not described");
    if (NewPWorld(&world, &kFrame) != 0) throw std::runtime_error("no world");
  }
  ~Movie() { pwDispose(world); }
  bench_support::PluginEngine engine;
  int16_t fileID = 0;
  PWorld world = 0;
};

Movie &movie() {
  static Movie shared;
  return shared;
}

void count(benchmark::State &state) {
  state.SetBytesProcessed(state.iterations() * kFramePixels * 4);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State &state) {
  bench_support::copyFrameBytes(state, kFramePixels * 4);
  count(state);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// Frame 0 at the given depth, in the cache after the first fetch.
void BM_GetVideoCached(benchmark::State &state) {
  Movie &m = movie();
  const auto flags = static_cast<int16_t>(state.range(0) | kFetchUseCache);
  for (auto _ : state) {
    TDB time{0, 25, 1};
    if (GetVideo(&time, m.fileID, m.world, &kFrame, flags, nullptr) != 0) state.SkipWithError("failed");
    benchmark::ClobberMemory();
  }
  count(state);
}
BENCHMARK(BM_GetVideoCached)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond);

// The two frames in turn, imported every time; range(0) 1 sets slot 182,
// which draws into an off-screen picture of the frame's size and copies.
void BM_GetVideoImported(benchmark::State &state) {
  Movie &m = movie();
  SetAGlobal(kSlotBestResize, state.range(0));
  int32_t frame = 0;
  for (auto _ : state) {
    TDB time{frame, 25, 1};
    frame ^= 1;
    if (GetVideo(&time, m.fileID, m.world, &kFrame, 32, nullptr) != 0) state.SkipWithError("failed");
    benchmark::ClobberMemory();
  }
  SetAGlobal(kSlotBestResize, 0);
  count(state);
}
BENCHMARK(BM_GetVideoImported)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
