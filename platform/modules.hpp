// Loading shared objects at run time: plug-ins and debug libraries.
//
// A loaded module is named by a 32-bit identifier from our own registry,
// never by a pointer, so that it fits the 32-bit fields of the records that
// hold it; 0 names no module. Each load is its own reference: loading one
// file twice gives two identifiers, and the file stays mapped until both are
// unloaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "lumacore/types.h"

namespace platform {

using ModuleId = uint32_t;
inline constexpr ModuleId kNoModule = 0;

// Loads the file with every symbol resolved now and kept local to it.
// Returns kNoModule on failure (moduleError() says why).
LUMA_API ModuleId loadModule(const std::filesystem::path &file);
// How many loads have succeeded so far.
LUMA_API uint64_t modulesLoaded();
// The address of an exported symbol, or null (moduleError() says why).
LUMA_API void *moduleSymbol(ModuleId module, const std::string &name);
// False when the identifier names no loaded module or the unload failed.
LUMA_API bool unloadModule(ModuleId module);
// Text of this thread's last failure of the three calls above, for messages.
LUMA_API std::string moduleError();

// Owns one loaded module and unloads it when it goes.
class Module {
 public:
  Module() = default;
  explicit Module(const std::filesystem::path &file) : id_(loadModule(file)) {}
  ~Module() { reset(); }
  Module(Module &&other) noexcept : id_(std::exchange(other.id_, kNoModule)) {}
  Module &operator=(Module &&other) noexcept {
    if (this != &other) {
      reset();
      id_ = std::exchange(other.id_, kNoModule);
    }
    return *this;
  }
  Module(const Module &) = delete;
  Module &operator=(const Module &) = delete;

  explicit operator bool() const { return id_ != kNoModule; }
  ModuleId id() const { return id_; }

  void *symbol(const std::string &name) const { return moduleSymbol(id_, name); }
  // An entry point as a typed function pointer, or null.
  template <typename Function>
  Function *function(const std::string &name) const {
    return reinterpret_cast<Function *>(symbol(name));
  }

  // Unloads now (nothing when empty).
  void reset() {
    if (id_ != kNoModule) unloadModule(std::exchange(id_, kNoModule));
  }
  // Gives up ownership: the caller unloads the returned identifier.
  ModuleId release() { return std::exchange(id_, kNoModule); }

 private:
  ModuleId id_ = kNoModule;
};

}  // namespace platform
