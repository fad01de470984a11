// The engine started for benchmarks that work through plug-ins, as the
// program starts it for media work: memory, slots, the engine's resources,
// the file and clip tables, the importer host and discovery of the
// plug-ins given (linked into a temporary plug-ins folder), frame memory
// and the frame cache, pixel worlds, the worker threads and the audio
// tables. Discovery keeps its preference items in memory, so a run writes
// no preferences. One at a time; it ends with the importers' shutdown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace bench_support {

class PluginEngine {
 public:
  PluginEngine(const std::vector<std::filesystem::path> &plugins, uint32_t frameMemory);
  ~PluginEngine();
  PluginEngine(const PluginEngine &) = delete;
  PluginEngine &operator=(const PluginEngine &) = delete;

  // A temporary folder for the benchmark's media files.
  const std::filesystem::path &mediaFolder() const { return media_; }

 private:
  std::filesystem::path root_, media_;
  int32_t engine_ = 0;
};

}  // namespace bench_support
