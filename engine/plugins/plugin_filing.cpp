// Filing a module by its kind: into the lists discovery publishes, the
// handler and importer tables, and the file-type tables.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/plugins/discovery_run.hpp"
#include "engine/plugins/discovery_seams.hpp"
#include "engine/plugins/file_type_tables.hpp"
#include "engine/plugins/plugin_call.hpp"
#include "engine/plugins/plugin_kinds.hpp"
#include "engine/plugins/plugin_modules.hpp"
#include "engine/plugins/property_list.hpp"
#include "engine/runtime/byte_reader.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"

namespace luma::plugins {
namespace {

// The resource number that single resources are read at, and the first number of the handler type
// list.
constexpr int16_t kFirstNumber = 1000;
constexpr FourCC kFlagResource = LUMA_FOURCC('F', 'L', 'A', 'G');
constexpr FourCC kTypeTableResource = LUMA_FOURCC('X', 'R', 'E', 'F');
constexpr FourCC kFilterListResource = LUMA_FOURCC('X', 'R', 'F', 'F');
constexpr FourCC kOverrideResource = LUMA_FOURCC('O', 'V', 'R', 'D');
constexpr FourCC kRecompressResource = LUMA_FOURCC('R', 'C', 'M', 'P');
constexpr FourCC kImporterKeyResource = LUMA_FOURCC('I', 'M', 'P', 'T');
constexpr FourCC kHandlerResource = LUMA_FOURCC('H', 'D', 'L', 'R');
constexpr FourCC kSubtypeResource = LUMA_FOURCC('S', 'U', 'B', 'T');
constexpr FourCC kDefaultSubtype = LUMA_FOURCC('S', 'M', 'Z', '3');
constexpr FourCC kFilterPalettes = LUMA_FOURCC('F', 'i', 'l', 'P');
constexpr FourCC kParameterResource = LUMA_FOURCC('P', 'A', 'R', 'M');
constexpr FourCC kEditorInfoResource = LUMA_FOURCC('P', 'i', 'M', 'I');
// A module with 'PARM' resource 16 is not taken as an image-editor module.
constexpr int16_t kEditorParameters = 16;
// Handlers reached through one file number at most: a module that numbers
// its handler types without end is cut off here.
constexpr int16_t kMaxHandlerTypes = 256;

// Export modules are selected by selector 0 once, when they are found.
using ExportEntryProc = int16_t (*)(int16_t selector, void *record);
// Passed once, with a null record, when an export filter is found.
constexpr int16_t kExportDiscovered = 0;

// The global slot holds the handle as an integer.
Handle slotHandle(int32_t slot) { return reinterpret_cast<Handle>(GetAGlobal(slot)); }

// A four-character code spelled by the first four bytes, in order.
std::optional<FourCC> codeFromText(std::optional<std::span<const uint8_t>> text) {
  // A missing resource or one shorter than 4 bytes gives nullopt; bytes after the fourth are
  // ignored here.
  if (!text || text->size() < 4) return std::nullopt;
  const auto &t = *text;
  return LUMA_FOURCC(t[0], t[1], t[2], t[3]);
}

void addExport(DiscoveryRun &run, int16_t fileID, uint16_t flags) {
  // The entry keeps the file number in 13 bits.
  if (fileID <= 0 || fileID > kExportFileNumberMask) return;
  // The flag bits that overlap the file number's mask are cleared, so flags cannot alter the
  // number stored in the low bits.
  run.exports.push_back(static_cast<uint16_t>(fileID | (flags & ~kExportFileNumberMask)));
}

// Reads 'HDLR' 1000, 1001 and so on, stopping at the first missing or short one, and adds each
// type to the handler table under this file number with an empty method set.
void registerHandlerTypes(DiscoveryRun &run, int16_t fileID, const ModuleResources &module) {
  const Handle table = slotHandle(kSlotHandlerTable);
  const HandlerMethod none[kHandlerMethodCount] = {};
  for (int16_t i = 0; i < kMaxHandlerTypes; ++i) {
    const auto number = static_cast<int16_t>(kFirstNumber + i);
    const auto text = module.data(kHandlerResource, number);
    const auto type = codeFromText(text);
    if (!type) break;
    // A longer text marks a kind that the window menus offer.
    if (text->size() > 4) {
      const FourCC subtype = codeFromText(module.data(kSubtypeResource, number)).value_or(kDefaultSubtype);
      const char first = static_cast<char>(subtype >> 24);
      // The first character of the subtype picks the menu: '1' gives 0, '2' gives 1, anything else
      // 2; the default 'SMZ3' starts with 'S' and so goes to 2.
      run.windowMenus[first == '1' ? 0 : first == '2' ? 1 : 2].push_back({fileID, *type, subtype});
    }
    // 'FilP' registers its three palette types rather than itself.
    if (*type == kFilterPalettes) {
      for (const FourCC palette : {LUMA_FOURCC('F', 'X', '_', 'P'), LUMA_FOURCC('A', 'u', 'd', 'P'),
                                   LUMA_FOURCC('V', 'i', 'd', 'P')})
        AddMethod(palette, none, table, fileID);
    } else {
      AddMethod(*type, none, table, fileID);
    }
  }
}

// The module's file-type table, filter list, overrides and recompress type.
void appendFileTypes(const ModuleResources &module, bool withOverrides) {
  if (const auto bytes = module.data(kTypeTableResource, kFirstNumber)) {
    // Read, appended to and stored back, so earlier modules' entries stay ahead of this module's.
    auto entries = typeTable();
    const auto added = readTypeTable(*bytes);
    entries.insert(entries.end(), added.begin(), added.end());
    storeTypeTable(entries);
  }
  if (const auto bytes = module.data(kFilterListResource, kFirstNumber)) appendFilterEntries(readFilterList(*bytes));
  // Overrides and the recompress type are taken only when asked for: importers pass true, handler
  // modules false.
  if (!withOverrides) return;
  if (const auto bytes = module.data(kOverrideResource, kFirstNumber))
    insertOverrides(slotHandle(kSlotTypeOverrides), readOverrideRecords(*bytes));
  if (const auto bytes = module.data(kRecompressResource, kFirstNumber)) {
    if (const auto type = ByteReader(*bytes).read<uint32_t>()) appendRecompressType(*type);
  }
}

// Importers and media-access modules: one method-table entry (slot 3) per
// key, the module's start-up call, then its file types. A module that does
// not start leaves nothing behind.
bool registerImporter(int16_t fileID, const ModuleResources &module, FourCC kind, bool &keepOpen) {
  const Handle table = slotHandle(kSlotImporterTable);
  // The keys are the distinct handler codes of 'XREF' 1000 in first-seen order. Without that table
  // an importer falls back to the first four bytes of 'IMPT' 1000, and a media-access module gets
  // no keys and is refused.
  const auto declared = module.data(kTypeTableResource, kFirstNumber);
  std::vector<FourCC> keys;
  if (declared) {
    for (const TypeEntry &entry : readTypeTable(*declared)) {
      const FourCC key = entry.handler;  // a copy: the entries are packed
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
  } else if (kind == kind::kImporter) {
    if (const auto bytes = module.data(kImporterKeyResource, kFirstNumber)) {
      if (const auto key = ByteReader(*bytes).read<uint32_t>()) keys.push_back(*key);
    }
  }
  if (keys.empty() || table == nullptr) return false;
  const HandlerMethod none[kHandlerMethodCount] = {};
  // Every key is in the table before the first start call. If any start fails, all keys are
  // removed again and false is returned.
  for (const FourCC key : keys) AddMethod(key, none, table, fileID);
  for (const FourCC key : keys) {
    if (startImporter(fileID, kind, key) == noErr) continue;
    for (const FourCC added : keys) RemoveMethod(added, table);
    return false;
  }
  // File types are appended only from a declared table; otherwise the format seam, when set,
  // registers them for the first key.
  if (declared) {
    appendFileTypes(module, true);
  } else if (discoverySeams().registerImporterFormats != nullptr) {
    discoverySeams().registerImporterFormats(fileID, keys.front());
  }
  const auto keeps = discoverySeams().importerKeepsResources;
  // A media-access module is always kept open; an importer is kept only when the seam says so for
  // its first key.
  keepOpen = kind == kind::kMediaAccess || (keeps != nullptr && keeps(keys.front()));
  return true;
}

void callExportFilter(int16_t fileID) {
  // The lease loads the module for this one call; a module without an "xExport" entry is left
  // uncalled.
  const PluginLease plugin(fileID);
  if (!plugin) return;
  const auto entry = reinterpret_cast<ExportEntryProc>(plugin->entry("xExport"));
  if (entry == nullptr) return;
  const PluginCall call(fileID, plugin->resourceFile);
  entry(kExportDiscovered, nullptr);
}

// The name an image-editor module shows, when it describes itself in one
// of the two ways the host understands.
std::optional<std::string> imageEditorName(const ModuleResources &module) {
  // Two descriptions are accepted: a property list whose host editor version is at least 0, giving
  // its name (possibly empty), or 'PiMI' 1 with a first value of at least 3 plus a "_ZQFM"
  // resource.
  if (module.has(kParameterResource, kEditorParameters)) return std::nullopt;
  if (const auto bytes = module.propertyList()) {
    const auto list = PropertyList::of(*bytes);
    const auto version = list ? list->value(kVendorHost, kPropertyEditorVersion) : std::nullopt;
    // The value is cast to 32 bits, so one with its top bit set counts as negative and is refused.
    if (version && static_cast<int32_t>(*version) >= 0)
      return std::string(list->text(kVendorHost, kPropertyName).value_or(""));
  }
  const auto info = module.firstShort(kEditorInfoResource, 1);
  if (!info || *info < 3) return std::nullopt;
  const auto bytes = module.dataNamed("_ZQFM", 1);
  if (!bytes || bytes->size() < 2) return std::nullopt;
  // The text starts after a 2-byte prefix and is bounded by the resource's size: 7 bytes "xxAB"
  // followed by zeros give "AB".
  const auto *text = reinterpret_cast<const char *>(bytes->data() + 2);
  return std::string(text, strnlen(text, bytes->size() - 2));
}

}  // namespace

bool filedFromCache(FourCC kind) {
  // These kinds can be filed from a cache entry alone, without opening the module.
  return kind == kind::kVideoFilter || kind == kind::kAudioFilter || kind == kind::kDeviceControl ||
         kind == kind::kExportWithFlags || kind == kind::kExport;
}

void fileCachedKind(DiscoveryRun &run, int16_t fileID, const CachedKind &cached) {
  switch (cached.kind) {
    case kind::kVideoFilter:
      run.videoFilters.push_back(fileID);
      AddToMatchTable(fileID, nullptr);
      break;
    case kind::kAudioFilter:
      run.audioFilters.push_back(fileID);
      AddToMatchTable(fileID, nullptr);
      break;
    case kind::kDeviceControl:
      run.devices.push_back(fileID);
      break;
    case kind::kExportWithFlags:
      // The flags come from the cache entry, or from 'FLAG' when the module has just been opened.
      addExport(run, fileID, static_cast<uint16_t>(cached.flags));
      break;
    case kind::kExport:
      addExport(run, fileID, kExportModuleFlag);
      break;
    default:
      break;
  }
}

bool fileOpenedKind(DiscoveryRun &run, int16_t fileID, ModuleResources &module, FourCC kind, CachedKind &cached,
                    bool &keepOpen) {
  // The kind is recorded first so the caller's cache entry names it; only `kExportWithFlags` also
  // stores flags.
  cached.kind = kind;
  switch (kind) {
    case kind::kExportWithFlags:
      // 'FLAG' 1000's first value read as 16 unsigned bits, so -1 is stored as 65535; a missing
      // resource gives 0.
      cached.flags = static_cast<uint16_t>(module.firstShort(kFlagResource, kFirstNumber).value_or(0));
      fileCachedKind(run, fileID, cached);
      return true;
    case kind::kTransition:
      run.transitions.push_back(fileID);
      AddToMatchTable(fileID, nullptr);
      return true;
    case kind::kMediaAccess:
    case kind::kImporter:
      // False when the module has no keys or fails to start, so the kind is not filed.
      return registerImporter(fileID, module, kind, keepOpen);
    case kind::kCompiler:
      run.compilers.push_back(fileID);
      return true;
    case kind::kWindowHandler:
      registerHandlerTypes(run, fileID, module);
      keepOpen = true;
      return true;
    case kind::kExportFilter:
      callExportFilter(fileID);
      keepOpen = true;
      return true;
    case kind::kPlayModule:
      run.playModules.push_back(fileID);
      keepOpen = true;
      return true;
    case kind::kRecordModule:
      run.recordModules.push_back(fileID);
      keepOpen = true;
      return true;
    default:
      // Filters, device controls and export kinds are filed just as from the cache; any other kind
      // returns false.
      if (!filedFromCache(kind)) return false;
      fileCachedKind(run, fileID, cached);
      return true;
  }
}

// Handler modules add type tables and filter lists but never overrides or a recompress type.
void appendHandlerFileTypes(const ModuleResources &module) { appendFileTypes(module, false); }

bool fileImageEditorModule(DiscoveryRun &run, int16_t fileID, FourCC type) {
  // The module is opened only for the name lookup and released on return, since `keepOpen` is
  // never called.
  const ModuleResources module(fileID);
  if (!module) return false;
  const auto name = imageEditorName(module);
  if (!name) return false;
  // An empty name leaves the file's text unchanged, while the module is still subscribed and
  // shown.
  if (!name->empty()) SetFileText(fileID, name->c_str());
  FileSubscribe(fileID);
  showModule(fileID);
  // The filter variety is also a video filter and enters the match table; the other variety goes
  // to the image-editor list.
  if (type == kind::kImageEditorFilter) {
    run.videoFilters.push_back(fileID);
    AddToMatchTable(fileID, nullptr);
  } else {
    run.imageEditorModules.push_back(fileID);
  }
  return true;
}

}  // namespace luma::plugins
