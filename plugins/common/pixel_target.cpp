#include "common/pixel_target.hpp"

#include "common/import_results.hpp"

namespace importers {

int32_t PixelTarget::from(const ImportImageRec &request, PixelTarget &target) {
  const ImportImageArea area = request.area;
  if (request.onscreen != 0 || request.pixels == nullptr) return kBadRequest;
  if (request.depth != 32 && request.depth != 24) return kBadRequest;
  if (area.width <= 0 || area.height <= 0 || area.width > INT32_MAX / 4) return kBadRequest;
  if (request.rowBytes < area.width * 4) return kBadRequest;
  target.bottom_ = static_cast<uint8_t *>(request.pixels);
  target.rowBytes_ = request.rowBytes;
  target.width_ = area.width;
  target.height_ = area.height;
  return kImportOk;
}

void PixelTarget::fill(uint32_t pixel) const {
  for (int32_t y = 0; y < height_; ++y) {
    auto *line = reinterpret_cast<uint32_t *>(rowFromTop(y));
    for (int32_t x = 0; x < width_; ++x) line[x] = pixel;
  }
}

// Byte by byte, with no dependence between pixels: GCC and clang turn the
// loop into shuffles of 16-byte vectors.
void bgr24ToBgra32(const uint8_t *__restrict source, uint8_t *__restrict destination, int32_t pixels) {
  for (int32_t x = 0; x < pixels; ++x) {
    destination[4 * x + 0] = source[3 * x + 0];
    destination[4 * x + 1] = source[3 * x + 1];
    destination[4 * x + 2] = source[3 * x + 2];
    destination[4 * x + 3] = 0xFF;
  }
}

void indexedToBgra32(const uint8_t *source, int32_t bitsPerPixel, const uint32_t *palette, uint8_t *destination,
                     int32_t pixels) {
  auto *out = reinterpret_cast<uint32_t *>(destination);
  const int32_t perByte = 8 / bitsPerPixel;
  const uint32_t mask = (1u << bitsPerPixel) - 1;
  for (int32_t x = 0; x < pixels; ++x) {
    // The leftmost pixel sits in the byte's most significant bits.
    const int32_t shift = 8 - bitsPerPixel * (x % perByte + 1);
    out[x] = palette[(source[x / perByte] >> shift) & mask];
  }
}

void FrameWriter::scaleRow(uint8_t *line) const {
  auto *out = reinterpret_cast<uint32_t *>(line);
  const int64_t width = target_.width();
  for (int64_t x = 0; x < width; ++x) out[x] = scratch_[static_cast<size_t>(x * sourceWidth_ / width)];
}

}  // namespace importers
