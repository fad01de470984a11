// AddPlugins: the discovery pass over the plug-ins folder.
#include <cstring>
#include <string>

#include "engine/media/file_record.hpp"
#include "engine/plugins/discovery_run.hpp"
#include "engine/plugins/discovery_seams.hpp"
#include "engine/plugins/file_type_tables.hpp"
#include "engine/plugins/plugin_kinds.hpp"
#include "engine/plugins/plugin_scan.hpp"
#include "engine/plugins/property_list.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/resources.h"

namespace luma::plugins {
namespace {

// The cache lives in two preference items under number 1000: its byte count, then its bytes.
// loadCache reads the count first so that it can size the buffer before reading the bytes.
constexpr FourCC kCacheSizeItem = LUMA_FOURCC('P', 'l', 'S', 'z');
constexpr FourCC kCacheItem = LUMA_FOURCC('P', 'l', 'S', 'v');
constexpr int16_t kCacheItemNumber = 1000;
constexpr FourCC kTextResource = LUMA_FOURCC('T', 'E', 'X', 'T');
constexpr int16_t kNameNumber = 1000;
// AddPlugins calls CloseUp(0) after every tenth file it examines.
constexpr int kFilesBetweenCloseUps = 10;
// A cache of more entries than the file table can number is not read.
constexpr int32_t kMaxCacheBytes = kMaxFileID * static_cast<int32_t>(sizeof(CacheEntry));

// Returns an empty cache in these cases: the size item is missing, the size is zero or negative,
// it is above kMaxCacheBytes, or it is not a whole number of CacheEntry records. For example, a
// size of two and a half entries fails the remainder test. It also returns an empty cache when the
// bytes themselves cannot be read.
PluginCache loadCache() {
  int32_t size = 0;
  if (!readPreferenceItem(kCacheSizeItem, kCacheItemNumber, &size, sizeof size) || size <= 0 ||
      size > kMaxCacheBytes || size % static_cast<int32_t>(sizeof(CacheEntry)) != 0)
    return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!readPreferenceItem(kCacheItem, kCacheItemNumber, bytes.data(), size)) return {};
  return PluginCache::fromBytes(bytes);
}

// Besides writing the preferences, this publishes a copy of the bytes as a Handle in
// kSlotPluginCache, so the global always matches what was saved.
void saveCache(const PluginCache &cache, bool hadEntries) {
  const auto bytes = cache.bytes();
  const auto size = static_cast<int32_t>(bytes.size());
  // A cache that was emptied is stored as empty, so that removed modules do
  // not come back from the preferences.
  if (size > 0 || hadEntries) writePreferenceItem(kCacheSizeItem, kCacheItemNumber, &size, sizeof size);
  if (size > 0) writePreferenceItem(kCacheItem, kCacheItemNumber, bytes.data(), size);
  // The new copy is made before the old Handle is disposed. The slot is then pointed at the new
  // one, so the slot never holds a disposed Handle.
  Handle published = nullptr;
  PtrToHand(bytes.data(), &published, size);
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotPluginCache)));
  SetAGlobal(kSlotPluginCache, reinterpret_cast<intptr_t>(published));
}

// A file that discovery could not use leaves the table, unless someone
// else holds it.
void drop(int16_t fileID) {
  if (GetFileSubscribers(fileID) == 0) FileCancel(fileID);
}

void setFileKind(int16_t fileID, FourCC kind) {
  if (media::FileRecord *record = media::fileRecord(fileID)) record->fileType = kind;
}

// Reads no further than the span's size and stops at the first NUL. Resource text without a
// terminator is therefore cut at the resource's end.
std::string textOf(std::optional<std::span<const uint8_t>> bytes) {
  if (!bytes) return {};
  const auto *text = reinterpret_cast<const char *>(bytes->data());
  return std::string(text, strnlen(text, bytes->size()));
}

// The file text is set only for a non-empty name. A transition is shown by its name; every other
// kind is shown by its file ID.
void describe(int16_t fileID, const std::string &name, FourCC kind) {
  if (!name.empty()) SetFileText(fileID, name.c_str());
  if (kind == kind::kTransition) {
    showModuleName(name);
  } else {
    showModule(fileID);
  }
}

// A hit needs both the path and the stamp to match. Each cached kind is then filed again with its
// stored version, without opening the module's resources. The file is subscribed once per kind, as
// the resource path does.
bool fileFromCache(DiscoveryRun &run, int16_t fileID, const std::string &path, const FileStamp &stamp) {
  const auto kinds = run.cache.hit(path, stamp);
  if (kinds.empty()) return false;
  rememberMatchName(fileID, run.cache.matchName(path));
  const std::string name(run.cache.displayName(path));
  for (const CachedKind &cached : kinds) {
    setFileKind(fileID, cached.kind);
    SetFileVersion(fileID, cached.version);
    FileSubscribe(fileID);
    describe(fileID, name, cached.kind);
    fileCachedKind(run, fileID, cached);
  }
  return true;
}

// The name comes from the property list's host-vendor name entry, or from TEXT resource 1000 when
// that is empty. The match name has no fallback.
bool fileFromResources(DiscoveryRun &run, int16_t fileID, const std::string &path,
                       const std::optional<FileStamp> &stamp) {
  ModuleResources module(fileID);
  if (!module) return false;
  const auto listBytes = module.propertyList();
  const auto list = listBytes ? PropertyList::of(*listBytes) : std::nullopt;
  std::string name = list ? std::string(list->text(kVendorHost, kPropertyName).value_or("")) : std::string();
  if (name.empty()) name = textOf(module.data(kTextResource, kNameNumber));
  const std::string matchName = list ? std::string(list->text(kVendorHost, kPropertyMatchName).value_or("")) : "";
  rememberMatchName(fileID, matchName);

  std::vector<CachedKind> cacheable;
  // reusable starts true and is cleared by any accepted kind the cache cannot file. fileOpenedKind
  // may set keepOpen, and the module is then kept open after the loop.
  bool reusable = true, keepOpen = false, importerRegistered = false, handler = false;
  int accepted = 0;
  for (const FourCC kind : declaredKinds(module)) {
    if (!kindRule(kind)) continue;
    const int32_t version = checkVersion(fileID, module, kind);
    if (version == 0) continue;
    setFileKind(fileID, kind);
    FileSubscribe(fileID);
    describe(fileID, name, kind);
    CachedKind cached{kind, 0, version};
    if (!fileOpenedKind(run, fileID, module, kind, cached, keepOpen)) {
      FileCancel(fileID);  // the subscription of a kind that was not filed
      continue;
    }
    ++accepted;
    importerRegistered |= kind == kind::kImporter || kind == kind::kMediaAccess;
    handler |= kind == kind::kWindowHandler;
    // Transitions go into the cache entry with the kinds the cache can file, and so do their
    // names.
    if (filedFromCache(kind) || kind == kind::kTransition) cacheable.push_back(cached);
    // A module with any kind the cache cannot file is always opened.
    reusable &= filedFromCache(kind);
  }
  // File types are appended for a window handler only when no importer or media-access kind was
  // accepted in the same module.
  if (handler && !importerRegistered) appendHandlerFileTypes(module);
  if (accepted == 0) return false;
  // The cache is written only when there is something to store and the file's stamp could be read.
  // A module without a stamp is still filed, but it is read from its resources again on every
  // pass.
  if (!cacheable.empty() && stamp) run.cache.replace(path, *stamp, name, matchName, cacheable, reusable);
  if (keepOpen) module.keepOpen();
  return true;
}

// Files the module; false when it was dropped.
bool fileModule(DiscoveryRun &run, int16_t fileID, const std::string &path, FourCC type) {
  // Image-editor modules and compositing filters never use the cache. When no adopt seam is
  // installed, a compositing filter returns false and examine drops it.
  switch (type) {
    case kind::kImageEditorFilter:
    case kind::kImageEditorModule:
      return fileImageEditorModule(run, fileID, type);
    case kind::kCompositingFilter: {
      const auto adopt = discoverySeams().adoptCompositingFilter;
      return adopt != nullptr && adopt(fileID);
    }
    default: {
      // When stampOf fails, the cache is skipped and the stamp passed on is empty, so
      // fileFromResources will not cache the result.
      const auto stamp = stampOf(path.c_str());
      if (stamp && fileFromCache(run, fileID, path, *stamp)) {
        ++run.counts.fromCache;
        return true;
      }
      return fileFromResources(run, fileID, path, stamp);
    }
  }
}

void examine(DiscoveryRun &run, const std::string &path, FourCC type) {
  ++run.counts.examined;
  // When AddFile returns 0, the path counts as examined but is neither filed nor dropped.
  const int16_t fileID = AddFile(path.c_str(), 0, 0, type);
  if (fileID == 0) return;
  if (fileModule(run, fileID, path, type)) {
    ++run.counts.filed;
  } else {
    drop(fileID);
  }
}

// Holds the counts of the last completed pass; lastDiscovery returns a copy of them.
DiscoveryCounts gLastCounts;

void startModules(void (*start)(std::span<const int16_t>), const std::vector<int16_t> &fileNumbers) {
  if (start != nullptr && !fileNumbers.empty()) start(fileNumbers);
}

// Lists that a second pass would otherwise add to.
void resetSharedLists() {
  // Each slot's Handle is disposed and replaced with a new empty Handle, so this pass starts both
  // lists from nothing.
  for (const int32_t slot : {kSlotRecompressTypes, kSlotPluginMatchTable}) {
    DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(slot)));
    SetAGlobal(slot, reinterpret_cast<intptr_t>(NewHandle(0)));
  }
}

}  // namespace

DiscoveryCounts lastDiscovery() { return gLastCounts; }

}  // namespace luma::plugins

extern "C" void AddPlugins(void) {
  using namespace luma::plugins;
  // Saved here and restored as the last step, so the current resource file is the same after the
  // pass as before it.
  const int32_t previousModule = CurResFile();
  DiscoveryRun run;
  installDiscoveryAnswers();
  resetSharedLists();
  run.cache = loadCache();
  // Taken before the scan, so saveCache can tell a cache that was emptied from one that never had
  // entries.
  const bool hadEntries = !run.cache.entries().empty();
  const auto *folder = reinterpret_cast<const char *>(GetAGlobal(kSlotPluginsFolderPath));
  int examined = 0;
  if (folder != nullptr) {
    scanPluginFolder(folder, [&](const std::string &path, FourCC type) {
      examine(run, path, type);
      // Idle module files are closed as the pass goes, so that a large
      // folder does not use up the open-file budget.
      if (++examined % kFilesBetweenCloseUps == 0) CloseUp(0);
    });
  }
  // Pruned before saving, so both the preferences and the published Handle hold the pruned cache.
  run.cache.dropUnseen();
  saveCache(run.cache, hadEntries);
  const DiscoverySeams &seams = discoverySeams();
  // Modules start only after the cache is saved, in this order: record, play, then compilers. Each
  // seam is called only when it is installed and its list is non-empty.
  startModules(seams.startRecordModules, run.recordModules);
  startModules(seams.startPlayModules, run.playModules);
  startModules(seams.startCompilers, run.compilers);
  publishLists(run);
  orderTypeTable();
  // The last CloseUp(0) follows the start calls and the ordering of the type table.
  CloseUp(0);
  gLastCounts = run.counts;
  UseResFile(previousModule);
}
