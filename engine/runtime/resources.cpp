// Typed resources: loading them into handles with their trailer, the cache,
// the chain of current and base module, and opening and closing modules.
#include "lumacore/resources.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/runtime/memory_hooks.hpp"
#include "engine/runtime/memory_poison.hpp"
#include "engine/runtime/memory_zones.hpp"
#include "engine/runtime/resource_cache.hpp"
#include "engine/runtime/resource_files.hpp"
#include "engine/runtime/resource_format.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace luma::resources {
namespace {

constexpr int16_t kMaxCountedResources = 9999;
constexpr size_t kNameBufferBytes = 256;

OSErr &resError() { return resourceFiles().error; }

void adjustOpenFileBudget(intptr_t change) {
  SetAGlobal(kSlotOpenFileBudget, GetAGlobal(kSlotOpenFileBudget) + change);
}

// Makes the handle of a stored resource: data, name and zero byte, trailer.
// Sizes are counted in 32 bits, so no resource can wrap its handle's size.
Handle makeResourceHandle(const StoredResource &resource, FourCC type, int16_t number) {
  const size_t nameBytes = resource.name ? resource.name->size() + 1 : 0;
  const size_t total = resource.data.size() + nameBytes + sizeof(ResourceTrailer);
  if (total > INT32_MAX) return nullptr;
  Handle h = ScNewHandle(static_cast<int32_t>(total));
  if (h == nullptr) return nullptr;
  char *out = *h;
  std::memcpy(out, resource.data.data(), resource.data.size());
  out += resource.data.size();
  if (resource.name) {
    std::memcpy(out, resource.name->data(), resource.name->size());
    out[resource.name->size()] = '\0';
    out += nameBytes;
  }
  const ResourceTrailer trailer{number, type, static_cast<int32_t>(resource.data.size())};
  std::memcpy(out, &trailer, sizeof trailer);
  SetResHandle(h, 1);
  if (resource.flags & kStoredPurgeable) ScHPurge(h);
  return h;
}

// Loads (type, number) from the current module, and with `fallBack` from
// the base module when the current one lacks it.
Handle loadResource(FourCC type, int16_t number, bool fallBack) {
  ResourceFiles &files = resourceFiles();
  files.error = noErr;
  int32_t module = files.current;
  if (Handle cached = cachedResource(type, number, module)) return cached;
  auto stored = findStored(module, type, number);
  if (!stored) {
    if (!fallBack || module == files.base) {
      files.error = resNotFound;
      return nullptr;
    }
    module = files.base;
    if (Handle cached = cachedResource(type, number, module)) return cached;
    stored = findStored(module, type, number);
    if (!stored) {
      files.error = resNotFound;
      return nullptr;
    }
  }
  const auto resource = splitStored(*stored);
  if (!resource) {
    files.error = resNameErr;
    return nullptr;
  }
  Handle h = makeResourceHandle(*resource, type, number);
  if (h == nullptr) {
    files.error = memFullErr;
    return nullptr;
  }
  cacheResource(h, type, number, module);
  return h;
}

// A loaded resource's trailer and stored name (empty when unnamed).
struct LoadedInfo {
  ResourceTrailer trailer;
  std::string_view name;
};

// Reads them from the handle's end: a resource handle hides the trailer from
// ScGetHandleSize, a detached one does not, so the record's own size is used.
// nullopt when the handle holds no trailer.
std::optional<LoadedInfo> infoOf(Handle h) {
  const memory::MasterPointer *mp = memory::recordOf(h);
  if (mp->data == nullptr || mp->size < sizeof(ResourceTrailer)) return std::nullopt;
  const char *trailer = mp->data + mp->size - sizeof(ResourceTrailer);
  LoadedInfo info;
  // An attached resource handle keeps its trailer hidden from callers.
  info.trailer = memory::poison::load<ResourceTrailer>(trailer);
  const char *stored = mp->data + std::max(int32_t{info.trailer.dataLength}, int32_t{0});
  if (stored < trailer) info.name = {stored, strnlen(stored, static_cast<size_t>(trailer - stored))};
  return info;
}

// The current module's string map is forgotten whenever it changes.
void makeCurrent(int32_t module) {
  ResourceFiles &files = resourceFiles();
  files.current = module;
  files.currentMap.reset();
}

}  // namespace
}  // namespace luma::resources

using namespace luma::resources;

extern "C" {

int32_t InitResMgr(const char *enginePath) {
  ResourceFiles &files = resourceFiles();
  luma::memory::setResourceCacheRemover(forgetResource);
  const int32_t module = openModule(enginePath, files.error);
  if (module == -1) return -1;
  files.base = module;
  makeCurrent(module);
  files.baseMap = loadStringListMap(module).value_or(StringListMap{});
  return module;
}

int32_t OpenResFile(const char *path) {
  ResourceFiles &files = resourceFiles();
  const int32_t module = openModule(path, files.error);
  if (module == -1) return -1;
  makeCurrent(module);
  adjustOpenFileBudget(-1);
  return module;
}

int32_t HOpenResFile(int16_t, int32_t, const char *path, int8_t) { return OpenResFile(path); }

void CloseResFile(int32_t module) {
  ResourceFiles &files = resourceFiles();
  files.error = noErr;
  if (moduleSection(module) == nullptr) return;
  adjustOpenFileBudget(+1);
  disposeModuleResources(module);
  closeModule(module);
  if (module == files.base) {
    files.base = 0;
    files.baseMap.clear();
  }
  if (module == files.current) makeCurrent(files.base);
}

void UseResFile(int32_t module) {
  if (module != 0 && module != resourceFiles().current) makeCurrent(module);
}
void ScUseResFile(int32_t module) { UseResFile(module); }
int32_t CurResFile(void) { return resourceFiles().current; }
int32_t ScGetCurResFile(void) { return CurResFile(); }
OSErr ResError(void) { return resError(); }

Handle GetResource(FourCC type, int16_t number) { return loadResource(type, number, true); }
Handle Get1Resource(FourCC type, int16_t number) { return loadResource(type, number, false); }

Handle GetIndexedResource(FourCC type, int16_t index) {
  resError() = noErr;
  const ResourceSection *section = moduleSection(resourceFiles().current);
  const std::vector<int16_t> numbers =
      section ? section->numbers(typeName(type)) : std::vector<int16_t>{};
  // Past the end, the number equal to the count is asked for.
  const bool inRange = index >= 1 && static_cast<size_t>(index) <= numbers.size();
  return Get1Resource(type, inRange ? numbers[index - 1] : static_cast<int16_t>(numbers.size()));
}

int16_t Count1Resources(FourCC type) {
  resError() = noErr;
  const int32_t module = resourceFiles().current;
  int16_t count = 0;
  while (count < kMaxCountedResources && findStored(module, type, static_cast<int16_t>(count + 1))) ++count;
  return count;
}

Handle GetNamedResource(FourCC type, const char *name) {
  ResourceFiles &files = resourceFiles();
  files.error = noErr;
  if (name == nullptr) {
    files.error = resNotFound;
    return nullptr;
  }
  const auto searchCurrent = [&]() -> Handle {
    const int16_t count = Count1Resources(type);
    for (int16_t number = 1; number <= count; ++number) {
      const bool wasCached = cachedResource(type, number, files.current) != nullptr;
      Handle h = Get1Resource(type, number);
      if (h == nullptr) continue;
      const auto info = infoOf(h);
      if (info && info->name == name) return h;
      // Only a handle this search loaded goes again: a cached one may be in
      // use by whoever asked for it before.
      if (!wasCached) ScDisposeHandle(h);
    }
    return nullptr;
  };
  if (Handle found = searchCurrent()) return found;
  if (files.current != files.base && files.base != 0) {
    const int32_t current = files.current;
    const auto currentMap = std::move(files.currentMap);
    files.current = files.base;
    Handle found = searchCurrent();
    files.current = current;
    files.currentMap = currentMap;
    if (found) return found;
  }
  files.error = resNotFound;
  return nullptr;
}

void GetResInfo(Handle resource, int16_t *number, FourCC *type, char *name) {
  if (resource == nullptr || *resource == nullptr) {
    resError() = resNotFound;
    return;
  }
  resError() = noErr;
  const auto info = infoOf(resource);
  if (!info) {
    resError() = resNotFound;
    return;
  }
  if (number) *number = info->trailer.number;
  if (type) *type = info->trailer.type;
  if (name == nullptr) return;
  const size_t length = std::min(info->name.size(), kNameBufferBytes - 1);
  if (length) std::memcpy(name, info->name.data(), length);
  name[length] = '\0';
}

void ReleaseResource(Handle resource) {
  resError() = noErr;
  if (resource != nullptr) ScDisposeHandle(resource);
}

void DetachResource(Handle resource) {
  resError() = noErr;
  if (resource == nullptr) return;
  forgetResource(resource);
  SetResHandle(resource, 0);
}

}  // extern "C"
