// Saving and loading a project of 5,000 clips and 20,000 timeline items
// through the project API: 50 media files on disk, 100 clips of each, and
// four tracks of 5,000 items (each item a copy of a clip, so the file holds
// 25,000 clips), every fourth item with a gain band. Reports the time of one
// whole save and of one whole load (with the project's disposal).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/project_api.h"
#include "lumacore/rubber_bands.h"

namespace {

namespace fs = std::filesystem;

constexpr TDB kBase{0, 30, 1};
constexpr int kFiles = 50;
constexpr int kClipsPerFile = 100;
constexpr int kTracks = 4;
constexpr int kItemsPerTrack = 5000;
constexpr int32_t kItemLength = 30;

struct Fixture {
  Fixture() {
    InitMemoryMgr();
    SetupGlobals();
    SetAGlobal(kSlotOpenFileBudget, 1000);
    InitFileQueue();
    InitClipQueue();
    folder = fs::temp_directory_path() / ("scendra-project-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    project = ScProjectNew(&kBase);
    std::vector<int32_t> clips;
    for (int f = 0; f < kFiles; ++f) {
      const fs::path path = folder / ("take" + std::to_string(f) + ".dat");
      std::ofstream(path) << "media";
      // Media the engine knows without an importer: a minute at 30 frames.
      const int16_t file = AddFile(path.c_str(), 0, 0, LUMA_FOURCC('T', 'E', 'S', 'T'));
      FileInfoRec info{};
      info.video = {1800, 30, 1};
      SetFileInfo(file, &info);
      ScProjectAddFile(project, file);
      for (int c = 0; c < kClipsPerFile; ++c) {
        const int32_t clip = ScProjectMakeClip(project, file, kClipVideo);
        SetClipIn(clip, c % 60, nullptr);
        SetClipOut(clip, c % 60 + kItemLength - 1, nullptr);
        clips.push_back(clip);
      }
    }
    for (int t = 0; t < kTracks; ++t) ScProjectAddTrack(project, t == 0 ? 0xC000 : 0x0080);
    for (int t = 0; t < kTracks; ++t) {
      const int32_t kind = t == 0 ? kTrackVideoAB : kTrackAudio;
      const int32_t index = t == 0 ? 0 : t - 1;
      for (int i = 0; i < kItemsPerTrack; ++i) {
        TrackItem *item = ScProjectPlaceClip(project, kind, index, clips[static_cast<size_t>(i + t * 17) % clips.size()],
                                             i * kItemLength);
        if (item && i % 4 == 0) NewGainBand(item, kItemLength, 50, 100);
      }
    }
    path = (folder / "large.scp").string();
  }
  ~Fixture() {
    ScProjectDispose(project);
    fs::remove_all(folder);
  }

  fs::path folder;
  std::string path;
  ScProject *project = nullptr;
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

void BM_SaveProject(benchmark::State &state) {
  Fixture &f = fixture();
  for (auto _ : state) {
    if (ScProjectSave(f.project, f.path.c_str()) != noErr) state.SkipWithError("save failed");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(f.path));
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadProject(benchmark::State &state) {
  Fixture &f = fixture();
  ScProjectSave(f.project, f.path.c_str());
  for (auto _ : state) {
    OSErr status = noErr;
    ScProject *loaded = ScProjectLoad(f.path.c_str(), 0, &status);
    if (!loaded) state.SkipWithError("load failed");
    ScProjectDispose(loaded);
  }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
