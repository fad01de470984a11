// The entry of an importer ("xImportEntry") dispatched by selector to the
// methods of one object, with every exception turned into a result
// (lumacore::guardEntry) and every record argument checked for null. A
// plug-in derives from Importer, overrides what it answers and exports
//
//   extern "C" LUMA_API int32_t xImportEntry(int32_t selector, ImporterStdParms *std, intptr_t p1, intptr_t p2) {
//     static MyImporter importer;
//     return importers::dispatchImporter(importer, selector, p1, p2);
//   }
//
// Selectors an importer does not answer give kUnsupportedCall, and
// imGetTimeInfo unanswered gives imUnsupported, which the host understands.
#pragma once

#include <cstdint>

#include "common/import_results.hpp"
#include "lumacore/importers.h"

namespace importers {

class Importer {
 public:
  virtual ~Importer() = default;
  virtual int32_t init(ImporterCaps &caps) = 0;
  virtual int32_t shutdown() { return kImportOk; }
  virtual int32_t format(int32_t index, ImporterFormatRec &format) = 0;
  virtual int32_t preferences(ImporterFileSlot &, ImporterPrefsRec &) { return kUnsupportedCall; }
  virtual int32_t info(ImporterAccessRec &access, ImporterFileInfo &info) = 0;
  virtual int32_t open(ImporterOpenSlot &slot) = 0;
  virtual int32_t quiet(ImporterFileSlot &, Handle) { return kImportOk; }
  virtual int32_t close(ImporterFileSlot &, Handle) { return kImportOk; }
  virtual int32_t image(int32_t fileRef, ImportImageRec &request) = 0;
  virtual int32_t audio(int32_t, ImportAudioRec &) { return kUnsupportedCall; }
  virtual int32_t timeInfo(int32_t, ImporterTimeInfoRec &) { return imUnsupported; }
};

int32_t dispatchImporter(Importer &importer, int32_t selector, intptr_t p1, intptr_t p2) noexcept;

}  // namespace importers
