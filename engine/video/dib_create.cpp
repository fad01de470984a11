// CreateDIB: an empty bitmap block for drawing through a palette.
#include <cstring>

#include "engine/video/dib_format.hpp"
#include "lumacore/memory.h"

extern "C" Ptr CreateDIB(int32_t width, int32_t height, int32_t depth) {
  using namespace luma::video::dib;
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return nullptr;
  if (depth <= 8) depth = 8;
  if (depth != 16 && depth != 24 && depth != 32 && depth != 8) return nullptr;
  // The line length of CalcRowBytes, without its cut to 16 bits, which
  // would make the block short for wide pictures.
  const size_t rowBytes = rowBytesOf(width, depth);
  const size_t table = depth <= 8 ? 256 * sizeof(uint16_t) : 0;
  const size_t total = kDibHeaderSize + table + rowBytes * static_cast<size_t>(height);
  if (total > INT32_MAX) return nullptr;
  Ptr block = ScNewPtrClear(static_cast<int32_t>(total));
  if (block == nullptr) return nullptr;
  DibHeader header{};
  header.size = kDibHeaderSize;
  header.width = width;
  header.height = height;
  header.planes = 1;
  header.bitCount = static_cast<uint16_t>(depth);
  header.compression = kDibRGB;
  header.imageSize = static_cast<uint32_t>(rowBytes * static_cast<size_t>(height));
  std::memcpy(block, &header, sizeof header);
  // Palette-index colour table: entry i names palette entry i.
  for (uint16_t i = 0; table != 0 && i < 256; ++i) std::memcpy(block + kDibHeaderSize + 2 * i, &i, 2);
  return block;
}
