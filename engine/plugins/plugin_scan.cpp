/*
 * Walks a plug-ins folder depth-first and reports each regular file whose name marks it as a
 * module. Before listing a folder, searchFolder adds the folder's device and inode to the Walk's
 * searched set, so a folder reached a second time is skipped. Entries are handled in sorted name
 * order. A symbolic link is replaced by its resolved target, and subfolders are entered only while
 * the depth stays within kMaxFolderDepth. moduleFileType decides the initial type from the final
 * name alone.
 */
#include "engine/plugins/plugin_scan.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/plugins/plugin_kinds.hpp"
#include "lumacore/files.h"

namespace luma::plugins {
namespace {

using FolderId = std::pair<dev_t, ino_t>;

// visit is held by reference, so the caller's function must outlive the walk.
struct Walk {
  const std::function<void(const std::string &, FourCC)> &visit;
  std::set<FolderId> searched;
};

std::vector<std::string> namesIn(const std::string &folder) {
  std::vector<std::string> names;
  // An unreadable folder yields no names rather than an error.
  const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return names;
  while (const dirent *entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Sorting by byte value fixes the visiting order, whatever order readdir returns.
  std::sort(names.begin(), names.end());
  return names;
}

// The link's final target, or nothing for a dangling link.
std::string resolved(const std::string &link) {
  char target[PATH_MAX];
  // realpath follows every link in the chain; any failure gives the empty string.
  return realpath(link.c_str(), target) != nullptr ? std::string(target) : std::string();
}

void searchFolder(Walk &walk, const std::string &folder, int depth) {
  struct stat status {};
  // A folder that cannot be stat'ed, or has already been searched, is skipped.
  if (stat(folder.c_str(), &status) != 0 || !walk.searched.insert({status.st_dev, status.st_ino}).second) return;
  for (const std::string &name : namesIn(folder)) {
    std::string path = folder + "/" + name;
    struct stat entry {};
    // An entry that vanishes between listing and lstat is skipped.
    if (lstat(path.c_str(), &entry) != 0) continue;
    if (S_ISLNK(entry.st_mode)) {
      path = resolved(path);
      if (path.empty() || stat(path.c_str(), &entry) != 0) continue;
    }
    if (S_ISDIR(entry.st_mode)) {
      // The top folder has depth 0. Folders at depth 19 are searched, but their subfolders are
      // not.
      if (depth < kMaxFolderDepth) searchFolder(walk, path, depth + 1);
    } else if (S_ISREG(entry.st_mode)) {
      // A link's target decides by its own name.
      const FourCC type = moduleFileType(path.substr(path.find_last_of('/') + 1));
      if (type != 0) walk.visit(path, type);
    }
  }
}

}  // namespace

FourCC moduleFileType(const std::string &fileName) {
  // "a.scx" has 5 characters and passes; a bare ".scx" has 4 and gives 0.
  if (fileName.size() <= 4) return 0;
  const char *dot = FindExtension(fileName.c_str());
  if (dot == nullptr) return 0;
  static constexpr std::pair<const char *, FourCC> kExtensions[] = {
      {".scx", kind::kSystemModule},
      {".lxx", kind::kCompositingFilter},
      {".zqf", kind::kImageEditorFilter},
      {".zqy", kind::kImageEditorModule},
  };
  for (const auto &[extension, type] : kExtensions) {
    if (scCompareString(dot, extension) == 0) return type;
  }
  return 0;
}

void scanPluginFolder(const std::string &folder, const std::function<void(const std::string &, FourCC)> &visit) {
  Walk walk{visit, {}};
  searchFolder(walk, folder, 0);
}

}  // namespace luma::plugins
