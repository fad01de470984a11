// The plug-in cache ('PlSv') from any bytes, then looked up, replaced and
// written back as discovery does.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/plugins/plugin_cache.hpp"

using namespace luma::plugins;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  PluginCache cache = PluginCache::fromBytes(std::span(data, size));
  std::vector<std::string> paths;
  for (const CacheEntry &entry : cache.entries()) paths.emplace_back(entry.path);
  // Each path parsed from the input is looked up three ways, and the results are ignored, so only
  // crashes and sanitizer faults count here.
  for (const std::string &path : paths) {
    (void)cache.displayName(path);
    (void)cache.matchName(path);
    (void)cache.hit(path, {0, 0});
  }
  const CachedKind kind{0x56466C74, 0, 3};
  // One entry is replaced or added as discovery does, before unseen entries are dropped.
  cache.replace("/plug-ins/a.scx", {1, 2}, "A", "KORMSC A", std::span(&kind, 1), true);
  cache.dropUnseen();
  // The written bytes must parse back to a cache with as many entries, or the run traps.
  const auto copy = PluginCache::fromBytes(cache.bytes());
  if (copy.entries().size() != cache.entries().size()) __builtin_trap();
  return 0;
}
