// Start-up and shutdown of the compilers: every compiler module that
// discovery found describes its compilers (one per unit), each with its
// video subtypes and audio compressors, into the tables; at shutdown each
// is told so and the tables go.
#include <span>
#include <string>

#include "engine/plugins/compiler_reports.hpp"
#include "engine/plugins/compiler_tables.hpp"
#include "engine/plugins/discovery_seams.hpp"
#include "engine/plugins/plugin_modules.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "lumacore/compiler_host.h"
#include "lumacore/media_files.h"

namespace luma::compilers {
namespace {

// A module that answers "another unit follows" for ever is asked no more
// than this many times; every unit may bring up to 1001 subtypes and
// compressors, so the cap also bounds the tables.
constexpr int32_t kMaxUnits = 64;
constexpr int32_t kLastListIndex = 1000;
constexpr int16_t kCompressorNames = 1104;
constexpr int16_t kUncompressedName = 7;

std::string moduleName(int16_t fileNumber) {
  char text[kFSSpecPathBytes] = {};
  GetFileText(fileNumber, text);
  return text;
}

// Asks for list entries 0 ... 1000 with `selector` until the compiler fails
// or leaves the end code in place; each entry is prefilled, settled and
// appended.
template <class Record, class Prefill, class Settle, class Code>
void askList(const CompilerRec &compiler, int32_t selector, const SlotTable<Record> &table, Prefill prefill,
             Settle settle, Code code) {
  const std::string rawName = indexedString(kCompressorNames, kUncompressedName);
  for (int32_t index = 0; index <= kLastListIndex; ++index) {
    Record record;
    prefill(record, compiler);
    if (CallCompiler(compiler.fileNumber, selector, reinterpret_cast<intptr_t>(&record), index) != 0 ||
        code(record) == kEndOfCompilerList)
      return;
    settle(record, compiler, rawName);
    if (!table.append(record)) return;
  }
}

void registerModule(int16_t fileNumber) {
  const std::string name = moduleName(fileNumber);
  for (int32_t unit = 0; unit < kMaxUnits; ++unit) {
    CompilerRec compiler{};
    compiler.fileNumber = fileNumber;
    compiler.unitIndex = unit;
    const int32_t result = CallCompiler(fileNumber, compStartup, reinterpret_cast<intptr_t>(&compiler), 0);
    if (result != 0 && result != compMoreUnits) return;
    settleCompiler(compiler, fileNumber, unit, name);
    // Each registered compiler holds its module until shutdown, so that
    // what a compiler keeps between calls stays where it was.
    if (keepPluginLoaded(fileNumber) == 0) return;
    if (!kCompilerTable.append(compiler)) {
      letPluginGo(fileNumber);
      return;
    }
    askList(compiler, compGetIndSubtype, kSubtypeTable, prefillSubtype, settleSubtype,
            [](const CompilerSubtypeRec &r) { return r.subtype; });
    askList(compiler, compGetIndAudio, kAudioTable, prefillAudio, settleAudio,
            [](const CompilerAudioRec &r) { return r.code; });
    if (result != compMoreUnits) return;
  }
}

void startCompilers(std::span<const int16_t> fileNumbers) {
  for (const int16_t fileNumber : fileNumbers) registerModule(fileNumber);
}

}  // namespace
}  // namespace luma::compilers

using namespace luma::compilers;

extern "C" {

void InitCompilers(void) {
  luma::plugins::DiscoverySeams discovery = luma::plugins::discoverySeams();
  discovery.startCompilers = startCompilers;
  luma::plugins::setDiscoverySeams(discovery);
}

void CompilerShutdown(void) {
  kCompilerTable.forEach([](const CompilerRec &compiler) {
    CallCompiler(compiler.fileNumber, compShutdown, 0, 0);
    luma::letPluginGo(compiler.fileNumber);
  });
  kCompilerTable.dispose();
  kSubtypeTable.dispose();
  kAudioTable.dispose();
  SetAGlobal(kSlotCompilerStdParms, 0);
}

int32_t CompilerExchangeSettings(int16_t fileNumber, int32_t selector, int32_t *value, int32_t argument1,
                                 int32_t argument2) {
  if (value == nullptr) return paramErr;
  int32_t result = 0;
  int32_t answer = 0;
  if (selector == compSettings5) {
    CompilerSettingsQuery query{*value, argument1};
    result = CallCompiler(fileNumber, selector, reinterpret_cast<intptr_t>(&query), 0);
    answer = query.value;
  } else if (selector == compSettings6 || selector == compSettings7) {
    CompilerSettingsQuery2 query{*value, argument1, argument2};
    result = CallCompiler(fileNumber, selector, reinterpret_cast<intptr_t>(&query), 0);
    answer = query.value;
  } else {
    return paramErr;
  }
  if (result == 0 || result == compSettingsWritten) *value = answer;
  return result;
}

}  // extern "C"
