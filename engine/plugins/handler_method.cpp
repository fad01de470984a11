/*
 * Resolves one method of a handler type. LookupMethod gives the entry and its file number. For
 * built-in types (file number 0) the pointer is copied byte by byte out of the packed entry's
 * methods array. For plug-ins a PluginLease is opened and held in the object, and only New,
 * Dispose and Message map to its entries.
 */
#include "engine/plugins/handler_method.hpp"

#include <cstring>

#include "engine/plugins/handler_table.hpp"

namespace luma {

bool HandlerMethodCall::resolve(FourCC type, int16_t index) {
  const HandlerEntry *entry = LookupMethod(type, handlerTable(), index, &fileNumber_);
  if (entry == nullptr) return false;
  if (fileNumber_ == 0) {
    std::memcpy(&method_, reinterpret_cast<const char *>(entry) + offsetof(HandlerEntry, methods) +
                              static_cast<size_t>(index) * sizeof(HandlerMethod),
                sizeof method_);
    return method_ != nullptr;
  }
  const PluginLease &plugin = plugin_.emplace(fileNumber_);
  if (!plugin) return false;
  const PluginEntries &entries = plugin->entries;
  switch (index) {
    case kMethodNew: method_ = reinterpret_cast<HandlerMethod>(entries.create); break;
    case kMethodDispose: method_ = reinterpret_cast<HandlerMethod>(entries.dispose); break;
    case kMethodMessage: method_ = reinterpret_cast<HandlerMethod>(entries.message); break;
    default: method_ = nullptr;
  }
  return method_ != nullptr;
}

}  // namespace luma
