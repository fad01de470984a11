// A media file of any bytes opened through the FFmpeg libraries as the
// importer opens it (description, then pictures out of order at a small
// size, then sound before, inside and past the end), from a memory file so
// that no path is involved.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "av_common/media_reader.hpp"
#include "importer_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const int fd = memfd_create("av_media_fuzz", 0);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  std::unique_ptr<av::MediaReader> reader;
  // One decoding thread: the same input decodes the same way every run.
  if (av::MediaReader::open("/proc/self/fd/" + std::to_string(fd), reader, 1) == 0) {
    if (reader->description().video) {
      FuzzFrame small(7, 5);
      for (const int64_t frame : {0, 3, 1, 40, -2}) reader->drawFrame(frame, small.target);
    }
    if (const auto &audio = reader->description().audio) {
      std::vector<int16_t> out(static_cast<size_t>(997 * audio->channels));
      for (const int64_t at : {int64_t{0}, audio->frames / 2, audio->frames + 5}) reader->readAudio(at, out);
    }
  }
  close(fd);
  return 0;
}
