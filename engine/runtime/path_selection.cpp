// Taking the names of a multiple-selection list one at a time.
#include "engine/runtime/path_selection.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/runtime/path_split.hpp"

namespace luma::files {
namespace {

// Index of the first zero byte at or after `from`, or list.size().
size_t zeroFrom(std::span<const char> list, size_t from) {
  if (from >= list.size()) return list.size();
  const void *zero = std::memchr(list.data() + from, '\0', list.size() - from);
  return zero ? static_cast<size_t>(static_cast<const char *>(zero) - list.data()) : list.size();
}

bool refuse(std::span<char> out) {
  if (!out.empty()) out[0] = '\0';
  return false;
}

}  // namespace

bool takeFirstSelection(std::span<char> list, std::span<char> out) {
  const size_t folderEnd = zeroFrom(list, 0);
  const size_t nameAt = folderEnd + 1;
  if (nameAt >= list.size() || list[nameAt] == '\0') return refuse(out);
  const size_t nameEnd = zeroFrom(list, nameAt);
  // The list ends at the first zero byte where a name would start.
  size_t listEnd = nameEnd + 1;
  while (listEnd < list.size() && list[listEnd] != '\0') listEnd = zeroFrom(list, listEnd) + 1;
  if (listEnd >= list.size()) return refuse(out);

  const std::string_view folder(list.data(), folderEnd);
  const std::string_view name(list.data() + nameAt, nameEnd - nameAt);
  const bool addSeparator = !folder.empty() && lastCharacterOf(folder, kSeparators) != folder.size() - 1;
  const size_t length = folder.size() + (addSeparator ? 1 : 0) + name.size();
  if (length >= out.size()) return refuse(out);
  char *write = std::copy(folder.begin(), folder.end(), out.data());
  if (addSeparator) *write++ = '/';
  write = std::copy(name.begin(), name.end(), write);
  *write = '\0';

  // Close the gap: the later names and the final zero byte move down.
  std::memmove(list.data() + nameAt, list.data() + nameEnd + 1, listEnd - nameEnd);
  return true;
}

size_t selectionListBytes(const char *list) {
  size_t at = std::strlen(list) + 1;  // past the folder
  while (list[at] != '\0') at += std::strlen(list + at) + 1;
  return at + 1;
}

}  // namespace luma::files
