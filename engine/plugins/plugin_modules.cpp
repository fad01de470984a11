/*
 * Keeps one loaded instance per plug-in file number, shared by reference count in a static map.
 * acquire either bumps the count of an existing entry, or opens the file's resource fork
 * read-only, loads its code from the file's path, resolves the named entry points and stores the
 * entry with a count of 1. release drops one count; at zero it erases the entry and releases the
 * resource file. PluginLease pairs one acquire with one release. keepPluginLoaded and letPluginGo
 * take and drop a reference by hand, so each successful keepPluginLoaded needs one letPluginGo.
 */
#include "engine/plugins/plugin_modules.hpp"

#include <cfenv>
#include <map>
#include <utility>

#include "lumacore/media_files.h"
#include "lumacore/resources.h"
#include "platform/modules.hpp"

namespace {

constexpr int16_t kReadOnly = 1;

// One open file: the view handed to callers, the handle that owns the loaded code, and the number
// of acquires not yet released.
struct OpenPlugin {
  luma::LoadedPlugin loaded;
  platform::Module code;
  int references = 0;
};

// Main thread only, like every window operation. std::map keeps the
// addresses of its values while others come and go.
std::map<int16_t, OpenPlugin> &openPlugins() {
  static std::map<int16_t, OpenPlugin> plugins;
  return plugins;
}

// The returned pointer stays valid until this file number's count drops to zero.
const luma::LoadedPlugin *acquire(int16_t fileNumber) {
  auto &plugins = openPlugins();
  if (auto found = plugins.find(fileNumber); found != plugins.end()) {
    ++found->second.references;
    return &found->second.loaded;
  }
  char path[kFSSpecPathBytes];
  GetFSSpecPath(fileNumber, path);
  // A file number with no path opens nothing and stores nothing.
  if (path[0] == '\0') return nullptr;
  // The file table shares the module's resources with every other user of
  // the file; opening makes them current, and the caller decides when they
  // are.
  const int32_t previous = CurResFile();
  const int32_t resourceFile = OpenScxRFile(fileNumber, kReadOnly);
  UseResFile(previous);
  // On failure nothing is stored, so a later acquire tries the open again.
  if (resourceFile == -1) return nullptr;
  OpenPlugin plugin;
  plugin.loaded.resourceFile = resourceFile;
  // A file whose code does not load still gets an entry that holds only its resource file, with
  // code left at 0.
  plugin.code = platform::Module(path);
  // A plug-in's static constructors may have changed the floating-point
  // environment while it loaded.
  std::fesetenv(FE_DFL_ENV);
  if (plugin.code) {
    plugin.loaded.code = plugin.code.id();
    plugin.loaded.entries = {plugin.code.function<std::remove_pointer_t<HandlerNewProc>>("xNew"),
                             plugin.code.function<std::remove_pointer_t<HandlerDisposeProc>>("xDispose"),
                             plugin.code.function<std::remove_pointer_t<HandlerMessageProc>>("xMessage"),
                             plugin.code.function<std::remove_pointer_t<xImportEntryProc>>(kImporterEntryName),
                             plugin.code.function<std::remove_pointer_t<xDrawEntryProc>>(kMediaAccessEntryName),
                             plugin.code.function<std::remove_pointer_t<xCompileEntryProc>>(kCompilerEntryName),
                             plugin.code.function<std::remove_pointer_t<RecEntryProc>>(kRecordModuleEntryName)};
  }
  plugin.references = 1;
  // The lookup above found no entry, so emplace always inserts here.
  return &plugins.emplace(fileNumber, std::move(plugin)).first->second.loaded;
}

void release(int16_t fileNumber) {
  auto &plugins = openPlugins();
  const auto found = plugins.find(fileNumber);
  // Releasing an unknown file number, or one still referenced, does nothing.
  if (found == plugins.end() || --found->second.references > 0) return;
  plugins.erase(found);
  ReleaseRFile(fileNumber);
}

}  // namespace

namespace luma {

void *LoadedPlugin::entry(const char *name) const {
  return code != platform::kNoModule ? platform::moduleSymbol(code, name) : nullptr;
}

PluginLease::PluginLease(int16_t fileNumber) : fileNumber_(fileNumber), plugin_(acquire(fileNumber)) {}

PluginLease::~PluginLease() {
  // A lease whose acquire failed holds no reference, so it must not release one.
  if (plugin_ != nullptr) ::release(fileNumber_);
}

int32_t keepPluginLoaded(int16_t fileNumber) {
  const LoadedPlugin *plugin = acquire(fileNumber);
  // Failure here is 0, unlike pluginResourceFile's -1.
  return plugin ? plugin->resourceFile : 0;
}

void letPluginGo(int16_t fileNumber) { ::release(fileNumber); }

int32_t pluginResourceFile(int16_t fileNumber) {
  const auto found = openPlugins().find(fileNumber);
  // Looks only; it neither loads the plug-in nor adds a reference.
  return found == openPlugins().end() ? -1 : found->second.loaded.resourceFile;
}

}  // namespace luma
