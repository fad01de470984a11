/*
 * Gives every record-module call the same callback record. callbacks() fills a static
 * RecordCallbacks each time its slot is found empty, pointing it at static class-data and memory
 * suites and at the utility suites held in their slot. callRecordModule hands that record to the
 * module's record entry, with the selector, the private data and the parameter.
 */
#include "engine/plugins/record_call.hpp"

#include "engine/plugins/plugin_entry_call.hpp"
#include "engine/plugins/slot_table.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"

namespace luma::records {

const RecordCallbacks *callbacks() {
  static const RecordSuites suites{
      {SetClassData, GetClassData},
      {NewPtr, SetPtrSize, GetPtrSize, DisposePtr, NewHandle, SetHandleSize, GetHandleSize, DisposeHandle}};
  static RecordCallbacks record{};
  return publishedRecord(kSlotRecordCallbacks, record, [](RecordCallbacks &callbacks) {
    callbacks.version = kRecordCallbacksVersion;
    callbacks.suites = &suites;
    // The utility suites are read only when the record is filled, so their slot must be set before
    // the first call; a later change is seen only after the callbacks slot is cleared.
    callbacks.utilitySuites = reinterpret_cast<const PluginUtilitySuites *>(GetAGlobal(kSlotPluginSuites));
  });
}

int32_t callRecordModule(int16_t fileNumber, int32_t selector, intptr_t privateData, intptr_t parameter) {
  const RecordCallbacks *record = callbacks();
  return callPluginEntry<RecEntryProc>(
      fileNumber, kRecordModuleNotLoaded, [](const LoadedPlugin &plugin) { return plugin.entries.recordEntry; },
      [&](RecEntryProc entry) { return entry(selector, record, privateData, parameter); });
}

}  // namespace luma::records
