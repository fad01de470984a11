// One discovery pass: the lists it fills and the cache it consults, then
// publishes into the global slots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/plugins/discovery.hpp"
#include "engine/plugins/module_resources.hpp"
#include "engine/plugins/plugin_cache.hpp"
#include "lumacore/plugin_discovery.h"

namespace luma::plugins {

struct DiscoveryRun {
  PluginCache cache;
  DiscoveryCounts counts;
  std::vector<int16_t> videoFilters, audioFilters, transitions, devices, imageEditorModules;
  std::vector<int16_t> compilers, recordModules, playModules;
  std::vector<uint16_t> exports;
  std::vector<WindowMenuEntry> windowMenus[3];
};

// Kinds that the cache can file without the module.
bool filedFromCache(FourCC kind);

// Files a module of a cacheable kind (filters into the match table too).
void fileCachedKind(DiscoveryRun &run, int16_t fileID, const CachedKind &kind);

// Files an opened module of one accepted kind; false when the kind could
// not be filed (an importer that did not start). keepOpen is set for kinds
// whose resources stay open; the cached form of the kind is returned in
// cached (its 'FLAG' word for an export module with flags).
bool fileOpenedKind(DiscoveryRun &run, int16_t fileID, ModuleResources &module, FourCC kind, CachedKind &cached,
                    bool &keepOpen);

// A window-handler module that registered no file types as an importer
// still adds its file-type table and filter list.
void appendHandlerFileTypes(const ModuleResources &module);

// Image-editor modules ('ZQFM', 'ZQYM'): their own description rules; false
// when the module is not usable.
bool fileImageEditorModule(DiscoveryRun &run, int16_t fileID, FourCC type);

// The lists into slots 4, 5, 6, 7, 9, 10, 11, 12, 169 and 389 (the export
// list ordered by type, then display name).
void publishLists(DiscoveryRun &run);

// The match name remembered for a plug-in file by discovery.
void rememberMatchName(int16_t fileID, std::string_view name);
// Installs discovery's answers to the file layer and the media file table
// (extension types, match names, type extensions, alternate handlers).
void installDiscoveryAnswers();

// The splash window shows what is being loaded.
void showModule(int16_t fileID);
void showModuleName(const std::string &name);

}  // namespace luma::plugins
