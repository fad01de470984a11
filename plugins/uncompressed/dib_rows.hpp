// Pictures stored as device-independent rows (BMP files, AVI frames):
// 1, 4 or 8 bits through a palette, 24-bit blue-green-red, 32-bit
// blue-green-red-alpha; rows padded to 4 bytes, bottom-up or top-down; or
// 8-bit run-length coded. Drawn into the request's pixels
// (common/pixel_target.hpp), read from the file in bands through one
// scratch area made when the file is opened, never per frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/byte_source.hpp"
#include "common/pixel_target.hpp"

namespace importers {

// The largest picture side we read; 0 x 0 and anything beyond are refused.
inline constexpr int32_t kMaxPictureSide = 16384;

struct DibLayout {
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
  bool topDown = false;
  int32_t bitsPerPixel = 24;
  std::array<uint32_t, 256> palette{};  // 0xAARRGGBB, opaque; unused entries black

  // Bytes of one stored row, padded to 4.
  uint64_t stride() const { return (static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32 * 4; }
  uint64_t bytes() const { return stride() * static_cast<uint64_t>(height); }
};

// Buffers for drawing pictures of one layout: a band of stored rows, and
// one row of 32-bit pixels (for scaling and run-length decoding).
class DibScratch {
 public:
  void prepare(const DibLayout &layout);
  std::vector<uint8_t> band;
  std::vector<uint32_t> row;
  std::vector<uint32_t> colours;
};

inline constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Rows stored from offset on; only the rows whose bytes lie before
// offset + available are drawn, the others are black.
int32_t drawDibRows(const ByteSource &source, uint64_t offset, uint64_t available, const DibLayout &layout,
                    const PixelTarget &target, DibScratch &scratch);

// 8-bit run-length coded rows (bottom-up): runs, literal runs, line ends,
// moves and the picture's end. Pixels that no code reaches are black;
// codes that reach outside the picture are clipped; a stream that ends
// early leaves the rest black.
int32_t drawRle8(const ByteSource &source, uint64_t offset, uint64_t available, const DibLayout &layout,
                 const PixelTarget &target, DibScratch &scratch);

}  // namespace importers
