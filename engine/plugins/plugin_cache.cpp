/*
 * Keeps discovery's per-module cache as a flat vector of fixed-size entries, loaded from and saved
 * as raw bytes. `fromBytes` cleans and sorts the entries, and `rangeOf` finds a path's contiguous
 * run of entries by binary search. `hit`, `replace` and the name readers all work on that run. The
 * seen mark set by `hit` and `replace` lets `dropUnseen` remove modules not met in this run.
 * `stampOf` supplies the size and modification time that are compared with the 64-bit values
 * stored in two halves.
 */
#include "engine/plugins/plugin_cache.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace luma::plugins {
namespace {

// Only ASCII A–Z are folded; every other byte, including non-ASCII ones, compares as it is.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Paths sort without case, as the cache always has; exact bytes break ties,
// because two paths that differ only in case are two files here.
int comparePaths(std::string_view a, std::string_view b) {
  // For "A" and "ab" the common prefix matches, so the shorter sorts first (-1). For "a/B" and
  // "a/b" the paths are equal without case, so the exact bytes decide: 'B' (0x42) < 'b' (0x62)
  // gives -1.
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]) ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Bounded by the field, so an entry without a zero still yields at most 260 bytes.
std::string_view pathOf(const CacheEntry &entry) { return {entry.path, strnlen(entry.path, sizeof entry.path)}; }

bool terminated(const char *text, size_t bytes) { return std::memchr(text, 0, bytes) != nullptr; }

// E.g. high 1 and low 2 give 0x100000002.
uint64_t join(uint32_t low, uint32_t high) { return uint64_t{high} << 32 | low; }

bool matches(const CacheEntry &entry, const FileStamp &stamp) {
  // Both size and time must match; either one changing makes the entry stale.
  return join(entry.sizeLow, entry.sizeHigh) == stamp.size && join(entry.timeLow, entry.timeHigh) == stamp.modified;
}

}  // namespace

std::optional<FileStamp> stampOf(const char *path) {
  struct stat status {};
  if (stat(path, &status) != 0) return std::nullopt;
  // Nanoseconds as seconds × 1e9 + nanoseconds; a path `stat` cannot read gives nullopt.
  return FileStamp{static_cast<uint64_t>(status.st_size),
                   static_cast<uint64_t>(status.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(status.st_mtim.tv_nsec)};
}

PluginCache PluginCache::fromBytes(std::span<const uint8_t> bytes) {
  PluginCache cache;
  // A trailing partial entry rejects the whole input, and the result is an empty cache.
  if (bytes.empty() || bytes.size() % sizeof(CacheEntry) != 0) return cache;
  cache.entries_.resize(bytes.size() / sizeof(CacheEntry));
  std::memcpy(cache.entries_.data(), bytes.data(), bytes.size());
  // Drops entries whose path or name has no zero within its field, or whose path is empty.
  std::erase_if(cache.entries_, [](const CacheEntry &entry) {
    return !terminated(entry.path, sizeof entry.path) || entry.path[0] == '\0' ||
           !terminated(entry.name, sizeof entry.name);
  });
  // Cleared so that only entries hit or replaced in this run survive `dropUnseen`.
  for (CacheEntry &entry : cache.entries_) entry.seen = 0;
  // A cache from another program's hands may be out of order.
  std::stable_sort(cache.entries_.begin(), cache.entries_.end(), [](const CacheEntry &a, const CacheEntry &b) {
    return comparePaths(pathOf(a), pathOf(b)) < 0;
  });
  return cache;
}

std::pair<size_t, size_t> PluginCache::rangeOf(std::string_view path) const {
  // The first search finds the first entry not below the path, the second the end of the equal
  // run. With entries a, b, b, c and path b this gives {1, 3}; an absent path gives an empty pair.
  const auto first = std::partition_point(entries_.begin(), entries_.end(),
                                          [&](const CacheEntry &e) { return comparePaths(pathOf(e), path) < 0; });
  const auto last = std::partition_point(first, entries_.end(),
                                         [&](const CacheEntry &e) { return comparePaths(pathOf(e), path) == 0; });
  return {static_cast<size_t>(first - entries_.begin()), static_cast<size_t>(last - entries_.begin())};
}

std::vector<CachedKind> PluginCache::hit(std::string_view path, const FileStamp &stamp) {
  const auto [first, last] = rangeOf(path);
  const auto range = std::span(entries_).subspan(first, last - first);
  // All or nothing: one stale or non-reusable entry makes the whole path a miss, and none of its
  // entries is marked seen.
  if (range.empty() ||
      !std::all_of(range.begin(), range.end(), [&](const CacheEntry &e) { return !e.notReusable && matches(e, stamp); }))
    return {};
  std::vector<CachedKind> kinds;
  for (CacheEntry &entry : range) {
    entry.seen = 1;
    kinds.push_back({entry.kind, entry.flags, entry.version});
  }
  return kinds;
}

std::string_view PluginCache::displayName(std::string_view path) const {
  const auto [first, last] = rangeOf(path);
  if (first == last) return {};
  // The names are read from the first entry; `replace` writes the same names into each entry of a
  // path.
  const CacheEntry &entry = entries_[first];
  return {entry.name, strnlen(entry.name, sizeof entry.name)};
}

std::string_view PluginCache::matchName(std::string_view path) const {
  const auto [first, last] = rangeOf(path);
  if (first == last) return {};
  const CacheEntry &entry = entries_[first];
  // The match name starts one past the display name's zero: for "Foo", `after` is 4. A display
  // name filling the field, or no zero after the match name, gives an empty result.
  const size_t after = strnlen(entry.name, sizeof entry.name) + 1;
  if (after >= sizeof entry.name || !terminated(entry.name + after, sizeof entry.name - after)) return {};
  return {entry.name + after, strnlen(entry.name + after, sizeof entry.name - after)};
}

void PluginCache::replace(std::string_view path, const FileStamp &stamp, std::string_view displayName,
                          std::string_view matchName, std::span<const CachedKind> kinds, bool reusable) {
  const auto [first, last] = rangeOf(path);
  // The old entries go first, even when the new entry cannot be stored, so a path too long to
  // store ends with no entries.
  entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(first), entries_.begin() + static_cast<ptrdiff_t>(last));
  CacheEntry entry{};
  // A path of 260 bytes or more leaves no room for its terminating zero.
  if (path.size() >= sizeof entry.path) return;  // cannot be named in an entry: never cached
  path.copy(entry.path, path.size());
  // The display name is cut to 255 bytes so its zero always fits.
  const size_t nameLength = std::min(displayName.size(), sizeof entry.name - 1);
  displayName.copy(entry.name, nameLength);
  // The match name rides after the display name's zero when both fit.
  if (!matchName.empty() && nameLength + 1 + matchName.size() < sizeof entry.name)
    matchName.copy(entry.name + nameLength + 1, matchName.size());
  entry.sizeLow = static_cast<uint32_t>(stamp.size);
  entry.sizeHigh = static_cast<uint32_t>(stamp.size >> 32);
  entry.timeLow = static_cast<uint32_t>(stamp.modified);
  entry.timeHigh = static_cast<uint32_t>(stamp.modified >> 32);
  entry.seen = 1;
  entry.notReusable = reusable ? 0 : 1;
  // Inserting at the old position keeps the sort order, and stepping past each insert keeps the
  // kinds in the order given. An empty `kinds` leaves the path without entries.
  auto at = entries_.begin() + static_cast<ptrdiff_t>(first);
  for (const CachedKind &kind : kinds) {
    entry.kind = kind.kind;
    entry.flags = kind.flags;
    entry.version = kind.version;
    at = entries_.insert(at, entry) + 1;
  }
}

void PluginCache::dropUnseen() {
  // Entries loaded but neither hit nor replaced in this run are removed.
  std::erase_if(entries_, [](const CacheEntry &entry) { return entry.seen == 0; });
}

}  // namespace luma::plugins
