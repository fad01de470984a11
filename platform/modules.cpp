#include "platform/modules.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

class ModuleRegistry {
 public:
  ModuleId add(void *handle) {
    std::lock_guard lock(mutex_);
    // Identifiers are handed out in turn; after a wrap-around, skip 0 and
    // those still in use.
    do {
      ++next_;
    } while (next_ == kNoModule || handles_.contains(next_));
    handles_.emplace(next_, handle);
    ++loads_;
    return next_;
  }

  uint64_t loads() {
    std::lock_guard lock(mutex_);
    return loads_;
  }

  // The lock is held during the look-up so that a concurrent unload cannot
  // close the handle under it.
  void *symbol(ModuleId id, const std::string &name, bool &known) {
    std::lock_guard lock(mutex_);
    const auto it = handles_.find(id);
    known = it != handles_.end();
    return known ? dlsym(it->second, name.c_str()) : nullptr;
  }

  void *remove(ModuleId id) {
    std::lock_guard lock(mutex_);
    const auto it = handles_.find(id);
    if (it == handles_.end()) return nullptr;
    void *handle = it->second;
    handles_.erase(it);
    return handle;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<ModuleId, void *> handles_;
  ModuleId next_ = kNoModule;
  uint64_t loads_ = 0;
};

ModuleRegistry &registry() {
  static ModuleRegistry instance;
  return instance;
}

// The last failure's text. A plain buffer, not a std::string: a module still
// loaded when the process exits is unloaded by a static destructor, which
// runs after the main thread's thread_local objects are gone; a missing
// symbol looked up before then must not leave a string to be freed twice.
constexpr size_t kErrorBytes = 512;
thread_local char tLastError[kErrorBytes];

void setLastError(const std::string &text) {
  const size_t length = std::min(text.size(), kErrorBytes - 1);
  text.copy(tLastError, length);
  tLastError[length] = '\0';
}

void recordDlError(const std::string &fallback) {
  const char *text = dlerror();
  setLastError(text != nullptr ? text : fallback);
}

std::string unknownModule(ModuleId id) { return "no loaded module has the identifier " + std::to_string(id); }

}  // namespace

ModuleId loadModule(const std::filesystem::path &file) {
  // Outside the registry's lock: the module's constructors may load others.
  void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    recordDlError("cannot load " + file.string());
    return kNoModule;
  }
  return registry().add(handle);
}

uint64_t modulesLoaded() { return registry().loads(); }

void *moduleSymbol(ModuleId module, const std::string &name) {
  dlerror();  // forget an older failure so that the one below is ours
  bool known = false;
  void *address = registry().symbol(module, name, known);
  if (!known) {
    setLastError(unknownModule(module));
  } else if (address == nullptr) {
    recordDlError("no symbol " + name);
  }
  return address;
}

bool unloadModule(ModuleId module) {
  void *handle = registry().remove(module);
  if (handle == nullptr) {
    setLastError(unknownModule(module));
    return false;
  }
  // Outside the lock: the module's destructors may unload others.
  if (dlclose(handle) != 0) {
    recordDlError("cannot unload module " + std::to_string(module));
    return false;
  }
  return true;
}

std::string moduleError() { return tLastError; }

}  // namespace platform
