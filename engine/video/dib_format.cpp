/*
 * Checks bitmap headers and blocks and turns them into a Layout that decoding and writing code
 * index by. The header overload checks the sizes, depth, compression and colour count. The block
 * overload adds the bounds checks that let callers read the header, the table and any uncompressed
 * lines without running past the block.
 */
#include "engine/video/dib_format.hpp"

#include <algorithm>
#include <cstring>


namespace luma::video::dib {
namespace {

bool supportedDepth(int32_t depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

}  // namespace

std::optional<Layout> layoutOf(const DibHeader &header) {
  Layout l;
  l.headerBytes = header.size;
  l.width = header.width;
  l.depth = header.bitCount;
  l.compression = header.compression;
  // The header size is capped at 1024 so that the table and bit offsets stay small.
  if (l.headerBytes < kDibHeaderSize || l.headerBytes > 1024) return std::nullopt;
  // INT32_MIN is refused because negating it below would overflow.
  if (header.height == INT32_MIN || l.width < 1 || l.width > kMaxSide || !supportedDepth(l.depth)) return std::nullopt;
  // A negative height means top-down lines: -100 gives a height of 100 with bottomUp false.
  l.bottomUp = header.height > 0;
  l.height = header.height > 0 ? header.height : -header.height;
  if (l.height < 1 || l.height > kMaxSide) return std::nullopt;
  if (l.compression != kDibRGB && !(l.compression == kDibRLE8 && l.depth == 8)) return std::nullopt;
  l.colors = header.colorsUsed;
  if (l.depth <= 8) {
    // A count of 0 at 8 bits or less means a full table, for example 16 entries at 4 bits.
    if (l.colors == 0) l.colors = 1u << l.depth;
    if (l.colors > 256) return std::nullopt;
  } else if (l.colors > 256) {
    return std::nullopt;  // an optional table beside true colours; never this long
  }
  // For example, width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
  l.rowBytes = rowBytesOf(l.width, l.depth);
  return l;
}

std::optional<Layout> layoutOf(std::span<const uint8_t> block) {
  if (block.size() < kDibHeaderSize) return std::nullopt;
  DibHeader header;
  std::memcpy(&header, block.data(), sizeof header);
  std::optional<Layout> l = layoutOf(header);
  // RLE8 lines are not size-checked here, because decodeRle8 clips every read to the data.
  if (!l || block.size() < l->bitsOffset()) return std::nullopt;
  // This subtraction cannot wrap, since the line above has checked that the block reaches
  // bitsOffset.
  if (l->compression == kDibRGB && block.size() - l->bitsOffset() < l->imageBytes()) return std::nullopt;
  return l;
}

void colorWords(const uint8_t *table, uint32_t colors, uint32_t (&words)[256]) {
  std::fill(std::begin(words), std::end(words), 0u);
  // The table pointer must hold 4 bytes for each counted entry, up to 256.
  std::memcpy(words, table, 4 * size_t{std::min(colors, 256u)});
}

}  // namespace luma::video::dib
