// The plug-in cache: what discovery learnt about each module, kept in the
// preferences (items 'PlSz' 1000, the byte size, and 'PlSv' 1000, the
// entries) so that an unchanged module is filed without being opened. An
// entry is keyed by the module's path and kind and is valid while the file
// keeps its size and last-write time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumacore/types.h"

namespace luma::plugins {

struct CacheEntry {
  char path[260];   // zero-terminated
  char name[256];   // display name, zero-terminated; the match name may follow its zero
  uint32_t sizeLow, sizeHigh;
  uint32_t timeLow, timeHigh;  // last write, nanoseconds since 1970
  FourCC kind;
  int32_t flags;    // the 'FLAG' word of an 'ExpD' module, else 0
  int32_t version;
  int32_t seen;     // used or made in this run
  int32_t notReusable;
};
static_assert(sizeof(CacheEntry) == 552, "cache entries are 552 bytes");
static_assert(offsetof(CacheEntry, name) == 260 && offsetof(CacheEntry, sizeLow) == 516 &&
                  offsetof(CacheEntry, timeLow) == 524 && offsetof(CacheEntry, kind) == 532 &&
                  offsetof(CacheEntry, flags) == 536 && offsetof(CacheEntry, version) == 540 &&
                  offsetof(CacheEntry, seen) == 544 && offsetof(CacheEntry, notReusable) == 548,
              "cache entry fields");

// The file's identity as the cache compares it.
struct FileStamp {
  uint64_t size = 0;
  uint64_t modified = 0;  // nanoseconds since 1970
};
std::optional<FileStamp> stampOf(const char *path);

// What a module was filed as; the cache's content for one kind.
struct CachedKind {
  FourCC kind = 0;
  int32_t flags = 0;
  int32_t version = 0;
};

class PluginCache {
 public:
  // Refuses bytes that are not whole entries (an empty cache); drops
  // entries whose path or name is not terminated; clears every seen mark.
  static PluginCache fromBytes(std::span<const uint8_t> bytes);

  // The kinds cached for the module when every entry of its path is
  // reusable and matches the stamp; they are marked seen. Empty on a miss.
  std::vector<CachedKind> hit(std::string_view path, const FileStamp &stamp);
  // The display name and the match name stored with the module's entries.
  std::string_view displayName(std::string_view path) const;
  std::string_view matchName(std::string_view path) const;

  // Replaces the module's entries by one per kind, seen in this run.
  void replace(std::string_view path, const FileStamp &stamp, std::string_view displayName,
               std::string_view matchName, std::span<const CachedKind> kinds, bool reusable);
  // Drops the entries of modules not seen in this run.
  void dropUnseen();

  std::span<const CacheEntry> entries() const { return entries_; }
  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t *>(entries_.data()), entries_.size() * sizeof(CacheEntry)};
  }

 private:
  // The entries of a path: a range of the sorted entries.
  std::pair<size_t, size_t> rangeOf(std::string_view path) const;

  std::vector<CacheEntry> entries_;  // sorted by path without case, then by byte
};

}  // namespace luma::plugins
