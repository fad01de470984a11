// A BMP still from any bytes, drawn at a small size and (when small) at
// its own.
#include <cstddef>
#include <cstdint>

#include "importer_fuzz_support.hpp"
#include "uncompressed/bmp_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const importers::SpanSource source({data, size});
  importers::BmpInfo bmp;
  if (importers::parseBmp(source, bmp) != 0) return 0;
  importers::DibScratch scratch;
  scratch.prepare(bmp.layout);
  FuzzFrame small(7, 5);
  importers::drawBmp(source, bmp, small.target, scratch);
  if (int64_t{bmp.layout.width} * bmp.layout.height <= 256 * 256) {
    FuzzFrame whole(bmp.layout.width, bmp.layout.height);
    importers::drawBmp(source, bmp, whole.target, scratch);
  }
  return 0;
}
