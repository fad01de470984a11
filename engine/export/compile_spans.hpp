// Advance notice to importers of the frames a compile will read
// (importBeginSpan), so that they can read ahead on their own; withdrawn
// when the compile ends. Not sent when the configuration's Override key
// NoCompileAsync is set.
#pragma once

#include <cstdint>

#include "engine/export/compile_run.hpp"

namespace luma::compile {

bool spanHintsWanted();
// Sends a span for each source file the frames [first, last] read, and
// keeps them in the run to withdraw.
void beginSpanHints(CompileRun &run, int32_t first, int32_t last);
void endSpanHints(CompileRun &run);

}  // namespace luma::compile
