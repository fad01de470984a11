// Calling a compiler module, and the function tables its calls receive.
// The callbacks that need the compile in progress forward to its session;
// the others (memory, histogram and palette, regions, progress, files)
// serve any call.
#include "engine/plugins/compiler_call.hpp"

#include <span>

#include "engine/plugins/compiler_progress.hpp"
#include "engine/plugins/compiler_session.hpp"
#include "engine/plugins/plugin_entry_call.hpp"
#include "engine/plugins/slot_table.hpp"
#include "engine/video/palette.hpp"
#include "lumacore/compiler_host.h"
#include "lumacore/globals.h"
#include "lumacore/plugin_discovery.h"

namespace luma::compilers {
namespace {

// The session of the compile in progress, or null when there is none. forward returns
// compNoCompileRecord while it is null.
const CompileSession *gSession = nullptr;

// Calls the given member callback of the current session. It also returns compNoCompileRecord when
// the session has no callback for that member.
template <auto Member, class... Args>
int32_t forward(Args... args) {
  const CompileSession *session = gSession;
  if (session == nullptr || session->*Member == nullptr) return compNoCompileRecord;
  return (session->*Member)(args...);
}

int32_t getFrame(int32_t frame, CompressedFrameRec *buffer, int32_t *rowBytes, CompileFrameDesc *description,
                 Boolean passThrough) {
  return forward<&CompileSession::getFrame>(frame, buffer, rowBytes, description, passThrough);
}

int32_t describeFrame(int32_t frame, CompileFrameSource *source) {
  return forward<&CompileSession::describeFrame>(frame, source);
}

int32_t getAudio(int32_t firstFrame, int32_t *frameCount, int32_t *byteCount, int32_t byteOffset, void **buffer) {
  return forward<&CompileSession::getAudio>(firstFrame, frameCount, byteCount, byteOffset, buffer);
}

int32_t writeSettings(const CompilerSettingsRec *settings) {
  return forward<&CompileSession::writeSettings>(settings);
}

// Returns 0 for a null record.
int32_t readCompileLong(const CompileRec *record) { return record != nullptr ? record->long122 : 0; }

// Every 32-bit pixel of the frame raises the count of its 5-5-5 colour; a
// count that reached its top stays there.
void addToHistogram(uint32_t *histogram, const void *pixels, int32_t rowBytes, int32_t width, int32_t height) {
  // The row length is checked in 64 bits, so a large width cannot overflow the check. Rows shorter
  // than width times four bytes are rejected without counting anything.
  if (histogram == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
      int64_t{rowBytes} < int64_t{width} * 4)
    return;
  const auto *line = static_cast<const uint8_t *>(pixels);
  for (int32_t y = 0; y < height; ++y, line += rowBytes) {
    video::palette::countRow32(std::span(reinterpret_cast<const uint32_t *>(line), static_cast<size_t>(width)),
                               histogram);
  }
}

LumaPalette *makePalette(uint32_t *histogram, int32_t colors) { return HistogramPalette(histogram, nullptr, colors); }

}  // namespace

// Returns the session it replaces, so a caller can put it back when its own compile ends.
const CompileSession *setCompileSession(const CompileSession *session) {
  const CompileSession *previous = gSession;
  gSession = session;
  return previous;
}

const CompileSession *compileSession() { return gSession; }

// The tables are function-local statics, built on first use and shared by every call. Null entries
// mark services that are not offered.
CompilerStdParms *standardParameters() {
  static const ClassDataSuite classData{SetClassData, GetClassData};
  static const CompilerSourceFuncs source{getAudio, readCompileLong};
  // Entry 7, a further drawing service, is not offered.
  static const CompileFuncs compile{getFrame,       describeFrame, NewPtrClear, DisposePtr, addToHistogram,
                                    makePalette,    rgnDispose,    nullptr,     writeSettings};
  static const CompilerMemoryFuncs memory{NewPtrClear, SetPtrSize, GetPtrSize, DisposePtr};
  // The middle progress entry is not offered.
  static const CompilerProgressFuncs progress{setProgressText, nullptr, checkAbort};
  static const CompilerFileFuncs files{checkInUse};
  static const CompilerFuncs funcs{&classData, &source, &compile, nullptr, &memory, &progress, &files};
  static CompilerStdParms parms{};
  // The lambda sets the interface version and the function tables. It also takes the plug-in
  // utility suites from kSlotPluginSuites.
  return publishedRecord(kSlotCompilerStdParms, parms, [](CompilerStdParms &record) {
    record.interfaceVersion = kCompilerInterfaceVersion;
    record.funcs = &funcs;
    record.utilities = reinterpret_cast<const PluginUtilitySuites *>(GetAGlobal(kSlotPluginSuites));
  });
}

}  // namespace luma::compilers

extern "C" int32_t CallCompiler(int16_t fileNumber, int32_t selector, intptr_t p1, intptr_t p2) {
  using namespace luma;
  CompilerStdParms *parms = compilers::standardParameters();
  // The standard parameters are fetched before the entry is looked up, so the entry always
  // receives the published record. compMissingPlugin is the result given to callPluginEntry for
  // that case.
  return callPluginEntry<xCompileEntryProc>(
      fileNumber, compMissingPlugin, [](const LoadedPlugin &plugin) { return plugin.entries.compileEntry; },
      [&](xCompileEntryProc entry) { return entry(selector, parms, p1, p2); });
}
