/*
 * Holds a process-wide table, under a mutex, that maps plug-in paths to 16-bit file numbers. A
 * path's number is its index plus one, so 0 never names a file. Lookup by path is a linear scan,
 * and since nothing is removed a path keeps its number.
 */
#include "engine/plugins/plugin_files.hpp"

#include <mutex>
#include <vector>

namespace {

struct PluginFiles {
  std::mutex mutex;
  std::vector<std::string> paths;  // file number n is paths[n - 1]
};

PluginFiles &pluginFiles() {
  static PluginFiles files;
  return files;
}

}  // namespace

namespace luma {

int16_t registerPluginFile(const std::string &path) {
  PluginFiles &files = pluginFiles();
  std::lock_guard lock(files.mutex);
  for (size_t i = 0; i < files.paths.size(); ++i) {
    if (files.paths[i] == path) return static_cast<int16_t>(i + 1);
  }
  files.paths.push_back(path);
  return static_cast<int16_t>(files.paths.size());
}

std::string pluginFilePath(int16_t fileNumber) {
  PluginFiles &files = pluginFiles();
  std::lock_guard lock(files.mutex);
  // Numbers outside 1 to the table's size return an empty path.
  if (fileNumber < 1 || static_cast<size_t>(fileNumber) > files.paths.size()) return {};
  return files.paths[static_cast<size_t>(fileNumber - 1)];
}

}  // namespace luma
