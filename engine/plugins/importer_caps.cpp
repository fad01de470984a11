// Which keys are importers, and what their capability records say.
#include "engine/plugins/importer_call.hpp"
#include "lumacore/importer_host.h"

using luma::importers::capsOf;

extern "C" {

// True only for a nonzero key registered by a plug-in file of the importer kind; a built-in entry
// has file number 0 and reads false.
Boolean ImporterExists(FourCC key) {
  if (key == 0) return 0;
  const int16_t fileNumber = luma::importers::pluginFileOf(key);
  return fileNumber != 0 && GetFileTypeID(fileNumber) == kImporterKind;
}

int32_t importerCanSave(FourCC key) { return capsOf(key).canSave; }
int32_t importerIsSynthetic(FourCC key) { return capsOf(key).isSynthetic; }
int32_t importerCreatesFiles(FourCC key) { return capsOf(key).createsFiles; }
int32_t importerHasSetup(FourCC key) { return capsOf(key).hasSetup; }
int32_t importerSetupOnDblClk(FourCC key) { return capsOf(key).setupOnDblClk; }

Boolean GetImporterCaps(FourCC key, ImporterCaps *out) {
  if (out == nullptr) return 0;
  *out = capsOf(key);
  // capsOf gives zeros for an unknown key, so the record counts as found only when its key matches
  // and is nonzero.
  return out->importerKey == key && key != 0;
}

}  // extern "C"
