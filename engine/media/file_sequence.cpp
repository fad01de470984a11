/*
 * Finds and steps the decimal number at the end of a file name's stem, leaving the extension
 * unchanged.
 */
#include "engine/media/file_sequence.hpp"

#include <cstring>

namespace luma::media {
namespace {

// The end of the name's stem: the extension's dot, or the terminator.
char *stemEnd(char *path) {
  char *dot = FindExtension(path);
  return dot != nullptr ? dot : path + std::strlen(path);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isIncremental(const char *path) {
  if (path == nullptr) return false;
  const char *name = FileNameFromPath(path);
  const char *dot = FindExtension(path);
  const char *end = dot != nullptr ? dot : path + std::strlen(path);
  // Requiring end > name means only a digit inside the file name itself counts, never one from a
  // folder.
  return end > name && isDigit(end[-1]);
}

bool incrementSpec(FSSpec &spec) {
  // A name without a terminator in its buffer is refused before any string function reads it.
  if (std::memchr(spec.name, 0, sizeof spec.name) == nullptr || !isIncremental(spec.name)) return false;
  FSSpec next = spec;
  char *name = FileNameFromPath(next.name);
  // Digits are carried right to left on a copy: "shot0199" becomes "shot0200"; "shot999" turns all
  // nines to zeros, returns false, and spec keeps its old name.
  for (char *digit = stemEnd(next.name) - 1; digit >= name && isDigit(*digit); --digit) {
    if (*digit != '9') {
      ++*digit;
      spec = next;
      return true;
    }
    *digit = '0';
  }
  return false;
}

}  // namespace luma::media
