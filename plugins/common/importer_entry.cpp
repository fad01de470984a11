/*
 * Turns the host's selector calls into calls on one Importer object. The helper call decodes p1
 * and p2 for each selector, casts the integers to the record types that selector uses, and refuses
 * a null record with kBadRequest before any method runs. dispatchImporter wraps it in
 * lumacore::guardEntry so that no exception leaves the entry.
 */
#include "common/importer_entry.hpp"

#include "lumacore/plugin_entry.hpp"

namespace importers {
namespace {

template <typename Record>
Record *record(intptr_t argument) {
  // A zero argument becomes a null pointer, which each case tests before dereferencing.
  return reinterpret_cast<Record *>(argument);
}

int32_t call(Importer &importer, int32_t selector, intptr_t p1, intptr_t p2) {
  switch (selector) {
    case imInit:
      if (auto *caps = record<ImporterCaps>(p1)) return importer.init(*caps);
      return kBadRequest;
    case imShutdown:
      return importer.shutdown();
    case imGetIndFormat:
      // For this selector the index travels in p1 and the record in p2.
      if (auto *format = record<ImporterFormatRec>(p2)) return importer.format(static_cast<int32_t>(p1), *format);
      return kBadRequest;
    case imGetPrefs:
      // Both records are needed, so both integers are tested before either cast.
      if (p1 != 0 && p2 != 0) return importer.preferences(*record<ImporterFileSlot>(p1), *record<ImporterPrefsRec>(p2));
      return kBadRequest;
    case imGetInfo:
      if (p1 != 0 && p2 != 0) return importer.info(*record<ImporterAccessRec>(p1), *record<ImporterFileInfo>(p2));
      return kBadRequest;
    case imOpenFile:
      if (auto *slot = record<ImporterOpenSlot>(p1)) return importer.open(*slot);
      return kBadRequest;
    case imQuietFile:
      if (auto *slot = record<ImporterFileSlot>(p1)) return importer.quiet(*slot, reinterpret_cast<Handle>(p2));
      return kBadRequest;
    case imCloseFile:
      if (auto *slot = record<ImporterFileSlot>(p1)) return importer.close(*slot, reinterpret_cast<Handle>(p2));
      return kBadRequest;
    case imImportImage:
      if (auto *request = record<ImportImageRec>(p2)) return importer.image(static_cast<int32_t>(p1), *request);
      return kBadRequest;
    case imImportAudio:
      if (auto *request = record<ImportAudioRec>(p2)) return importer.audio(static_cast<int32_t>(p1), *request);
      return kBadRequest;
    case imGetTimeInfo:
      if (auto *request = record<ImporterTimeInfoRec>(p2)) return importer.timeInfo(static_cast<int32_t>(p1), *request);
      return imUnsupported;
    default:
      return kUnsupportedCall;
  }
}

}  // namespace

int32_t dispatchImporter(Importer &importer, int32_t selector, intptr_t p1, intptr_t p2) noexcept {
  // An exception thrown by a method yields kUnsupportedCall, the fallback handed to guardEntry.
  return lumacore::guardEntry<int32_t>(kUnsupportedCall, [&] { return call(importer, selector, p1, p2); });
}

}  // namespace importers
