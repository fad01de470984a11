/*
 * Calls a filter module's entry for video and audio filters, sending image editors to PhotoFilter
 * instead. callPluginEntry finds the entry through filterEntryOf and runs the given call with it,
 * with kFailed passed as its failure value.
 */
#include "engine/video/filter_module_call.hpp"

#include "engine/plugins/plugin_entry_call.hpp"
#include "engine/video/filter_record_v2.hpp"
#include "engine/video/filter_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/video_filters.h"

namespace luma::filters {
namespace {

constexpr int16_t kFailed = 1;

xFilterProc filterEntryOf(const LoadedPlugin &plugin) {
  return reinterpret_cast<xFilterProc>(plugin.entry(kFilterEntryName));
}

}  // namespace

int16_t callFilterModule(int16_t module, FilterKind kind, int16_t selector, Handle record) {
  // Image editors never reach the xFilter entry point.
  if (kind == FilterKind::ImageEditor) return PhotoFilter(module, selector, record, nullptr, nullptr);
  return static_cast<int16_t>(callPluginEntry<xFilterProc>(module, kFailed, filterEntryOf, [&](xFilterProc entry) {
    VideoFilterRecord &fields = *reinterpret_cast<VideoFilterRecord *>(*record);
    // The record's utility pointers are filled from the global slots on each call, whatever the
    // caller left in them.
    fields.utilities = reinterpret_cast<const UtilityRecord *>(GetAGlobal(kSlotUtilityRecord));
    fields.utilitySuites = reinterpret_cast<const PluginUtilitySuites *>(GetAGlobal(kSlotPluginSuites));
    // Modules whose file version is kFilterVersion2 go through callVersionTwo; others get the
    // record directly.
    if (GetFileVersion(module) == kFilterVersion2) return callVersionTwo(entry, selector, record);
    return entry(selector, record);
  }));
}

int16_t callAudioModule(int16_t module, int16_t selector, Handle record) {
  // Audio records get no utility pointers here; callAudioFilter makes the whole call.
  return static_cast<int16_t>(callPluginEntry<xFilterProc>(
      module, kFailed, filterEntryOf, [&](xFilterProc entry) { return callAudioFilter(entry, selector, record); }));
}

}  // namespace luma::filters
