// The three kinds of file the compiler writes, each into the job's file
// reference: 0, the code that stopped the compile (the file is then whole
// and shorter), or a write error.
#pragma once

#include <cstdint>

#include "uncompressed_export/compile_job.hpp"
#include "uncompressed_export/host_source.hpp"

namespace uncompressed_export {

// A movie: picture and sound streams, OpenDML past 1 GiB.
int32_t writeAvi(HostSource &source, const CompileJob &job);
// The sound alone: a WAVE file of PCM.
int32_t writeWave(HostSource &source, const CompileJob &job);
// One still: the picture of the job's first frame as a BMP file (the
// engine numbers the files of a still sequence).
int32_t writeBmp(HostSource &source, const CompileJob &job);

}  // namespace uncompressed_export
