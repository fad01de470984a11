#include "engine/plugins/importer_call.hpp"

#include <cstring>
#include <set>

#include "engine/plugins/plugin_entry_call.hpp"
#include "engine/plugins/slot_table.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/plugin_discovery.h"

namespace luma::importers {
namespace {

Handle methodTable() { return reinterpret_cast<Handle>(GetAGlobal(kSlotImporterTable)); }
constexpr SlotTable<ImporterCaps> kCapsTable(kSlotImporterList);

// The method-table entry's built-in address (method 0), null for a plug-in.
HandlerMethod builtInEntry(const HandlerEntry *entry) {
  HandlerMethod method = nullptr;
  std::memcpy(&method, reinterpret_cast<const char *>(entry) + offsetof(HandlerEntry, methods), sizeof method);
  return method;
}

// Importer and media-access modules stay loaded from their first call until
// DrawCleanup: an importer keeps the state of each open file in objects of
// its own code (tables of virtual functions among them), which a module
// unloaded between two calls and mapped again elsewhere would leave
// dangling. It also spares loading the module for every frame.
std::set<int16_t> &residentPlugins() {
  static std::set<int16_t> files;
  return files;
}

bool keepResident(int16_t fileNumber) {
  if (residentPlugins().contains(fileNumber)) return true;
  if (keepPluginLoaded(fileNumber) == 0) return false;
  residentPlugins().insert(fileNumber);
  return true;
}

// Resolves the key and calls `invoke` with the entry of the interface that
// `pick` chooses from the loaded plug-in.
template <class Proc, class Pick, class Invoke>
int32_t call(FourCC key, Pick pick, Invoke invoke) {
  int16_t fileNumber = 0;
  const HandlerEntry *entry = LookupMethod(key, methodTable(), kMethodNew, &fileNumber);
  if (entry == nullptr) return kImportNoPlugin;
  if (const HandlerMethod builtIn = builtInEntry(entry); builtIn != nullptr) {
    return invoke(reinterpret_cast<Proc>(builtIn));
  }
  if (fileNumber == 0 || !keepResident(fileNumber)) return kImportNoPlugin;
  return callPluginEntry<Proc>(fileNumber, kImportNoPlugin, pick, invoke);
}

int32_t openFileForImporter(int16_t fileID) { return OpenScxFile(fileID, 0); }
void releaseFileForImporter(int16_t fileID) { ReleaseFile(fileID); }

}  // namespace

int32_t callImporter(FourCC key, int32_t selector, intptr_t p1, intptr_t p2) {
  ImporterStdParms *parms = standardParameters();
  return call<xImportEntryProc>(
      key, [](const LoadedPlugin &plugin) { return plugin.entries.importEntry; },
      [&](xImportEntryProc entry) { return entry(selector, parms, p1, p2); });
}

int32_t callMediaAccess(FourCC key, int32_t selector, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e,
                        intptr_t f) {
  return call<xDrawEntryProc>(
      key, [](const LoadedPlugin &plugin) { return plugin.entries.drawEntry; },
      [&](xDrawEntryProc entry) { return entry(selector, a, b, c, d, e, f); });
}

ImporterStdParms *standardParameters() {
  static const ClassDataSuite classData{SetClassData, GetClassData};
  static const ImporterFuncs funcs{&classData, openFileForImporter, releaseFileForImporter};
  static ImporterStdParms parms{};
  return publishedRecord(kSlotImporterUtilities, parms, [](ImporterStdParms &record) {
    record.interfaceVersion = kImporterInterfaceVersion;
    record.funcs = &funcs;
    record.utilities = reinterpret_cast<const PluginUtilitySuites *>(GetAGlobal(kSlotPluginSuites));
  });
}

bool appendCaps(const ImporterCaps &caps) { return kCapsTable.append(caps); }

bool capsAt(int32_t index, ImporterCaps &out) { return kCapsTable.at(index, out); }

ImporterCaps capsOf(FourCC key) {
  ImporterCaps caps{};
  for (int32_t i = 0; capsAt(i, caps); ++i) {
    if (caps.importerKey == key) return caps;
  }
  return ImporterCaps{};
}

void releaseResidentPlugins() {
  for (const int16_t fileNumber : residentPlugins()) letPluginGo(fileNumber);
  residentPlugins().clear();
}

void disposeCapsTable() { kCapsTable.dispose(); }

int16_t pluginFileOf(FourCC key) {
  int16_t fileNumber = 0;
  LookupMethod(key, methodTable(), kMethodNew, &fileNumber);
  return fileNumber;
}

}  // namespace luma::importers
