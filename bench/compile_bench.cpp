// A clip of a 1920 x 1080 24-bit uncompressed movie (two seconds at 25
// frames a second, in the page cache) exported through the compile driver
// and our uncompressed compiler to a 32-bit AVI: frames a second of the
// whole export, with one and two worker threads.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "bench/support/plugin_engine.hpp"
#include "lumacore/clips.h"
#include "lumacore/compile_driver.h"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/project_settings.h"
#include "lumacore/worker_threads.h"
#include "media_writer.hpp"

namespace {

// Fifty frames at 25 a second make the two-second clip; the fps counter multiplies iterations by
// kFrames, so the two must stay in step.
constexpr int32_t kWidth = 1920, kHeight = 1080, kFrames = 50;

struct Export {
  // The engine loads both uncompressed modules; 512u << 20 is 512 MB.
  Export() : engine({UNCOMPRESSED_MODULE, UNCOMPRESSED_EXPORT_MODULE}, 512u << 20) {
    media_test::AviSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.scale = 1;
    spec.rate = 25;
    // Each frame comes from the pattern with its own index i, so consecutive frames differ, and is
    // stored as 24-bit rows.
    for (uint32_t i = 0; i < kFrames; ++i)
      spec.frames.push_back(media_test::dibRows(media_test::pattern(kWidth, kHeight, i, true), 24, false));
    source = engine.mediaFolder() / "source.avi";
    {
      const media_test::Bytes bytes = media_test::aviFile(spec);
      // The inner scope destroys the ofstream, flushing and closing the file before it is read
      // back below.
      std::ofstream(source, std::ios::binary)
          .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(source, std::ios::binary);
    // Reading every byte once puts the movie in the page cache; the vector itself is not used
    // afterwards.
    const std::vector<char> all((std::istreambuf_iterator<char>(in)), {});
    const int16_t fileID = AddFile(source.c_str(), 0, 0, ExtensionToType(source.c_str()));
    FileInfoRec info{};
    // A throw here leaves the function-local static in BM_ClipExport unconstructed, so the next
    // run tries the whole setup again.
    if (fileID == 0 || GetInfo(fileID, &info, 1) != 0) throw std::runtime_error("the movie is not described");
    clip = NewClip(fileID, &info.video, kMediaHasVideo);
    if (InitProjectSettings() == nullptr) throw std::runtime_error("no settings");
    settings = psetDupGlobalSettings();
    // The handle's block is edited in place as ProjectSettings; these edits reach the export only
    // through job.settings.
    ProjectSettings &s = *reinterpret_cast<ProjectSettings *>(*settings);
    s.general.filetype = LUMA_FOURCC('A', 'V', 'I', 'V');
    s.general.doaudio = 0;
    s.general.openwhendone = 0;
    s.video.width = kWidth;
    s.video.height = kHeight;
    s.video.depth = 32;
    s.video.scale = 25;
    s.video.samplesize = 1;
    output = engine.mediaFolder() / "export.avi";
  }
  // Besides its own settings, the destructor disposes the handle SetAGlobal returns while slot
  // kSlotProjectSettings is set to 0.
  ~Export() {
    psetDisposeProjectSettings(settings);
    psetDisposeProjectSettings(reinterpret_cast<Handle>(SetAGlobal(kSlotProjectSettings, 0)));
  }

  bench_support::PluginEngine engine;
  std::filesystem::path source, output;
  int32_t clip = 0;
  Handle settings = nullptr;
};

void BM_ClipExport(benchmark::State &state) {
  static Export job;
  // job is shared by both runs, so the processor count is set anew from Arg(1) or Arg(2) each
  // time.
  ScSetProcessorCount(static_cast<int32_t>(state.range(0)));
  FSSpec spec{};
  std::memcpy(spec.name, job.output.c_str(), job.output.string().size());
  for (auto _ : state) {
    if (CompilerDoCompile(&spec, job.clip, 0, nullptr, job.settings, 0, 0) != 0) state.SkipWithError("export failed");
  }
  // kIsRate divides by wall time, so 4 iterations in 2 s report 4 × 50 / 2 = 100 fps.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClipExport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
