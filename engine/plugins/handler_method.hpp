// One entry point of a handler type, ready to call: built-in methods come
// from the table, plug-in entries from the plug-in's module, which the
// object holds open until it goes.
#pragma once

#include <optional>

#include "engine/plugins/plugin_modules.hpp"
#include "lumacore/handlers.h"

namespace luma {

class HandlerMethodCall {
 public:
  // False when the type is not registered, its plug-in cannot be opened or
  // the entry point is missing.
  bool resolve(FourCC type, int16_t index);

  template <typename Proc>
  Proc as() const {
    return reinterpret_cast<Proc>(method_);
  }
  int16_t fileNumber() const { return fileNumber_; }
  int32_t resourceFile() const { return plugin_ && *plugin_ ? (*plugin_)->resourceFile : 0; }

 private:
  int16_t fileNumber_ = 0;
  HandlerMethod method_ = nullptr;
  std::optional<PluginLease> plugin_;
};

}  // namespace luma
