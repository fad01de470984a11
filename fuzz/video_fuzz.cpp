// Bitmap blocks as modules hand them in: the header and colour table are
// read, and the lines (plain or RLE8) decoded into 32-bit pixels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/video/dib_decode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace luma::video::dib;
  const std::span<const uint8_t> block(data, size);
  const auto layout = layoutOf(block);
  // Pictures the input cannot fill (RLE8 can claim any size) are kept small
  // enough that the decoder's buffers stay within the fuzzer's memory.
  if (!layout || static_cast<size_t>(layout->width) * static_cast<size_t>(layout->height) > (1u << 22)) return 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(layout->width) * static_cast<size_t>(layout->height));
  std::vector<uint8_t> indices;
  decodePixels(block, *layout, pixels, indices);
  return 0;
}
