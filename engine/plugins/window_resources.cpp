// Resources of a window's handler module: the module is made current for
// the lookup, so that its own resources are found before the engine's.
#include <string>

#include "engine/plugins/handler_method.hpp"
#include "engine/plugins/plugin_call.hpp"
#include "engine/plugins/window_counts.hpp"
#include "lumacore/resources.h"

namespace {

template <typename Lookup>
Handle fromHandlerModule(WindowRef window, Lookup lookup) {
  luma::HandlerMethodCall method;
  // The message entry stands for the handler: any resolved entry opens its module.
  if (!method.resolve(luma::windowType(window), kMethodMessage)) return nullptr;
  luma::PluginCall call(method.fileNumber(), method.resourceFile());
  return lookup();
}

}  // namespace

extern "C" {

Handle GetWindRsrc(WindowRef window, FourCC type, int16_t number) {
  return fromHandlerModule(window, [&] { return GetResource(type, number); });
}

Handle GetNamedWindRsrc(WindowRef window, FourCC type, const char *name) {
  return fromHandlerModule(window, [&] { return GetNamedResource(type, name); });
}

}  // extern "C"
