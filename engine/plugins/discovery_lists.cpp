// Publishing what discovery found.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/plugins/discovery.hpp"
#include "engine/plugins/discovery_run.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"

namespace luma::plugins {
namespace {

constexpr FourCC kSplash = LUMA_FOURCC('A', 'B', 'T', '_');
constexpr int32_t kShowModuleMessage = 38;
constexpr int32_t kShowNameMessage = 40;

// Replaces the slot's list by a handle of the items.
template <class Item>
void publish(int32_t slot, const std::vector<Item> &items) {
  // The old handle is disposed before the new one is stored. An empty list still publishes a
  // zero-length handle, and the slot holds 0 only when NewHandle fails.
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(slot)));
  Handle list = NewHandle(0);
  if (list != nullptr && !items.empty())
    PtrAndHand(items.data(), list, static_cast<int32_t>(items.size() * sizeof(Item)));
  SetAGlobal(slot, reinterpret_cast<intptr_t>(list));
}

std::string exportName(uint16_t entry) {
  char text[kFSSpecPathBytes] = {};
  // The mask keeps the file-number bits of the export entry for the lookup.
  GetFileText(static_cast<int16_t>(entry & kExportFileNumberMask), text);
  // Ampersands are removed so that menu markers do not affect the alphabetical order.
  RemoveAmpersands(text);
  return text;
}

// The export menu is grouped by module type, alphabetical within a type.
void orderExports(std::vector<uint16_t> &exports) {
  // The stable sort keeps discovery order among exports whose type and name are equal; both names
  // are fetched again on every comparison.
  std::stable_sort(exports.begin(), exports.end(), [](uint16_t a, uint16_t b) {
    const FourCC typeA = GetFileTypeID(static_cast<int16_t>(a & kExportFileNumberMask));
    const FourCC typeB = GetFileTypeID(static_cast<int16_t>(b & kExportFileNumberMask));
    if (typeA != typeB) return typeA < typeB;
    return scCompareString(exportName(a).c_str(), exportName(b).c_str()) < 0;
  });
}

}  // namespace

void releasePluginLists() {
  for (const int32_t slot :
       {kSlotFileTypeTable, kSlotFileFilterList, kSlotTypeOverrides, kSlotRecompressTypes, kSlotPluginMatchTable,
        kSlotPluginCache, kSlotVideoFilterList, kSlotVideoFilterScratch, kSlotAudioFilterList, kSlotExportList,
        kSlotDeviceList, kSlotWindowMenu1, kSlotWindowMenu2, kSlotWindowMenu3, kSlotImageEditorModules,
        kSlotTransitionList, kSlotClassData}) {
    // Each slot is zeroed after disposal, so a later start-up sees no list and does not dispose it
    // a second time.
    DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(slot)));
    SetAGlobal(slot, 0);
  }
}

void forgetWindowKind(FourCC type) {
  RemoveMethod(type, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)));
  for (const int32_t slot : {kSlotWindowMenu1, kSlotWindowMenu2, kSlotWindowMenu3}) {
    const auto menu = reinterpret_cast<Handle>(GetAGlobal(slot));
    // A missing or emptied menu handle is skipped.
    if (menu == nullptr || *menu == nullptr) continue;
    // Only whole entries are copied out, so trailing partial bytes are dropped. The filtered
    // entries are then republished, which disposes the old handle.
    std::vector<WindowMenuEntry> entries(static_cast<size_t>(GetHandleSize(menu)) / sizeof(WindowMenuEntry));
    if (!entries.empty()) std::memcpy(entries.data(), *menu, entries.size() * sizeof(WindowMenuEntry));
    std::erase_if(entries, [&](const WindowMenuEntry &entry) { return entry.windowType == type; });
    publish(slot, entries);
  }
}

void showModule(int16_t fileID) { SDSendMessage(kSplash, kShowModuleMessage, fileID, 0, 0, 0); }

void showModuleName(const std::string &name) {
  SDSendMessage(kSplash, kShowNameMessage, reinterpret_cast<intptr_t>(name.c_str()), 0, 0, 0);
}

void publishLists(DiscoveryRun &run) {
  publish(kSlotVideoFilterList, run.videoFilters);
  // One zero int32 per video filter, sized to match the filter list so that the two slots line up
  // by position.
  publish(kSlotVideoFilterScratch, std::vector<int32_t>(run.videoFilters.size(), 0));
  publish(kSlotAudioFilterList, run.audioFilters);
  // run.exports itself is reordered in place before it is published.
  orderExports(run.exports);
  publish(kSlotExportList, run.exports);
  publish(kSlotDeviceList, run.devices);
  publish(kSlotWindowMenu1, run.windowMenus[0]);
  publish(kSlotWindowMenu2, run.windowMenus[1]);
  publish(kSlotWindowMenu3, run.windowMenus[2]);
  publish(kSlotImageEditorModules, run.imageEditorModules);
  publish(kSlotTransitionList, run.transitions);
}

}  // namespace luma::plugins
