// The importer host's place in the engine: its answers to plug-in discovery
// (start-up of importers and media-access modules, the formats of an
// importer without a file-type table) and to the media file table (open,
// quiet, close, delete and describe files), and the shutdown of every
// module of the method table.
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/media_seams.hpp"
#include "engine/plugins/discovery_seams.hpp"
#include "engine/plugins/file_type_tables.hpp"
#include "engine/plugins/importer_call.hpp"
#include "engine/plugins/importer_files.hpp"
#include "engine/plugins/plugin_status.hpp"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"

namespace luma::importers {
namespace {

using plugins::FilterEntry;
using plugins::TypeEntry;

// The draw type given to each registered type, chosen by drawTypeOf from a format's flags.
constexpr FourCC kStillDraw = LUMA_FOURCC('P', 'I', 'C', 'T');
constexpr FourCC kSoundDraw = LUMA_FOURCC('s', 'f', 'i', 'l');
constexpr FourCC kClipDraw = LUMA_FOURCC('V', 'C', 'L', 'P');
// An importer that never ends its list of formats is cut off here.
constexpr int32_t kMaxFormats = 256;
// How many FourCC slots the format record's moreTypes field holds.
constexpr size_t kMoreTypesCount = sizeof(ImporterFormatRec::moreTypes) / sizeof(FourCC);

// A module that is not an importer gets the media-access start-up call; an importer gets imInit
// with caps that hold only its key, and its capabilities are stored only when imInit returns 0. A
// failed append reports memFullErr.
OSErr startModule(int16_t, FourCC kind, FourCC key) {
  if (kind != kImporterKind) return pluginStatus(callMediaAccess(key, drawStartup));
  ImporterCaps caps{};
  caps.importerKey = key;
  const int32_t result = callImporter(key, imInit, reinterpret_cast<intptr_t>(&caps), 0);
  if (result != 0) return pluginStatus(result);
  caps.importerKey = key;  // the host's long, whatever the importer wrote there
  return appendCaps(caps) ? OSErr{noErr} : OSErr{memFullErr};
}

// "*.a;*.b" from the NUL-separated list ended by an empty name, read only
// within its field.
std::string patternsOf(const char (&extensions)[256]) {
  // For example, "mov\0qt\0\0" gives "*.mov;*.qt"; both the loop and strnlen stop at the field's
  // end, so a list without a closing empty name ends there.
  std::string patterns;
  size_t at = 0;
  while (at < sizeof extensions && extensions[at] != '\0') {
    const size_t length = strnlen(extensions + at, sizeof extensions - at);
    if (!patterns.empty()) patterns += ';';
    patterns += "*.";
    patterns.append(extensions + at, length);
    at += length + 1;
  }
  return patterns;
}

// A format flagged both still and sound counts as a still; one with neither counts as a clip.
FourCC drawTypeOf(int32_t flags) {
  if ((flags & kFormatStill) != 0) return kStillDraw;
  if ((flags & kFormatSoundFile) != 0) return kSoundDraw;
  return kClipDraw;
}

// Formats are asked for from index 0 until the importer returns an error, gives a file type of 0,
// or reaches kMaxFormats. Each format gives one type entry for its file type plus one per extra
// type up to the first zero, and one filter entry under its main file type; nothing is registered
// when the first call already ends the list.
void registerFormats(int16_t, FourCC key) {
  std::vector<TypeEntry> types;
  std::vector<std::string> names, patterns;
  std::vector<FourCC> filterTypes;
  for (int32_t index = 0; index < kMaxFormats; ++index) {
    ImporterFormatRec format{};
    if (callImporter(key, imGetIndFormat, index, reinterpret_cast<intptr_t>(&format)) != 0 || format.fileType == 0) {
      break;
    }
    // Entries carry the format's flags plus two host flags from the record's bytes, while the draw
    // type is chosen from the format's own flags alone.
    const int32_t flags =
        format.flags | (format.addsFlag200 != 0 ? kFormatFlag200 : 0) | (format.addsFlag400 != 0 ? kFormatFlag400 : 0);
    const FourCC draw = drawTypeOf(format.flags);
    const auto entryFor = [&](FourCC type) { return TypeEntry{type, key, draw, static_cast<uint16_t>(flags)}; };
    types.push_back(entryFor(format.fileType));
    for (size_t i = 0; format.hasMoreTypes != 0 && i < kMoreTypesCount; ++i) {
      FourCC more = 0;
      // Each extra type is copied byte by byte from its offset in the record rather than read
      // through an indexed FourCC.
      std::memcpy(&more,
                  reinterpret_cast<const char *>(&format) + offsetof(ImporterFormatRec, moreTypes) + i * sizeof more,
                  sizeof more);
      if (more == 0) break;
      types.push_back(entryFor(more));
    }
    names.emplace_back(format.formatName, strnlen(format.formatName, sizeof format.formatName));
    patterns.push_back(patternsOf(format.extensions));
    filterTypes.push_back(format.fileType);
  }
  if (types.empty()) return;
  // The whole type table is copied, extended and stored back in one step.
  auto table = plugins::typeTable();
  table.insert(table.end(), types.begin(), types.end());
  plugins::storeTypeTable(table);
  std::vector<FilterEntry> filters;
  for (size_t i = 0; i < filterTypes.size(); ++i) filters.push_back({filterTypes[i], names[i], patterns[i]});
  plugins::appendFilterEntries(filters);
}

bool keepsResources(FourCC key) { return capsOf(key).keepResourcesOpen != 0; }

// ImporterExists is asked first, so capsOf is reached only for a key known as an importer.
bool hasSetupDialog(FourCC key) { return ImporterExists(key) && capsOf(key).hasSetup != 0; }

// -1 when FileOpen fails or the record is gone; otherwise the data reference FileOpen left in the
// record.
int32_t openSeam(int16_t fileID) {
  if (FileOpen(fileID) != 0) return -1;
  const media::FileRecord *record = media::fileRecord(fileID);
  return record != nullptr ? record->dataRef : -1;
}

void quietSeam(int16_t fileID) { FileQuiet(fileID); }
void closeSeam(int16_t fileID) { FileClose(fileID); }

// True once the importer has been asked, whatever imDeleteFile returns; false for a missing
// record, a module that is not an importer, or an importer without the delete capability.
bool deleteSeam(int16_t fileID) {
  const ImporterFile file = importerFile(fileID);
  if (file.record == nullptr || !file.isImporter || file.caps.canDelete == 0) return false;
  ImporterDeleteRec request{};
  request.fileType = file.record->fileType;
  request.vRefNum = file.record->spec.vRefNum;
  request.parID = file.record->spec.parID;
  copyBoundedText(request.name, file.record->spec.name, sizeof file.record->spec.name);
  callImporter(file.key, imDeleteFile, reinterpret_cast<intptr_t>(&request), 0);
  return true;
}

OSErr getInfoSeam(int16_t fileID, bool withPrefs) {
  return pluginStatus(withPrefs ? GetInfo(fileID, nullptr, 1) : GetInfoNoPrefs(fileID, nullptr, 1));
}

OSErr fileOpenSeam(int16_t fileID) { return pluginStatus(FileOpen(fileID)); }

// The keys of the method table of slot 3, copied out of the packed entries.
std::vector<FourCC> methodKeys() {
  std::vector<FourCC> keys;
  const auto table = reinterpret_cast<Handle>(GetAGlobal(kSlotImporterTable));
  // A missing or unallocated table, or one shorter than its header, gives no keys.
  if (table == nullptr || *table == nullptr || GetHandleSize(table) < kHandlerTableHeader) return keys;
  int16_t count = 0;
  // The entry count is the first bytes of the table.
  std::memcpy(&count, *table, sizeof count);
  // The count is trusted only as far as the handle holds whole entries: with room for 3 entries
  // after the header and a count of 5, 3 keys are read.
  const int32_t stored = (GetHandleSize(table) - kHandlerTableHeader) / static_cast<int32_t>(sizeof(HandlerEntry));
  for (int32_t i = 0; i < count && i < stored; ++i) {
    FourCC key = 0;
    // The key is the first FourCC of each entry.
    std::memcpy(&key, *table + kHandlerTableHeader + static_cast<size_t>(i) * sizeof(HandlerEntry), sizeof key);
    keys.push_back(key);
  }
  return keys;
}

}  // namespace
}  // namespace luma::importers

using namespace luma::importers;

extern "C" {

// Both seam sets are read, given only the importer host's members and written back, so members
// installed by other subsystems are kept.
void InitImporters(void) {
  luma::plugins::DiscoverySeams discovery = luma::plugins::discoverySeams();
  discovery.startImporter = startModule;
  discovery.registerImporterFormats = registerFormats;
  discovery.importerKeepsResources = keepsResources;
  luma::plugins::setDiscoverySeams(discovery);

  luma::media::MediaSeams media = luma::media::mediaSeams();
  media.importerHasSetupDialog = hasSetupDialog;
  media.importerOpen = openSeam;
  media.importerQuiet = quietSeam;
  media.importerClose = closeSeam;
  media.importerDelete = deleteSeam;
  media.getInfo = getInfoSeam;
  media.fileOpen = fileOpenSeam;
  luma::media::setMediaSeams(media);
}

// Each key of the method table gets imShutdown when it is an importer and the media-access cleanup
// call otherwise; only after that loop are resident plug-ins released and the capability table
// disposed.
void DrawCleanup(void) {
  for (const FourCC key : methodKeys()) {
    if (ImporterExists(key)) {
      callImporter(key, imShutdown, 0, 0);
    } else {
      callMediaAccess(key, drawCleanup);
    }
  }
  releaseResidentPlugins();
  disposeCapsTable();
}

}  // extern "C"
