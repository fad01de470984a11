// The compiler of uncompressed media, so that a fresh machine can export:
// three compilers in one module, each for any class of its file type (a
// fresh settings block names 'AVIV' of any class, which is the first):
//   unit 0 'AVIV': AVI movies, uncompressed pictures and PCM sound;
//   unit 1 'WAVE': WAVE sound files;
//   unit 2 'BMP ': BMP stills, one a file.
// Pictures are written at 24 bits or, for any other depth, 32; the sound in
// the project's PCM format.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/compiler_entry.hpp"
#include "lumacore/compilers.h"
#include "lumacore/project_settings.h"
#include "uncompressed_export/outputs.hpp"

namespace {

using namespace uncompressed_export;


struct Unit {
  FourCC fileType;
  const char *name;
  bool pictures, sound;
};
constexpr Unit kUnits[] = {
    {kAviType, "Uncompressed AVI", true, true},
    {kWaveType, "Waveform Audio", false, true},
    {kBmpType, "Bitmap Still", true, false},
};

const Unit *unitFor(FourCC fileType) {
  const auto *unit =
      std::find_if(std::begin(kUnits), std::end(kUnits), [&](const Unit &u) { return u.fileType == fileType; });
  return unit != std::end(kUnits) ? unit : nullptr;
}

int32_t describeCompiler(CompilerRec &record) { return compilers::describeUnit(record, kUnits, kAnyClassID); }

// One subtype: uncompressed, at 24 or 32 bits, any size the engine allows.
int32_t describeSubtype(CompilerSubtypeRec &record, intptr_t index) {
  const Unit *unit = unitFor(record.fileType);
  if (unit == nullptr || !unit->pictures || index != 0) return 0;  // the subtype left unset ends the list
  record.subtype = kRawSubtype;
  record.depthMask = 32 | kSubtypeDepth24;
  record.minWidth = record.minHeight = 1;
  record.maxWidth = record.maxHeight = kCompilerMaxFrameSize;
  record.fixedRate = 0;
  return 0;
}

int32_t describeAudio(CompilerAudioRec &record, intptr_t index) {
  const Unit *unit = unitFor(record.fileType);
  if (unit == nullptr || !unit->sound || index != 0) return 0;
  record.code = kRawSubtype;
  return 0;
}

int32_t compile(const CompilerStdParms *parms, const CompileRec &record) {
  CompileJob job;
  if (const int32_t read = readJob(record, job); read != 0) return read;
  if (parms == nullptr) return paramErr;
  HostSource source(*parms, record, job);
  if (!source.usable()) return paramErr;
  switch (job.fileType) {
    case kAviType: return writeAvi(source, job);
    case kWaveType: return writeWave(source, job);
    default: return writeBmp(source, job);
  }
}

constexpr compilers::CompilerAnswers kAnswers{describeCompiler, describeSubtype, describeAudio, compile};

}  // namespace

extern "C" LUMA_API int32_t xCompileEntry(int32_t selector, CompilerStdParms *stdParms, intptr_t p1, intptr_t p2) {
  return compilers::dispatchCompiler(kAnswers, selector, stdParms, p1, p2);
}
