// Writing 1920 x 1080 24-bit frames into an uncompressed AVI through the
// compiler plug-in's entry, as the compile driver calls it (the frames are
// ready in the host's 32-bit buffer, so the figure is the compiler's own
// work: packing to 24 bits and writing), beside a plain write of the same
// bytes into a file, and beside the packing alone. Files go to the
// temporary folder, which the page cache holds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "compiler_host.hpp"
#include "lumacore/globals.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/worker_threads.h"
#include "media_writer.hpp"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080, kFrames = 30;
constexpr size_t kStoredBytes = size_t{kWidth} * 3 * kHeight;

struct Setup {
  Setup() {
    InitMemoryMgr();
    SetupGlobals();
    InitMP();
    media_test::compileSettings(LUMA_FOURCC('A', 'V', 'I', 'V'), kWidth, kHeight, 24, 25, 1).general.doaudio = 0;
    const media_test::Picture picture = media_test::pattern(kWidth, kHeight, 3, true);
    host.assign(picture.pixels.rbegin(), picture.pixels.rend());  // any bottom-up order of the same pixels
    stored.resize(kStoredBytes);
    DepthCon32To24(host.data(), stored.data(), kWidth, kHeight, kWidth * 4, kWidth * 3);
    source.frame = [this](int32_t, int32_t &rowBytes) {
      rowBytes = kWidth * 4;
      return static_cast<const void *>(host.data());
    };
  }
  media_test::CompilerModule compiler{UNCOMPRESSED_EXPORT_MODULE};
  media_test::TempFolder folder;
  std::vector<uint32_t> host;
  std::vector<uint8_t> stored;
  media_test::CompileSource source;
};

Setup &setup() {
  static Setup shared;
  return shared;
}

void report(benchmark::State &state, int64_t frames) {
  state.SetItemsProcessed(frames);
  state.SetBytesProcessed(frames * static_cast<int64_t>(kStoredBytes));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_CompileAvi24(benchmark::State &state) {
  Setup &s = setup();
  const auto path = s.folder.path() / "compiled.avi";
  for (auto _ : state) {
    if (s.compiler.compile(path, 0, kFrames - 1, s.source) != 0) state.SkipWithError("the compile failed");
  }
  report(state, state.iterations() * kFrames);
}
BENCHMARK(BM_CompileAvi24)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWrite(benchmark::State &state) {
  Setup &s = setup();
  const auto path = s.folder.path() / "plain.raw";
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (int32_t frame = 0; frame < kFrames; ++frame) {
      if (::write(fd, s.stored.data(), s.stored.size()) != static_cast<ssize_t>(s.stored.size()))
        state.SkipWithError("the write failed");
    }
    ::close(fd);
  }
  report(state, state.iterations() * kFrames);
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The packing of one frame's rows to 24 bits on one thread.
void BM_Pack32To24(benchmark::State &state) {
  Setup &s = setup();
  for (auto _ : state) {
    DepthCon32To24(s.host.data(), s.stored.data(), kWidth, kHeight, kWidth * 4, kWidth * 3);
    benchmark::DoNotOptimize(s.stored.data());
  }
  report(state, state.iterations());
}
BENCHMARK(BM_Pack32To24)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
