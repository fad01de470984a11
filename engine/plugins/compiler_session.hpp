// The compile in progress, as the compiler's callbacks reach it. The compile
// driver installs a session for the length of the compile call and removes
// it afterwards; the standard parameters' callbacks that serve frames,
// audio and settings forward to it. Without a session (or for a member it
// leaves null) those callbacks answer compNoCompileRecord: no compile is
// running that could serve them.
#pragma once

#include <cstdint>

#include "lumacore/compilers.h"

namespace luma::compilers {

struct CompileSession {
  // The output file being written, which the in-use check does not count
  // as a media file of the project; null for none.
  const char *outputPath = nullptr;
  decltype(CompileFuncs::getFrame) getFrame = nullptr;
  decltype(CompileFuncs::describeFrame) describeFrame = nullptr;
  decltype(CompilerSourceFuncs::getAudio) getAudio = nullptr;
  decltype(CompileFuncs::writeSettings) writeSettings = nullptr;
};

// Installs the session (null: none) and returns the one it replaced, so
// that a compile started inside another's callback can put it back.
const CompileSession *setCompileSession(const CompileSession *session);
const CompileSession *compileSession();

}  // namespace luma::compilers
