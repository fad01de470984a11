// One call into a plug-in file's entry point: the file's module is leased
// (loaded, or shared while someone keeps it loaded), the entry that `pick`
// chooses from its resolved entries is called inside the plug-in's call
// scope, and the lease ends with the call. Importers, compilers and record
// modules are all called this way.
#pragma once

#include <cstdint>

#include "engine/plugins/plugin_call.hpp"
#include "engine/plugins/plugin_modules.hpp"

namespace luma {

// `missing` without a call when the file number is 0, the file cannot be
// opened or loaded, or the module lacks the entry.
template <class Proc, class Pick, class Invoke>
int32_t callPluginEntry(int16_t fileNumber, int32_t missing, Pick pick, Invoke invoke) {
  if (fileNumber == 0) return missing;
  const PluginLease plugin(fileNumber);
  if (!plugin) return missing;
  const Proc proc = pick(*plugin);
  if (proc == nullptr) return missing;
  const PluginCall scope(fileNumber, plugin->resourceFile);
  return invoke(proc);
}

}  // namespace luma
