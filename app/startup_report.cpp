/*
 * Prints the start-up and shut-down summaries to a stream. The start-up report reads the
 * StartupFacts of the last StartUp call and reads the engine's global slots directly. Each line
 * goes through Report, which adds the slot numbers only in verbose mode. Plug-in figures come from
 * the last discovery, from the handle sizes of the list slots, from the handler table, and from
 * counting along the hosts' indexed lookups.
 */
#include "app/startup_report.hpp"

#include <cstring>
#include <string>

#include "app/main_frame.hpp"
#include "app/pref_store.hpp"
#include "app/startup.hpp"
#include "engine/plugins/discovery.hpp"
#include "lumacore/compiler_host.h"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "lumacore/record_module_host.h"

namespace scendra {
namespace {

const char *slotText(int32_t slot) {
  const auto *text = reinterpret_cast<const char *>(GetAGlobal(slot));
  // A null slot prints "(none)" instead of passing null to fprintf.
  return text ? text : "(none)";
}

const char *slotSpecPath(int32_t slot) {
  const auto *spec = reinterpret_cast<const FSSpec *>(GetAGlobal(slot));
  // A null slot prints "(none)", as for text slots.
  return spec ? spec->name : "(none)";
}

int countSetSlots() {
  int set = 0;
  // Counts every slot holding a nonzero value, whether it is a number or a pointer.
  for (int32_t slot = 0; slot < kGlobalSlotCount; ++slot) set += GetAGlobal(slot) != 0;
  return set;
}

// Entries of a list slot of 16-bit file numbers.
int32_t listed(int32_t slot) {
  const auto list = reinterpret_cast<Handle>(GetAGlobal(slot));
  // For example, a 10-byte list handle gives 5 entries, and a null slot gives 0.
  return list != nullptr ? GetHandleSize(list) / static_cast<int32_t>(sizeof(int16_t)) : 0;
}

// Window kinds that plug-ins registered.
int32_t pluginWindowKinds() {
  const auto table = reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable));
  // The table starts with a 16-bit entry count, and its entries follow a header of
  // kHandlerTableHeader bytes. A null handle or an empty master pointer counts as no kinds.
  if (table == nullptr || *table == nullptr) return 0;
  int16_t count = 0;
  std::memcpy(&count, *table, sizeof count);
  int32_t kinds = 0;
  for (int16_t i = 0; i < count; ++i) {
    HandlerEntry entry;
    // Each entry is copied out byte by byte, so nothing is assumed about the alignment of the
    // handle's bytes. Entries with file number 0 are not counted.
    std::memcpy(&entry, *table + kHandlerTableHeader + i * sizeof entry, sizeof entry);
    kinds += entry.fileNumber != 0;
  }
  return kinds;
}

class Report {
 public:
  Report(std::FILE *out, bool verbose) : out_(out), verbose_(verbose) {}
  // One line: its label, its text, and with verbose the slots that hold it.
  void line(const char *label, const std::string &text, const char *slots = nullptr) {
    // Labels are left-aligned in 18 columns, so an empty label indents a continuation line under
    // the one before it.
    std::fprintf(out_, "  %-18s %s", label, text.c_str());
    if (verbose_ && slots != nullptr) std::fprintf(out_, "  (%s)", slots);
    std::fputc('\n', out_);
  }

 private:
  std::FILE *out_;
  bool verbose_;
};

std::string plugInsLine() {
  const luma::plugins::DiscoveryCounts counts = luma::plugins::lastDiscovery();
  // The split is printed only when something was filed. The "read" figure is the files filed minus
  // those from the cache.
  std::string text = std::to_string(counts.filed) + " of " + std::to_string(counts.examined) + " module files filed";
  if (counts.filed > 0)
    text += " (" + std::to_string(counts.fromCache) + " from the cache, " +
            std::to_string(counts.filed - counts.fromCache) + " read)";
  return text;
}

std::string plugInKindsLine() {
  return std::to_string(listed(kSlotVideoFilterList)) + " video filters, " +
         std::to_string(listed(kSlotAudioFilterList)) + " audio filters, " +
         std::to_string(listed(kSlotTransitionList)) + " transitions, " + std::to_string(listed(kSlotExportList)) +
         " export modules, " + std::to_string(listed(kSlotDeviceList)) + " device controls, " +
         std::to_string(pluginWindowKinds()) + " window kinds";
}

// How many records an indexed lookup of the plug-in hosts answers for.
template <class Record>
int32_t countOf(Boolean (*at)(int32_t, Record *)) {
  int32_t count = 0;
  while (at(count, nullptr)) ++count;
  return count;
}

std::string exportAndCaptureLine() {
  return std::to_string(GetCompilerCount()) + " compilers (" +
         std::to_string(countOf(GetIndexedCompilerSubTypeEntry)) + " video subtypes, " +
         std::to_string(countOf(GetIndexedCompilerAudioEntry)) + " audio compressors), " +
         std::to_string(countOf(GetIndexedRecordModule)) + " record modules (" +
         std::to_string(countOf(GetIndexedCaptureFormat)) + " capture formats)";
}

}  // namespace

void printStartupReport(std::FILE *out, bool verbose) {
  const StartupFacts &facts = startupFacts();
  Report report(out, verbose);
  std::fprintf(out, "Scendra started\n");
  report.line("program folder", slotSpecPath(kSlotProgramFolder), "slot 223");
  report.line("configuration", slotText(kSlotConfigPath), "slot 374");
  std::error_code error;
  // The preferences path is located again here, and its error is ignored.
  report.line("preferences", preferencesFile(error).string() + (facts.preferencesLoaded ? "" : " (could not be opened)"),
              "slot 235");
  report.line("documents folder", slotText(kSlotDocumentsFolder), "slot 224");
  report.line("plug-ins folder", slotText(kSlotPluginsFolderPath), "slots 225, 337");
  report.line("plug-ins", plugInsLine(), "slot 278");
  report.line("", plugInKindsLine(), "slots 4, 6, 389, 7, 9, 2");
  report.line("", exportAndCaptureLine(), "slots 339, 340, 348, 324, 353");
  char memory[96];
  // Frame memory is shown in MiB with one decimal. For example, 268,435,456 bytes prints 256.0.
  std::snprintf(memory, sizeof memory, "%.1f MB of frame memory; up to %d files open at once (%s)",
                facts.frameMemoryBytes / 1048576.0, facts.openFileLimit,
                facts.openFileLimitProbed ? "probed" : "configured");
  report.line("memory", memory, "slot 239");
  report.line("threads", std::to_string(GetAGlobal(kSlotWorkerCount)) + " worker threads for pixel work", "slot 313");
  report.line("instruction set", GetAGlobal(kSlotUseMultimediaSet) ? "multimedia instructions used" : "plain",
              "slots 338, 364");
  report.line("QuickTime bridge", facts.quickTimeAvailable ? "available" : "not available", "slot 165");
  report.line("real-time playback", GetAGlobal(kSlotRealTimePlayback) ? "on" : "off", "slot 382");
  report.line("debug libraries", std::to_string(facts.debugLibraries) + " loaded");
  // Printed only when the document named on the command line failed to open.
  if (!facts.documentFailure.empty()) report.line("document", "not opened: " + facts.documentFailure);
  // The main frame id and the count of set slots appear only in verbose mode.
  if (verbose) {
    report.line("main frame", "window " + std::to_string(mainFrame()), "slot 228");
    report.line("slots set", std::to_string(countSetSlots()) + " of " + std::to_string(kGlobalSlotCount));
  }
  std::fflush(out);
}

void printShutdownReport(std::FILE *out, int32_t exitCode) {
  // The idle tick count is widened to unsigned long long to match %llu.
  std::fprintf(out, "Scendra shut down: message loop ended with exit code %d after %llu idle ticks\n", exitCode,
               static_cast<unsigned long long>(idleTicksReceived()));
  std::fflush(out);
}

}  // namespace scendra
