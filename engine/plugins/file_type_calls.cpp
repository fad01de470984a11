// The exported file-type lookups over the file-filter list and the
// file-type table.
#include <algorithm>
#include <cstring>

#include "engine/plugins/file_type_tables.hpp"
#include "engine/runtime/byte_reader.hpp"
#include "lumacore/file_types.h"
#include "lumacore/files.h"

namespace {

using luma::plugins::FilterEntry;

constexpr size_t kPathBytes = 260;
constexpr size_t kExtensionBytes = 256;

// Folds only ASCII A to Z; every other byte must match exactly.
bool equalWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The patterns of an entry, split at ';'.
std::vector<std::string_view> patternsOf(const FilterEntry &entry) {
  // Always yields at least one pattern. An empty list gives one empty pattern, and "a;;b" gives
  // "a", "", "b", so front() below is always valid.
  std::vector<std::string_view> patterns;
  std::string_view rest = entry.patterns;
  for (;;) {
    const size_t end = rest.find(';');
    patterns.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return patterns;
}

// Removes one leading star only, so "*.svp" compares and is written as ".svp", dot included.
std::string_view withoutStar(std::string_view pattern) {
  return !pattern.empty() && pattern.front() == '*' ? pattern.substr(1) : pattern;
}

}  // namespace

extern "C" {

FourCC ExtensionToType(const char *path) {
  // A null path or a path without an extension gives type 0.
  const char *dot = path != nullptr ? FindExtension(path) : nullptr;
  if (dot == nullptr) return 0;
  const std::string_view extension(dot);
  const auto entries = luma::plugins::filterList();
  // First the first pattern of every entry, then the later ones.
  for (const FilterEntry &entry : entries) {
    if (equalWithoutCase(withoutStar(patternsOf(entry).front()), extension)) return entry.type;
  }
  // First patterns take priority over any later pattern, even a later pattern of an earlier entry.
  // With entries A "*.abc;*.xyz" and B "*.xyz", ".xyz" gives B.
  for (const FilterEntry &entry : entries) {
    const auto patterns = patternsOf(entry);
    for (size_t i = 1; i < patterns.size(); ++i) {
      if (equalWithoutCase(withoutStar(patterns[i]), extension)) return entry.type;
    }
  }
  return 0;
}

void TypeToExtension(FourCC type, char *destination) {
  if (destination == nullptr) return;
  const auto entry = luma::plugins::filterEntryOf(type);
  const std::string_view first = entry ? patternsOf(*entry).front() : std::string_view{};
  // Copies the first pattern as stored, star included, cut to 255 bytes, so destination must hold
  // 256. An unknown type gives an empty string.
  const size_t length = std::min(first.size(), kExtensionBytes - 1);
  if (length != 0) std::memcpy(destination, first.data(), length);
  destination[length] = '\0';
}

void FixFileExtension(FourCC type, char *path) {
  if (path == nullptr) return;
  const auto entry = luma::plugins::filterEntryOf(type);
  if (!entry) return;
  const std::string_view extension = withoutStar(patternsOf(*entry).front());
  if (extension.empty()) return;
  // A path with no zero byte within 260 bytes is left unchanged.
  const size_t pathLength = strnlen(path, kPathBytes);
  if (pathLength == kPathBytes) return;
  const char *dot = FindExtension(path);
  // Replaces the extension from its dot on, or appends when there is none. For example, "clip.tmp"
  // with ".svp" becomes "clip.svp".
  const size_t stem = dot != nullptr ? static_cast<size_t>(dot - path) : pathLength;
  // The result and its zero byte must fit in 260 bytes; otherwise the path is left unchanged.
  if (stem + extension.size() >= kPathBytes) return;
  std::memcpy(path + stem, extension.data(), extension.size());
  path[stem + extension.size()] = '\0';
}

const char *TypeToDescription(FourCC type) {
  const auto entry = luma::plugins::filterEntryOf(type);
  // The description is zero-terminated inside the list.
  return entry ? entry->description.data() : nullptr;
}

void Add1XREF(FourCC fileType, FourCC key, FourCC drawType, int16_t flags) {
  auto entries = luma::plugins::typeTable();
  // The whole table is read, extended and rewritten, so the new entry goes last. The flags are cut
  // to 16 bits.
  entries.push_back({fileType, key, drawType, static_cast<uint16_t>(flags)});
  luma::plugins::storeTypeTable(entries);
}

void AddOVRDItem(Handle table, Handle data) {
  luma::plugins::insertOverrides(table, luma::plugins::readOverrideRecords(luma::handleBytes(data)));
}

Boolean GetIndexedFileType(int32_t index, FourCC *fileType, FourCC *key, int16_t *flags) {
  const std::vector<luma::media::TypeEntry> table = luma::plugins::typeTable();
  // An out-of-range index returns 0 and leaves every output untouched.
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return 0;
  const luma::media::TypeEntry entry = table[static_cast<size_t>(index)];
  if (fileType != nullptr) *fileType = entry.fileType;
  if (key != nullptr) *key = entry.handler;
  if (flags != nullptr) *flags = static_cast<int16_t>(entry.flags);
  return 1;
}

}  // extern "C"
