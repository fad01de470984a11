// The exported path utilities: parts of a path, the multiple-selection
// list, the default extension of a dialog filter and a file's short name.
// Results that go into a caller's buffer are written whole or not at all.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "engine/runtime/file_seams.hpp"
#include "engine/runtime/path_selection.hpp"
#include "engine/runtime/path_split.hpp"
#include "lumacore/files.h"

using namespace luma::files;

namespace {

// The classic calls take no size for their path buffers: they hold 260 bytes.
std::span<char> pathBuffer(char *out) { return {out, kFSSpecPathBytes}; }

// The results point into the caller's text, whose constness the C
// interface cannot carry (as with strrchr).
char *inside(std::string_view part) { return const_cast<char *>(part.data()); }

constexpr size_t kBaseNameChars = 3;

}  // namespace

extern "C" {

char *FileNameFromPath(const char *path) { return path ? inside(splitPath(path).fileName()) : nullptr; }

void DirNameFromPath(const char *path, char *out) {
  if (!out) return;
  const std::string_view text = path ? path : "";
  copyWhole(text.substr(0, folderLength(splitPath(text))), pathBuffer(out));
}

char *FindExtension(const char *path) {
  if (!path) return nullptr;
  const std::string_view extension = splitPath(path).extension;
  return extension.empty() ? nullptr : inside(extension);
}

void ChopExtension(char *path) {
  if (char *dot = FindExtension(path)) *dot = '\0';
}

void ChopFileName(char *path) {
  if (!path) return;
  const PathParts parts = splitPath(path);
  if (!parts.directory.empty()) path[folderLength(parts)] = '\0';
}

int16_t parsename(char *list, char *out) {
  if (!list || !out) {
    if (out) out[0] = '\0';
    return 0;
  }
  return takeFirstSelection({list, selectionListBytes(list)}, pathBuffer(out)) ? 1 : 0;
}

char *DefExtFromFilter(const char *filter) {
  if (!filter) return nullptr;
  const std::string_view pattern = filter + std::strlen(filter) + 1;
  const size_t dot = lastCharacterOf(pattern, ".");
  return inside(pattern.substr(dot == std::string_view::npos ? pattern.size() : dot + 1));
}

void GetBaseName(int16_t fileID, char *out) {
  if (!out) return;
  out[0] = '\0';
  FSSpec spec{};
  if (!filePath(fileID, &spec)) return;
  const std::optional<std::string_view> path = specPath(spec);
  if (!path) return;
  const std::string_view base = splitPath(*path).base;
  const size_t kept = base.size() > kBaseNameChars ? characterStart(base, kBaseNameChars) : base.size();
  std::fill(std::copy_n(base.begin(), kept, out), out + kBaseNameChars, ' ');
  out[kBaseNameChars] = '\0';
}

}  // extern "C"
