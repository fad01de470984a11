// Loaded plug-ins: the module's code and its resource file (shared with the
// media file table's resource fork of the plug-in file), with the entry
// points of every plug-in interface resolved once per load. A plug-in is
// named by its file number in the media file table. Each lease is one
// reference; the module is unloaded when the last one goes.
#pragma once

#include <cstdint>

#include "lumacore/compilers.h"
#include "lumacore/handlers.h"
#include "lumacore/importers.h"
#include "lumacore/record_modules.h"

namespace luma {

struct PluginEntries {
  HandlerNewProc create = nullptr;
  HandlerDisposeProc dispose = nullptr;
  HandlerMessageProc message = nullptr;
  xImportEntryProc importEntry = nullptr;
  xDrawEntryProc drawEntry = nullptr;
  xCompileEntryProc compileEntry = nullptr;
  RecEntryProc recordEntry = nullptr;
};

struct LoadedPlugin {
  int32_t resourceFile = 0;
  uint32_t code = 0;  // the loaded module; 0 when the file has no code to load
  PluginEntries entries;

  // An exported entry point by name, or null.
  void *entry(const char *name) const;
};

// Opens the plug-in file (or shares its open module) for one call or one
// window kind's life. Empty when the file cannot be opened.
class PluginLease {
 public:
  explicit PluginLease(int16_t fileNumber);
  ~PluginLease();
  PluginLease(const PluginLease &) = delete;
  PluginLease &operator=(const PluginLease &) = delete;

  explicit operator bool() const { return plugin_ != nullptr; }
  const LoadedPlugin &operator*() const { return *plugin_; }
  const LoadedPlugin *operator->() const { return plugin_; }

 private:
  int16_t fileNumber_ = 0;
  const LoadedPlugin *plugin_ = nullptr;
};

// Keeps the plug-in loaded while a window of its kind lives (one reference
// for all of them) and lets it go with the last one. keepPluginLoaded gives
// the plug-in's resource file, 0 when it cannot be opened.
int32_t keepPluginLoaded(int16_t fileNumber);
// The resource file of an open plug-in, -1 when it is not open.
int32_t pluginResourceFile(int16_t fileNumber);
void letPluginGo(int16_t fileNumber);

}  // namespace luma
