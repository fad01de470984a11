// A compiler plug-in loaded as the host loads it (dlopen, every symbol
// bound at once, its engine calls bound to this program's engine) and
// called through its "xCompileEntry" with standard parameters whose
// callbacks serve the frames and the sound of a CompileSource: what the
// engine's compile driver does, with the rendering left to the test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "lumacore/compilers.h"
#include "lumacore/project_settings.h"

namespace media_test {

struct CompileSource {
  // Frame n: 32-bit pixels, bottom-up, rowBytes apart (at least width * 4).
  std::function<const void *(int32_t frame, int32_t &rowBytes)> frame;
  // The sound of frame n in the project's format.
  std::function<std::vector<uint8_t>(int32_t frame)> sound;
  // The progress check stops the compile with stopCode before frame
  // `stopBefore` (counted from the first of the compile); -1 never.
  int32_t stopBefore = -1;
  int32_t stopCode = compStopped;
  // > 0: the sound is handed over in parts of that many bytes; 0 bytes
  // with compBufferFull for a host that cannot deliver it.
  int32_t soundPart = 0;
  bool soundStalls = false;

  std::vector<int32_t> progress;  // what the compiler reported, frame by frame
};

// The settings block of slot 342 (made with the defaults when missing) set
// for a compile: the compiler's file type, the frame size and depth, and
// scale / samplesize frames per second.
ProjectSettings &compileSettings(FourCC fileType, int32_t width, int32_t height, int32_t depth, int32_t scale,
                                 int32_t samplesize);

class CompilerModule {
 public:
  explicit CompilerModule(const std::filesystem::path &file);
  ~CompilerModule();
  CompilerModule(const CompilerModule &) = delete;
  CompilerModule &operator=(const CompilerModule &) = delete;

  int32_t call(int32_t selector, intptr_t p1, intptr_t p2, CompilerStdParms *parms = nullptr) const;
  template <typename Record>
  int32_t call(int32_t selector, Record *p1, intptr_t p2) const {
    return call(selector, reinterpret_cast<intptr_t>(p1), p2);
  }

  // Compiles frames first ... last of the settings in slot 342 into a new
  // file at out (created, opened for writing, closed afterwards).
  int32_t compile(const std::filesystem::path &out, int32_t first, int32_t last, CompileSource &source) const;

 private:
  void *library_ = nullptr;
  xCompileEntryProc entry_ = nullptr;
};

}  // namespace media_test
