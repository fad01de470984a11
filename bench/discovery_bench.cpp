// Discovery over a plug-ins folder of 200 filter modules: a first start
// reads every module's resources, a later start files them all from the
// plug-in cache. Small modules against modules of 4 MB show whether a start
// depends on the size of what is installed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "bench/support/preference_items.hpp"
#include "engine/plugins/discovery.hpp"
#include "engine/plugins/discovery_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/resources.h"

namespace {

namespace fs = std::filesystem;

constexpr int kModules = 200;

// A folder of copies of one module.
fs::path makeFolder(const char *module, const char *what) {
  const fs::path folder = fs::temp_directory_path() / ("scendra-discovery-bench-" + std::to_string(getpid()) + what);
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int i = 0; i < kModules; ++i) fs::copy_file(module, folder / ("filter" + std::to_string(i) + ".scx"));
  return folder;
}

// One start of the engine's tables and one discovery pass.
void discover(const fs::path &folder) {
  InitFileQueue();
  SetAGlobal(kSlotHandlerTable, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader)));
  SetAGlobal(kSlotImporterTable, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader)));
  luma::plugins::loadEngineFileTypes();
  Ptr block = NewPtrClear(kFSSpecPathBytes);
  std::memcpy(block, folder.c_str(), folder.string().size());
  SetAGlobal(kSlotPluginsFolderPath, reinterpret_cast<intptr_t>(block));
  AddPlugins();
}

// Everything a start made, so that the next one starts afresh.
void forget() {
  CloseUp(0);
  KillFileQueue();
  luma::plugins::releasePluginLists();
  for (const int32_t slot : {kSlotHandlerTable, kSlotImporterTable}) {
    DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(slot)));
    SetAGlobal(slot, 0);
  }
  DisposePtr(reinterpret_cast<Ptr>(GetAGlobal(kSlotPluginsFolderPath)));
  SetAGlobal(kSlotPluginsFolderPath, 0);
}

void BM_Discovery(benchmark::State &state, const char *module, bool cached) {
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, 1000);
  const int32_t engine = InitResMgr(LUMACORE_LIBRARY);
  SetAGlobal(kSlotEngineResFile, engine);
  luma::plugins::DiscoverySeams seams;
  seams.readItem = bench_support::readPreferenceItem;
  seams.writeItem = bench_support::writePreferenceItem;
  const auto saved = luma::plugins::setDiscoverySeams(seams);
  const fs::path folder = makeFolder(module, cached ? "-cached" : "-cold");
  bench_support::forgetPreferenceItems();
  discover(folder);  // fills the cache
  forget();
  for (auto _ : state) {
    if (!cached) bench_support::forgetPreferenceItems();
    discover(folder);
    state.PauseTiming();
    if (luma::plugins::lastDiscovery().filed != kModules) state.SkipWithError("not every module was filed");
    forget();
    state.ResumeTiming();
  }
  state.counters["modules/s"] = benchmark::Counter(kModules, benchmark::Counter::kIsIterationInvariantRate);
  luma::plugins::setDiscoverySeams(saved);
  fs::remove_all(folder);
  CloseResFile(engine);
}

BENCHMARK_CAPTURE(BM_Discovery, small_modules_first_start, SMALL_MODULE, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Discovery, large_modules_first_start, LARGE_MODULE, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Discovery, small_modules_cached, SMALL_MODULE, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Discovery, large_modules_cached, LARGE_MODULE, true)->Unit(benchmark::kMillisecond);

}  // namespace
