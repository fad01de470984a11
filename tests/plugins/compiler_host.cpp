/*
 * Loads a compiler module's entry and drives one compile at a time against a test's CompileSource.
 * compile creates the output file, points the file-wide gSource at the source, calls the entry
 * with compCompile through call, then clears gSource and closes the file. The module reaches
 * getFrame, getAudio and checkAbort through kFuncs in the standard parameters that call supplies
 * when none are passed. The callbacks read gSource without a check, so they may only run inside
 * compile.
 */
#include "compiler_host.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "importer_module.hpp"
#include "lumacore/memory.h"

namespace media_test {
namespace {

// The source of the compile in progress: the callbacks are plain functions.
CompileSource *gSource = nullptr;

// Pass-through requests and a source without a frame function get compNoCompileRecord. Otherwise
// the source's pointer is handed over as it is, with rowBytes written by the source.
int32_t getFrame(int32_t frame, CompressedFrameRec *buffer, int32_t *rowBytes, CompileFrameDesc *description,
                 Boolean passThrough) {
  if (passThrough != 0 || !gSource->frame) return compNoCompileRecord;
  buffer->data = const_cast<void *>(gSource->frame(frame, *rowBytes));
  description->sameFrames = 1;
  return 0;
}

int32_t getAudio(int32_t firstFrame, int32_t *frameCount, int32_t *byteCount, int32_t byteOffset, void **buffer) {
  // held is static so the pointer left in *buffer stays valid after the return, until the next
  // call refills it. The frame's sound is rebuilt on every call, once for each part handed over.
  static std::vector<uint8_t> held;
  held = gSource->sound(firstFrame);
  const int32_t total = static_cast<int32_t>(held.size());
  if (gSource->soundStalls) {
    *byteCount = 0;
    return compBufferFull;
  }
  // A worked example with a total of 10000 bytes and a soundPart of 4096: offsets 0 and 4096 give
  // 4096 bytes each with compBufferFull and frameCount 0. Offset 8192 gives 1808 bytes, frameCount
  // 1 and 0. An offset past the end is clamped to the total and gives 0 bytes.
  const int32_t part = gSource->soundPart > 0 ? gSource->soundPart : total;
  const int32_t from = std::min(byteOffset, total);
  *byteCount = std::min(part, total - from);
  *buffer = held.data() + from;
  const bool more = from + *byteCount < total;
  *frameCount = more ? 0 : 1;
  return more ? compBufferFull : 0;
}

// Every count the compiler reports is kept in progress. stopCode is returned only on the count
// that equals stopBefore; every other count returns 0.
int32_t checkAbort(const CompileRec *, int32_t done, int32_t) {
  gSource->progress.push_back(done);
  return done == gSource->stopBefore ? gSource->stopCode : 0;
}

// Only the frame callback, the audio source and the abort check are filled; every other slot is
// null.
const CompileFuncs kCompile{getFrame, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const CompilerSourceFuncs kSourceFuncs{getAudio, nullptr};
const CompilerProgressFuncs kProgress{nullptr, nullptr, checkAbort};
const CompilerFuncs kFuncs{nullptr, &kSourceFuncs, &kCompile, nullptr, nullptr, &kProgress, nullptr};

}  // namespace

// loadEntry finds kCompilerEntryName in the file and stores the library handle in library_, which
// the destructor closes.
CompilerModule::CompilerModule(const std::filesystem::path &file)
    : entry_(reinterpret_cast<xCompileEntryProc>(loadEntry(file, kCompilerEntryName, library_))) {}

ProjectSettings &compileSettings(FourCC fileType, int32_t width, int32_t height, int32_t depth, int32_t scale,
                                 int32_t samplesize) {
  Handle block = InitProjectSettings();
  if (block == nullptr) throw std::runtime_error("no settings block");
  auto &settings = *reinterpret_cast<ProjectSettings *>(*block);
  settings.general.filetype = fileType;
  settings.video.width = width;
  settings.video.height = height;
  settings.video.depth = depth;
  settings.video.scale = scale;
  settings.video.samplesize = samplesize;
  return settings;
}

CompilerModule::~CompilerModule() { dlclose(library_); }

int32_t CompilerModule::call(int32_t selector, intptr_t p1, intptr_t p2, CompilerStdParms *parms) const {
  // The default parameters are built once and shared by every call that passes no parms of its
  // own.
  static CompilerStdParms standard{kCompilerInterfaceVersion, &kFuncs, nullptr};
  return entry_(selector, parms != nullptr ? parms : &standard, p1, p2);
}

int32_t CompilerModule::compile(const std::filesystem::path &out, int32_t first, int32_t last,
                                CompileSource &source) const {
  // O_TRUNC empties any earlier output at the same path. A failure to create throws before gSource
  // is touched.
  const int fd = ::open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + out.string());
  CompileRec record{};
  record.fileRef = fd;
  record.firstFrame = first;
  record.lastFrame = last;
  // The record is zero-initialized and at most size - 1 bytes are copied, so a long path is cut
  // but its name stays terminated.
  std::strncpy(record.name, out.c_str(), sizeof record.name - 1);
  // The source is visible to the callbacks only for the length of the entry call.
  gSource = &source;
  const int32_t result = call(compCompile, reinterpret_cast<intptr_t>(&record), 0);
  gSource = nullptr;
  ::close(fd);
  return result;
}

}  // namespace media_test
