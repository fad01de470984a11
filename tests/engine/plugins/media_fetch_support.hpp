// The media fetch tests' fixture: the importer host's (engine memory,
// slots, resources, file and clip tables, the scriptable test importers)
// with our uncompressed and synthetic importers in the plug-ins folder,
// frame memory and the frame cache, pixel worlds and the audio tables. The
// debug lines media fetch writes are kept, so that tests count the calls
// made into importers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media_writer.hpp"
#include "tests/engine/plugins/importer_host_support.hpp"
#include "lumacore/ppix.h"

namespace fetchtest {

using importertest::fourCC;

class FetchHost : public importertest::ImporterHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file written into the temporary folder, registered by its extension
  // and described; 0 when it cannot be described.
  int16_t file(const std::string &name, const std::vector<uint8_t> &bytes);
  // A movie of `frames` frames of width x height (pattern(width, height,
  // frame)) at rate / scale frames per second.
  int16_t movie(const std::string &name, int32_t frames, int32_t width, int32_t height, uint32_t rate,
                uint32_t scale);
  // A master clip of the whole file.
  int32_t clipOf(int16_t fileID);

  // A pixel world of a new buffer of the size, every pixel `fill`
  // (0xAARRGGBB).
  PWorld world(int32_t width, int32_t height, uint32_t fill = 0xFF123456);
  // The stored word 0xAARRGGBB of pixel (x, y), counted from the top left.
  static uint32_t pixel(PWorld world, int32_t x, int32_t y);
  // Every pixel of the rectangle is the value.
  static bool allPixels(PWorld world, const LRect &rect, uint32_t value);
  // The world shows the picture drawn opaque, its top-left pixel at (x, y).
  static bool shows(PWorld world, const media_test::Picture &picture, int32_t x = 0, int32_t y = 0);

  // The debug lines that begin with `prefix` since the last take.
  std::vector<std::string> takeDebug(const std::string &prefix);

  media_test::TempFolder media;
};

// pattern(width, height, seed) as the stored words of a 24-bit picture drawn
// opaque: pixel (x, y).
uint32_t opaquePattern(const media_test::Picture &picture, int32_t x, int32_t y);

}  // namespace fetchtest
