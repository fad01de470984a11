// Start-up and shutdown of the record modules, and the lookups over their
// lists.
#include <cstring>
#include <span>
#include <string>

#include "engine/plugins/discovery_seams.hpp"
#include "engine/plugins/module_resources.hpp"
#include "engine/plugins/plugin_modules.hpp"
#include "engine/plugins/record_call.hpp"
#include "engine/plugins/record_instances.hpp"
#include "engine/plugins/record_lists.hpp"
#include "engine/plugins/record_reports.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "lumacore/media_files.h"
#include "lumacore/record_module_host.h"

namespace luma::records {
namespace {

constexpr FourCC kTextResource = LUMA_FOURCC('T', 'E', 'X', 'T');
constexpr int16_t kModuleText = 1000;
constexpr int16_t kCompressorNames = 1104;
constexpr int16_t kUncompressedName = 7;

// The buffer starts zeroed and the string ends at its first 0 byte, so text left unwritten gives
// an empty string.
std::string fileText(int16_t fileNumber) {
  char text[kFSSpecPathBytes] = {};
  GetFileText(fileNumber, text);
  return text;
}

// The format with the engine's own copy of its audio list in place of the
// module's; false without memory.
bool keepAudioList(RecordFormatRec &format) {
  // keptAudioCount gives 0 for a null list and clamps the count to 0..kMaxCaptureAudioFormats, so
  // extra entries beyond that limit are dropped.
  const int32_t count = keptAudioCount(format);
  const RecordAudioFormat *offered = format.audioFormats;
  // The module's pointer and count are cleared before anything can fail, so after any return the
  // record points only at the engine's copy or at nothing.
  format.audioFormats = nullptr;
  format.audioFormatCount = 0;
  if (count == 0) return true;
  // Count times the entry size: three entries take 3 × sizeof(RecordAudioFormat) bytes in one
  // pointer block.
  const auto bytes = static_cast<int32_t>(static_cast<size_t>(count) * sizeof(RecordAudioFormat));
  Ptr copy = NewPtr(bytes);
  if (copy == nullptr) return false;
  std::memcpy(copy, offered, static_cast<size_t>(bytes));
  format.audioFormats = reinterpret_cast<const RecordAudioFormat *>(copy);
  format.audioFormatCount = count;
  return true;
}

void listFormats(const RecordModuleRec &module) {
  const auto fileNumber = static_cast<int16_t>(module.identity);
  // The name for an unnamed raw format is read once and reused for every format.
  const std::string rawName = indexedString(kCompressorNames, kUncompressedName);
  // Indexes run from 0 through kMaxCaptureFormatIndex inclusive; the list ends at the first
  // nonzero status or at a format the module left at kNoCaptureFormat.
  for (int32_t index = 0; index <= kMaxCaptureFormatIndex; ++index) {
    RecordFormatRec format{};
    format.moduleIdentity = module.identity;
    format.formatCode = kNoCaptureFormat;
    if (callRecordModule(fileNumber, recGetIndFormat, index, reinterpret_cast<intptr_t>(&format)) != 0 ||
        format.formatCode == kNoCaptureFormat)
      return;
    settleFormat(format, module.identity, rawName);
    // Without memory for the audio copy the listing stops; formats already appended stay listed.
    if (!keepAudioList(format)) return;
    if (!kFormatTable.append(format)) {
      // The copy is freed here because disposeFormats frees only the lists of formats that are in
      // the table.
      DisposePtr(reinterpret_cast<Ptr>(const_cast<RecordAudioFormat *>(format.audioFormats)));
      return;
    }
  }
}

void startModule(int16_t fileNumber) {
  // A file without this TEXT resource is skipped before its module is called at all.
  if (!plugins::ModuleResources(fileNumber).has(kTextResource, kModuleText)) return;
  RecordModuleRec module{};
  // The file number serves as the module's identity; later calls cast it back to int16_t to reach
  // the file.
  module.identity = fileNumber;
  if (callRecordModule(fileNumber, recStartup, 0, reinterpret_cast<intptr_t>(&module)) != 0) return;
  settleModule(module, fileNumber, fileText(fileNumber));
  // The module stays loaded until shutdown: its instances' private data
  // and whatever it keeps between calls live in it.
  if (keepPluginLoaded(fileNumber) == 0) return;
  // A module that cannot be listed has its extra load released again, so the modules that stay
  // loaded until recordShutdown are the listed ones.
  if (!kModuleTable.append(module)) {
    letPluginGo(fileNumber);
    return;
  }
  listFormats(module);
}

void startRecordModules(std::span<const int16_t> fileNumbers) {
  for (const int16_t fileNumber : fileNumbers) startModule(fileNumber);
}

}  // namespace

// Each format's audio copy is freed before the table itself goes.
void disposeFormats() {
  kFormatTable.forEach([](const RecordFormatRec &format) {
    DisposePtr(reinterpret_cast<Ptr>(const_cast<RecordAudioFormat *>(format.audioFormats)));
  });
  kFormatTable.dispose();
}

}  // namespace luma::records

using namespace luma::records;

extern "C" {

void InitRecordModules(void) {
  luma::plugins::DiscoverySeams discovery = luma::plugins::discoverySeams();
  // Only the record-module start-up seam is replaced; the other seams are written back as they
  // were read.
  discovery.startRecordModules = startRecordModules;
  luma::plugins::setDiscoverySeams(discovery);
}

void recordShutdown(void) {
  // Instances are closed first, while their modules are still loaded; then, in table order, each
  // module gets recShutdown and its load is released.
  closeAllInstances();
  kModuleTable.forEach([](const RecordModuleRec &module) {
    const auto fileNumber = static_cast<int16_t>(module.identity);
    callRecordModule(fileNumber, recShutdown, 0, 0);
    luma::letPluginGo(fileNumber);
  });
  kModuleTable.dispose();
  disposeFormats();
  // With the slot cleared, callbacks() fills and publishes the record again on its next use.
  SetAGlobal(kSlotRecordCallbacks, 0);
}

Boolean FindRecordModule(FourCC fileType, FourCC classID, RecordModuleRec *out) {
  RecordModuleRec module;
  // The exact class is tried before the wildcard class; out is written even when neither matches,
  // and is then zeroed.
  const bool found = luma::findByClass(kModuleTable, fileType, classID, kAnyRecordClassID, module) >= 0;
  if (out != nullptr) *out = module;
  return found ? 1 : 0;
}

Boolean GetIndexedRecordModule(int32_t index, RecordModuleRec *out) {
  RecordModuleRec module;
  // Outside the table, out is zeroed and 0 is returned.
  const bool found = kModuleTable.at(index, module);
  if (out != nullptr) *out = module;
  return found ? 1 : 0;
}

Boolean GetIndexedCaptureFormat(int32_t index, RecordFormatRec *out) {
  RecordFormatRec format;
  const bool found = kFormatTable.at(index, format);
  if (out != nullptr) *out = format;
  return found ? 1 : 0;
}

int16_t recmodRectifyAudio(FourCC fileType, FourCC classID, FourCC formatCode, int32_t *flags, int32_t *rate) {
  // Returns -1 for a missing pointer, an unknown module or a format the module does not offer, and
  // 1 when the request stands (also for an empty audio list). It returns 0 when flags and rate
  // were replaced from the first entry; a first entry of any rate yields 44100.
  if (flags == nullptr || rate == nullptr) return -1;
  RecordModuleRec module;
  if (!FindRecordModule(fileType, classID, &module)) return -1;
  RecordFormatRec format;
  // The format must belong to the module found for the pair, matched by identity and format code.
  if (kFormatTable.find(
          [&](const RecordFormatRec &f) { return f.moduleIdentity == module.identity && f.formatCode == formatCode; },
          format) < 0)
    return -1;
  const std::span<const RecordAudioFormat> offered(format.audioFormats,
                                                   static_cast<size_t>(format.audioFormatCount));
  return rectifyCaptureAudio(offered, *flags, *rate) ? 1 : 0;
}

}  // extern "C"
