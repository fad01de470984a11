// The host's side of a compile: frames and sound pulled through the
// callbacks of the standard parameters, and the progress check before each
// frame. Frames come as the engine renders them (32-bit, bottom-up) and
// leave as the rows a file stores: 32-bit rows as they are when the host's
// rows are packed, else copied or packed to 24 bits in a buffer made once
// per compile, in bands over the engine's worker threads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lumacore/compilers.h"
#include "uncompressed_export/compile_job.hpp"

namespace uncompressed_export {

class HostSource {
 public:
  HostSource(const CompilerStdParms &parms, const CompileRec &record, const CompileJob &job);

  // Whether the callbacks the job needs are there.
  bool usable() const;
  // Before frame `done` of the job's frames: 0, or the code that stops the
  // compile (the user stopped it, the disk is full, ...).
  int32_t progress(int32_t done);
  // Frame n as stored rows: 0, or the host's error; paramErr for pixels the
  // host did not deliver (none, or rows narrower than the frame).
  int32_t frame(int32_t n, std::span<const uint8_t> &rows);
  // The sound of frame n into out (its bytes replaced): 0, or the host's
  // error; compBufferFull when the host delivers nothing more.
  int32_t audio(int32_t n, std::vector<uint8_t> &out);

 private:
  const CompilerFuncs *funcs_;
  const CompileRec &record_;
  const CompileJob &job_;
  std::vector<uint8_t> rows_;  // stored rows when they cannot be the host's
};

}  // namespace uncompressed_export
