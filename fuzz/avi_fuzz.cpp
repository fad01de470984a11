// An AVI movie from any bytes (headers, segments, every kind of index),
// then its first frames at a small size and some of its sound.
#include <cstddef>
#include <cstdint>

#include "importer_fuzz_support.hpp"
#include "uncompressed/avi_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const importers::SpanSource source({data, size});
  importers::AviInfo avi;
  if (importers::parseAvi(source, avi) != 0) return 0;
  if (avi.hasVideo) {
    importers::DibScratch scratch;
    scratch.prepare(avi.layout);
    FuzzFrame small(5, 3);
    for (int64_t frame = -1; frame < 4; ++frame) importers::drawAviFrame(source, avi, frame, small.target, scratch);
  }
  if (avi.hasAudio) {
    uint8_t out[1031];
    importers::readAviAudio(source, avi, -3, out);
    importers::readAviAudio(source, avi, 9, out);
  }
  return 0;
}
