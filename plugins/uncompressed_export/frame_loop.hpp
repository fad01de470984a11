// The loop every output shares: for each frame of the job, the progress
// check, the picture and the sound from the host, then the writer. A stop
// asked for by the host (or an error of its callbacks) ends the loop and
// the writer still finishes the file, which is then whole and shorter; a
// write error ends it at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lumacore/riff_writer.h"
#include "uncompressed_export/host_source.hpp"

namespace uncompressed_export {

// Writer: OSErr add(std::span<const uint8_t> picture, std::span<const
// uint8_t> sound) and OSErr finish().
template <typename Writer>
int32_t writeFrames(HostSource &source, const CompileJob &job, Writer &writer) {
  std::vector<uint8_t> sound;
  int32_t stopped = 0;
  for (int32_t done = 0; done < job.frameCount() && stopped == 0; ++done) {
    const int32_t frame = job.first + done;
    std::span<const uint8_t> picture;
    if ((stopped = source.progress(done)) != 0) break;
    if (job.video && (stopped = source.frame(frame, picture)) != 0) break;
    if (job.audio && (stopped = source.audio(frame, sound)) != 0) break;
    if (const OSErr written = writer.add(picture, sound); written != 0) return written;
  }
  const OSErr finished = writer.finish();
  return stopped != 0 ? stopped : finished;
}

// A file written through the engine's buffered writer by
// Writer(RiffWriter *, const CompileJob &), which also has OSErr begin():
// the writer is closed in every case.
template <typename Writer>
int32_t writeFile(HostSource &source, const CompileJob &job) {
  RiffWriter *riff = nullptr;
  if (const OSErr opened = RiffOpenWriter(job.fileRef, &riff); opened != noErr) return opened;
  Writer writer(riff, job);
  int32_t result = writer.begin();
  if (result == noErr) result = writeFrames(source, job, writer);
  const OSErr closed = RiffCloseWriter(riff);
  return result != 0 ? result : closed;
}

}  // namespace uncompressed_export
