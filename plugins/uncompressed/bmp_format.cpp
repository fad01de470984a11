/*
 * Decides whether a file is a BMP still this importer can draw, and fills BmpInfo with what
 * drawBmp needs. parseBmp reads the headers in three growing steps: the two magic bytes, then the
 * header size, then the whole information header. It then checks the size, depth and compression,
 * and reads the optional masks and the palette. The palette is read with readPalette, which may
 * only read bytes that lie before the pixels. The pixel byte count is cut to what the file holds,
 * so a file cut short draws partly black.
 */
#include "uncompressed/bmp_format.hpp"

#include <cstdlib>

#include "common/import_results.hpp"
#include "common/little_endian.hpp"

namespace importers {
namespace {

constexpr uint64_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kLargestHeaderBytes = 124;
constexpr uint32_t kRgb = 0, kRle8 = 1, kBitfields = 3;

bool knownHeaderSize(uint32_t size) {
  return size == kCoreHeaderBytes || size == kInfoHeaderBytes || size == 52 || size == 56 || size == 108 || size == 124;
}

// Reads the palette: entries of 3 bytes (core header) or 4 bytes.
int32_t readPalette(const ByteSource &source, uint64_t offset, uint32_t entries, uint32_t entryBytes,
                    DibLayout &layout) {
  // Holds the largest palette, 256 entries of 4 bytes; entries never exceeds 1 << 8 here.
  uint8_t bytes[256 * 4];
  if (offset + uint64_t{entries} * entryBytes > source.size()) return kTruncatedHeader;
  if (!source.read(offset, {bytes, entries * entryBytes})) return kReadFailed;
  // Entries beyond those stored stay opaque black.
  layout.palette.fill(0xFF000000u);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t *e = bytes + i * entryBytes;
    // Stored blue, green, red: bytes 10 20 30 give 0xFF302010.
    layout.palette[i] = 0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
  }
  return kImportOk;
}

}  // namespace

int32_t parseBmp(const ByteSource &source, BmpInfo &bmp) {
  // Room for the file header and the largest information header that knownHeaderSize accepts.
  uint8_t header[kFileHeaderBytes + kLargestHeaderBytes] = {};
  if (source.size() < 2) return kNotThisFormat;
  if (!source.read(0, {header, 2})) return kReadFailed;
  if (header[0] != 'B' || header[1] != 'M') return kNotThisFormat;
  // The 14-byte file header plus the 4-byte header size that opens the information header.
  if (source.size() < kFileHeaderBytes + 4) return kTruncatedHeader;
  if (!source.read(0, {header, kFileHeaderBytes + 4})) return kReadFailed;
  const uint32_t headerSize = le32(header + kFileHeaderBytes);
  if (!knownHeaderSize(headerSize)) return kUnsupportedVariant;
  if (source.size() < kFileHeaderBytes + headerSize) return kTruncatedHeader;
  if (!source.read(0, {header, kFileHeaderBytes + headerSize})) return kReadFailed;
  const uint8_t *info = header + kFileHeaderBytes;

  int64_t width = 0, height = 0;
  uint32_t planes = 0, bits = 0, compression = kRgb, colours = 0;
  // The core header has unsigned 16-bit sides and neither a compression code nor a colour count.
  if (headerSize == kCoreHeaderBytes) {
    width = le16(info + 4);
    height = le16(info + 6);
    planes = le16(info + 8);
    bits = le16(info + 10);
  } else {
    width = les32(info + 4);
    height = les32(info + 8);
    planes = le16(info + 12);
    bits = le16(info + 14);
    compression = le32(info + 16);
    colours = le32(info + 32);
  }
  DibLayout &layout = bmp.layout;
  // A negative height marks rows stored top-down.
  layout.topDown = height < 0;
  height = std::llabs(height);
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return kBadFrameSize;
  if (planes != 1) return kUnsupportedVariant;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return kUnsupportedVariant;
  layout.width = static_cast<int32_t>(width);
  layout.height = static_cast<int32_t>(height);
  layout.bitsPerPixel = static_cast<int32_t>(bits);

  uint64_t tableOffset = kFileHeaderBytes + headerSize;
  if (compression == kRle8) {
    // Run-length rows are decoded bottom-up only.
    if (bits != 8 || layout.topDown) return kUnsupportedVariant;
    bmp.runLength = true;
  } else if (compression == kBitfields) {
    // Only the masks of plain 32-bit pixels (blue low, then green, red).
    if (bits != 32) return kUnsupportedVariant;
    uint8_t masks[12];
    // Headers of 52 bytes or more hold the masks at their bytes 40 to 51. After a 40-byte header
    // they follow it in the file, so tableOffset moves past them.
    const bool inHeader = headerSize >= 52;
    if (!inHeader && tableOffset + sizeof masks > source.size()) return kTruncatedHeader;
    if (inHeader) {
      std::copy(info + 40, info + 52, masks);
    } else if (!source.read(tableOffset, {masks, sizeof masks})) {
      return kReadFailed;
    }
    if (le32(masks) != 0x00FF0000u || le32(masks + 4) != 0x0000FF00u || le32(masks + 8) != 0x000000FFu)
      return kUnsupportedVariant;
    if (!inHeader) tableOffset += sizeof masks;
  } else if (compression != kRgb) {
    return kUnsupportedVariant;
  }

  // The file header's offset of the pixel data.
  const uint64_t pixels = le32(header + 10);
  if (pixels < tableOffset || pixels > source.size()) return kIndexOutsideFile;
  if (bits <= 8) {
    // The palette ends where the pixels begin: some writers store fewer
    // entries than they declare; the missing ones are black.
    const uint32_t most = 1u << bits;
    const uint32_t entryBytes = headerSize == kCoreHeaderBytes ? 3 : 4;
    // For a 4-bit file with a 40-byte header and pixels at 118, the room is (118 - 54) / 4 = 16
    // entries.
    const uint64_t room = (pixels - tableOffset) / entryBytes;
    uint32_t entries = colours == 0 || colours > most ? most : colours;
    if (room < entries) entries = static_cast<uint32_t>(room);
    if (const int32_t result = readPalette(source, tableOffset, entries, entryBytes, layout); result != kImportOk)
      return result;
  }
  bmp.pixelOffset = pixels;
  const uint64_t present = source.size() - pixels;
  // Run-length data has no fixed size, so everything up to the end of the file is kept. Plain rows
  // stop at layout.bytes(): 3 pixels of 24 bits give a 12-byte stride, so 2 rows take 24 bytes.
  const uint64_t needed = bmp.runLength ? present : layout.bytes();
  bmp.pixelBytes = present < needed ? present : needed;
  return kImportOk;
}

}  // namespace importers
