#include "app/startup_report.hpp"

#include "app/main_frame.hpp"
#include "app/pref_store.hpp"
#include "app/startup.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"

namespace scendra {
namespace {

const char *slotText(int32_t slot) {
  const auto *text = reinterpret_cast<const char *>(GetAGlobal(slot));
  return text ? text : "(none)";
}

const char *slotSpecPath(int32_t slot) {
  const auto *spec = reinterpret_cast<const FSSpec *>(GetAGlobal(slot));
  return spec ? spec->name : "(none)";
}

int countSetSlots() {
  int set = 0;
  for (int32_t slot = 0; slot < kGlobalSlotCount; ++slot) set += GetAGlobal(slot) != 0;
  return set;
}

}  // namespace

void printStartupReport(std::FILE *out) {
  const StartupFacts &facts = startupFacts();
  std::fprintf(out, "Scendra started\n");
  std::fprintf(out, "  program folder      %s  (slot 223)\n", slotSpecPath(kSlotProgramFolder));
  std::fprintf(out, "  configuration file  %s  (slot 374)\n", slotText(kSlotConfigPath));
  std::fprintf(out, "  plug-ins folder     %s  (slots 225, 337)\n", slotText(kSlotPluginsFolderPath));
  std::fprintf(out, "  documents folder    %s  (slot 224)\n", slotText(kSlotDocumentsFolder));
  std::fprintf(out, "  open-file limit     %d%s  (slot 239)\n", facts.openFileLimit,
               facts.openFileLimitProbed ? ", probed" : ", configured");
  std::fprintf(out, "  frame memory        %llu bytes (%.1f MB)\n",
               static_cast<unsigned long long>(facts.frameMemoryBytes), facts.frameMemoryBytes / 1048576.0);
  std::fprintf(out, "  multimedia set      %s  (slot 338 = %ld, slot 364 = 0x%lx)\n",
               GetAGlobal(kSlotUseMultimediaSet) ? "used" : "not used", static_cast<long>(GetAGlobal(kSlotUseMultimediaSet)),
               static_cast<long>(GetAGlobal(kSlotProcessorCode)));
  std::fprintf(out, "  decimal separator   '%c'  (slot 67)\n", static_cast<char>(GetAGlobal(kSlotDecimalSeparator)));
  if (facts.quickTimeAvailable)
    std::fprintf(out, "  QuickTime bridge    version 0x%lx  (slot 165)\n", static_cast<long>(GetAGlobal(kSlotQuickTimeVersion)));
  else
    std::fprintf(out, "  QuickTime bridge    not available\n");
  std::fprintf(out, "  real-time playback  %s  (slot 382)\n", GetAGlobal(kSlotRealTimePlayback) ? "on" : "off");
  std::fprintf(out, "  lookup tables       luma, chroma, 8-bit products  (slots 62, 63, 70)\n");
  std::fprintf(out, "  worker threads      %ld processors  (slot 313)\n", static_cast<long>(GetAGlobal(kSlotWorkerCount)));
  std::fprintf(out, "  clip and file table %s  (slots 208, 206)\n",
               GetAGlobal(kSlotClipTable) && GetAGlobal(kSlotFileTable) ? "ready" : "missing");
  std::fprintf(out, "  pixel worlds        %s  (slot 233)\n", GetAGlobal(kSlotWorldTable) ? "200 entries" : "missing");
  std::fprintf(out, "  debug libraries     %zu loaded\n", facts.debugLibraries);
  std::error_code error;
  std::fprintf(out, "  preferences         %s  %s\n", preferencesFile(error).c_str(),
               facts.preferencesLoaded ? "loaded" : "not opened");
  std::fprintf(out, "  start-up action     %ld  (slot 98)\n", static_cast<long>(facts.startupAction));
  std::fprintf(out, "  main frame          window %u  (slot 228)\n", static_cast<unsigned>(mainFrame()));
  std::fprintf(out, "  slots set           %d of %d\n", countSetSlots(), kGlobalSlotCount);
  std::fflush(out);
}

void printShutdownReport(std::FILE *out, int32_t exitCode) {
  std::fprintf(out, "Scendra shut down: message loop ended with exit code %d after %llu idle ticks\n", exitCode,
               static_cast<unsigned long long>(idleTicksReceived()));
  std::fflush(out);
}

}  // namespace scendra
