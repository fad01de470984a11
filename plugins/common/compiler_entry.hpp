// The entry of a compiler ("xCompileEntry") dispatched by selector to the
// plug-in's answers, with every exception turned into a result
// (lumacore::guardEntry) and a null record refused. A plug-in exports
//
//   extern "C" LUMA_API int32_t xCompileEntry(int32_t selector, CompilerStdParms *std, intptr_t p1, intptr_t p2) {
//     return compilers::dispatchCompiler(kAnswers, selector, std, p1, p2);
//   }
//
// Selectors it does not answer (the settings queries among them) give
// kNotAnswered.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>

#include "lumacore/compilers.h"
#include "lumacore/files.h"
#include "lumacore/plugin_entry.hpp"

namespace compilers {

inline constexpr int32_t kNotAnswered = -1;
// compStartup's answer for a unit index past the module's compilers.
inline constexpr int32_t kNoSuchCompiler = 1;

// compStartup for a module whose compilers are a table of units with a file
// type and a name: the unit of the record's index, under the class given,
// and whether the module holds another.
template <class Unit, size_t count>
int32_t describeUnit(CompilerRec &record, const Unit (&units)[count], FourCC classID) {
  const int32_t unit = record.unitIndex;
  if (unit < 0 || unit >= static_cast<int32_t>(count)) return kNoSuchCompiler;
  record.fileType = units[unit].fileType;
  record.classID = classID;
  std::strncpy(record.name, units[unit].name, sizeof record.name - 1);
  return unit + 1 < static_cast<int32_t>(count) ? compMoreUnits : 0;
}

struct CompilerAnswers {
  int32_t (*describeCompiler)(CompilerRec &record);
  int32_t (*describeSubtype)(CompilerSubtypeRec &record, intptr_t index);
  int32_t (*describeAudio)(CompilerAudioRec &record, intptr_t index);
  int32_t (*compile)(const CompilerStdParms *parms, const CompileRec &record);
};

inline int32_t dispatchCompiler(const CompilerAnswers &answers, int32_t selector, CompilerStdParms *parms,
                                intptr_t p1, intptr_t p2) noexcept {
  return lumacore::guardEntry<int32_t>(kNotAnswered, [&]() -> int32_t {
    if (selector == compShutdown) return 0;
    if (p1 == 0) return paramErr;
    switch (selector) {
      case compStartup: return answers.describeCompiler(*reinterpret_cast<CompilerRec *>(p1));
      case compGetIndSubtype: return answers.describeSubtype(*reinterpret_cast<CompilerSubtypeRec *>(p1), p2);
      case compGetIndAudio: return answers.describeAudio(*reinterpret_cast<CompilerAudioRec *>(p1), p2);
      case compCompile: return answers.compile(parms, *reinterpret_cast<const CompileRec *>(p1));
      default: return kNotAnswered;
    }
  });
}

}  // namespace compilers
