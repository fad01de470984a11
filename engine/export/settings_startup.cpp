// The global settings block at start-up, and the answers that the time
// displays and the importer host take from it.
#include "engine/export/settings_block.hpp"
#include "engine/plugins/importer_seams.hpp"
#include "engine/time/timecode_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace {

void installProjectAnswers() {
  using namespace luma;
  timecode::setProjectScaleSource([] { return psetGetProjectScale(nullptr); });
  timecode::setProjectSampleSizeSource([] { return psetGetProjectSampleSize(nullptr); });
  timecode::setProjectTimeFormatSource([] { return psetGetTimeFormat(nullptr); });
  importers::ImporterSeams seams = importers::setImporterSeams({});
  seams.outputWidth = [] { return psetGetOutWidth(nullptr); };
  seams.outputHeight = [] { return psetGetOutHeight(nullptr); };
  seams.stereo = [] { return psetIsStereo(nullptr) != 0; };
  seams.sixteenBitAudio = [] { return psetIs16BitAudio(nullptr) != 0; };
  importers::setImporterSeams(seams);
}

}  // namespace

extern "C" LUMA_API Handle InitProjectSettings(void) {
  Handle global = psetGetGlobalSetting();
  if (global == nullptr) {
    global = NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
    if (global == nullptr) return nullptr;
    psetSetDefaultSettings(global);
    // A Handle of another size in the slot is no settings block.
    DisposeHandle(reinterpret_cast<Handle>(SetAGlobal(kSlotProjectSettings, reinterpret_cast<intptr_t>(global))));
  }
  installProjectAnswers();
  return global;
}
