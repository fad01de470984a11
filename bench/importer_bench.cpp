// Importing one 1920 x 1080 24-bit frame of an uncompressed movie held in
// the page cache into a 32-bit buffer, through the plug-in's entry as the
// host calls it, on one thread; beside memcpy of the frame's bytes and
// beside the 24-to-32-bit row kernel on bytes already in memory.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/pixel_target.hpp"
#include "lumacore/importers.h"
#include "lumacore/memory.h"
#include "media_writer.hpp"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
// 6,220,800 bytes: the frame as stored at 24 bits, which all three benchmarks count as bytes
// processed, so their rates compare directly.
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 3;

// Built once through movie(): it writes a one-frame movie, loads the module, opens the movie
// through the entry and keeps the privateData every import request needs.
struct Movie {
  Movie() {
    InitMemoryMgr();
    media_test::AviSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.scale = 1;
    spec.rate = 25;
    spec.frames.push_back(media_test::dibRows(media_test::pattern(kWidth, kHeight, 1, true), 24, false));
    path = folder.write("frame.avi", media_test::aviFile(spec));
    // Read once, so that the file is in the page cache.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> all((std::istreambuf_iterator<char>(in)), {});
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than inside
    // the timed loop.
    library = dlopen(UNCOMPRESSED_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(dlerror());
    entry = reinterpret_cast<xImportEntryProc>(dlsym(library, kImporterEntryName));
    // Zero-filled bytes, not a constructed record: the private data's
    // handle field sits at an odd offset.
    alignas(8) unsigned char storage[sizeof(ImporterOpenSlot)] = {};
    auto &slot = *reinterpret_cast<ImporterOpenSlot *>(storage);
    slot.fileRef = kImporterNoFileRef;
    // The zero-filled storage and the size - 1 bound keep the name terminated even when the path
    // is cut short.
    std::strncpy(slot.open.access.name, path.c_str(), sizeof slot.open.access.name - 1);
    // The slot and its open record go in as the two integer arguments; any nonzero result aborts
    // the setup with an exception.
    if (entry(imOpenFile, &parms, reinterpret_cast<intptr_t>(&slot), reinterpret_cast<intptr_t>(&slot.open)) != 0)
      throw std::runtime_error("the movie does not open");
    privateData = luma::loadField32<Handle>(&slot.open, offsetof(ImporterOpenRec, privateData));
  }
  media_test::TempFolder folder;
  std::filesystem::path path;
  void *library = nullptr;
  xImportEntryProc entry = nullptr;
  ImporterStdParms parms{kImporterInterfaceVersion, nullptr, nullptr};
  Handle privateData = nullptr;
};

Movie &movie() {
  static Movie shared;
  return shared;
}

void BM_ImportFrameThroughEntry(benchmark::State &state) {
  Movie &m = movie();
  // Two rows more than request.size covers, which is 7680 × 1080 = 8,294,400 bytes.
  std::vector<uint32_t> pixels(size_t{kWidth} * (kHeight + 2));
  ImportImageRec request{};
  request.area = {kWidth, kHeight, 0, 0};
  request.areaAgain = request.area;
  request.rowBytes = kWidth * 4;
  request.pixels = pixels.data();
  request.size = request.rowBytes * kHeight;
  request.depth = 32;
  request.scale = 25;
  request.samp = 1;
  // The privateData from imOpenFile ties each request to the opened movie; every iteration imports
  // the same frame.
  request.privateData = m.privateData;
  for (auto _ : state) {
    if (m.entry(imImportImage, &m.parms, 0, reinterpret_cast<intptr_t>(&request)) != 0) state.SkipWithError("failed");
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  // Counted at the stored 24-bit size, not the 32-bit bytes written into pixels.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportFrameThroughEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyFrameBytes(benchmark::State &state) {
  // The floor for moving one stored frame: the same byte count with no file and no conversion.
  std::vector<uint8_t> source(kFrameBytes, 7), destination(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), kFrameBytes);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_MemcpyFrameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RowKernelFromMemory(benchmark::State &state) {
  std::vector<uint8_t> source(kFrameBytes, 7);
  std::vector<uint32_t> destination(size_t{kWidth} * kHeight);
  for (auto _ : state) {
    // The source steps 5760 bytes a row and the destination 7680, matching the 24-bit file and the
    // 32-bit buffer, without any file access or entry call.
    for (int32_t y = 0; y < kHeight; ++y)
      importers::bgr24ToBgra32(source.data() + size_t{kWidth} * 3 * y,
                               reinterpret_cast<uint8_t *>(destination.data() + size_t{kWidth} * y), kWidth);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_RowKernelFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
