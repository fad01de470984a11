/*
 * Exercises PluginCache, a table of plug-in files by path: raw CacheEntry arrays are read with
 * fromBytes, looked up with hit by path and a FileStamp of size then time, pruned with dropUnseen,
 * rewritten per path with replace and written back with bytes. A path's entries form one set, one
 * entry per kind, and the tests check that the set is found, replaced and kept sorted as a whole.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/plugins/plugin_cache.hpp"

namespace {

using luma::plugins::CacheEntry;
using luma::plugins::CachedKind;
using luma::plugins::FileStamp;
using luma::plugins::PluginCache;

constexpr FourCC kVideo = LUMA_FOURCC('V', 'F', 'l', 't');
constexpr FourCC kAudio = LUMA_FOURCC('A', 'F', 'l', 't');

// Copies the entries' raw bytes in the layout fromBytes reads; the guard skips memcpy for an empty
// vector, whose data() may be null.
std::vector<uint8_t> bytesOf(const std::vector<CacheEntry> &entries) {
  std::vector<uint8_t> bytes(entries.size() * sizeof(CacheEntry));
  if (!entries.empty()) std::memcpy(bytes.data(), entries.data(), bytes.size());
  return bytes;
}

// A 64-bit size or time is stored as two 32-bit halves, so size 10 gives sizeLow 10 and sizeHigh
// 0; the zeroed entry supplies the path's terminator, so path must be shorter than the field.
CacheEntry entry(const std::string &path, FourCC kind, uint64_t size = 10, uint64_t time = 20) {
  CacheEntry e{};
  std::memcpy(e.path, path.data(), path.size());
  std::strcpy(e.name, "Name");
  e.sizeLow = static_cast<uint32_t>(size);
  e.sizeHigh = static_cast<uint32_t>(size >> 32);
  e.timeLow = static_cast<uint32_t>(time);
  e.timeHigh = static_cast<uint32_t>(time >> 32);
  e.kind = kind;
  e.version = 3;
  e.seen = 1;
  return e;
}

TEST(PluginCacheTest, HitsNeedEveryEntryOfThePathToMatchAndBeReusable) {
  std::vector<CacheEntry> entries = {entry("/p/b.scx", kVideo), entry("/p/a.scx", kVideo),
                                     entry("/p/a.scx", kAudio, 10, 20), entry("/p/c.scx", kVideo)};
  // c's only entry is marked not reusable, so no stamp can hit it.
  entries[3].notReusable = 1;
  PluginCache cache = PluginCache::fromBytes(bytesOf(entries));
  EXPECT_EQ(cache.hit("/p/a.scx", {10, 21}).size(), 0u);  // written again
  EXPECT_EQ(cache.hit("/p/a.scx", {11, 20}).size(), 0u);  // grown
  EXPECT_EQ(cache.hit("/p/c.scx", {10, 20}).size(), 0u);  // never reused
  EXPECT_EQ(cache.hit("/p/A.scx", {10, 20}).size(), 0u);  // another file
  // Both of a.scx's kinds, video and audio, come back only because each of its entries matches the
  // stamp.
  const auto kinds = cache.hit("/p/a.scx", {10, 20});
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0].version, 3);
  // Only what was used in this run stays.
  cache.dropUnseen();
  ASSERT_EQ(cache.entries().size(), 2u);
  EXPECT_STREQ(cache.entries()[0].path, "/p/a.scx");
}

TEST(PluginCacheTest, DamagedBytesAreRefusedOrCleaned) {
  // One byte more than a whole entry fits no array of entries, so nothing is read.
  EXPECT_TRUE(PluginCache::fromBytes(std::vector<uint8_t>(sizeof(CacheEntry) + 1, 'x')).entries().empty());
  // All three entries are damaged: an unterminated path, an unterminated name and an empty path;
  // none survives.
  std::vector<CacheEntry> entries = {entry("/p/a.scx", kVideo), entry("/p/b.scx", kVideo), entry("", kVideo)};
  std::memset(entries[0].path, 'x', sizeof entries[0].path);  // no zero byte
  std::memset(entries[1].name, 'y', sizeof entries[1].name);
  EXPECT_TRUE(PluginCache::fromBytes(bytesOf(entries)).entries().empty());
}

TEST(PluginCacheTest, ReplacingKeepsOneSortedSetPerPath) {
  PluginCache cache;
  const CachedKind video{kVideo, 0, 2}, audio{kAudio, 0, 2};
  const FileStamp stamp{1, 2};
  cache.replace("/p/Zeta.scx", stamp, "Zeta", "", std::vector{video}, true);
  cache.replace("/p/alpha.scx", stamp, "Alpha", "KORMSC Alpha", std::vector{video, audio}, true);
  // Alpha's video and audio entries give way to a single audio one, marked not reusable by the
  // false last argument, and its match name is cleared.
  cache.replace("/p/alpha.scx", stamp, "Alpha 2", "", std::vector{audio}, false);
  ASSERT_EQ(cache.entries().size(), 2u);
  EXPECT_STREQ(cache.entries()[0].path, "/p/alpha.scx");  // sorted without case
  EXPECT_EQ(cache.entries()[0].notReusable, 1);
  EXPECT_EQ(cache.displayName("/p/alpha.scx"), "Alpha 2");
  EXPECT_EQ(cache.matchName("/p/alpha.scx"), "");
  cache.replace("/p/beta.scx", stamp, std::string(250, 'b'), "KORMSC Beta", std::vector{video}, true);
  EXPECT_EQ(cache.matchName("/p/beta.scx"), "");  // no room after the name
  cache.replace("/p/gamma.scx", stamp, "Gamma", "KORMSC Gamma", std::vector{video}, true);
  EXPECT_EQ(cache.matchName("/p/gamma.scx"), "KORMSC Gamma");
  cache.replace(std::string(260, 'p'), stamp, "Long", "", std::vector{video}, true);  // cannot be named
  // Zeta, alpha, beta and gamma, one entry each; the 260-character path added none.
  EXPECT_EQ(cache.entries().size(), 4u);
  // The bytes read back as the same cache.
  const auto copy = PluginCache::fromBytes(cache.bytes());
  EXPECT_EQ(copy.entries().size(), 4u);
  EXPECT_EQ(copy.matchName("/p/gamma.scx"), "KORMSC Gamma");
}

}  // namespace
