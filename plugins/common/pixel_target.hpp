// The destination of an image request (imImportImage): 32-bit pixels,
// bytes blue, green, red, alpha, lines stored bottom-up. The request's
// pixels point at the rectangle's bottom line; the top line is rowBytes x
// (height - 1) above it.
//
// FrameWriter draws a picture of any size into it, row by row in the order
// the source gives them, scaling by nearest neighbour when the sizes
// differ: destination pixel (x, y), counted from the top left, shows source
// pixel (x * sourceWidth / width, y * sourceHeight / height), truncated.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "lumacore/importers.h"

namespace importers {

class PixelTarget {
 public:
  // Checks the request: an offscreen destination of depth 24 or 32 (both
  // are 32-bit buffers), pixels given, a positive size, rowBytes holding a
  // line. Fills target; kBadRequest otherwise.
  static int32_t from(const ImportImageRec &request, PixelTarget &target);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  uint8_t *rowFromTop(int32_t y) const { return bottom_ + static_cast<ptrdiff_t>(rowBytes_) * (height_ - 1 - y); }
  // Every pixel of the rectangle to one value (0xAARRGGBB).
  void fill(uint32_t pixel) const;

 private:
  uint8_t *bottom_ = nullptr;
  int32_t rowBytes_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// Row kernels: one source row to 32-bit pixels. The 24-bit one is the hot
// loop of uncompressed video: on processors with SSSE3 (every x86-64 one
// we meet) it shuffles four pixels a step, elsewhere it takes the plain
// form, which works on 32-bit words and is the reference the tests hold
// the fast one to.
void bgr24ToBgra32(const uint8_t *source, uint8_t *destination, int32_t pixels);
void bgr24ToBgra32Plain(const uint8_t *source, uint8_t *destination, int32_t pixels);
// 1, 4 or 8 bits per pixel through a palette of 256 entries (0xAARRGGBB).
void indexedToBgra32(const uint8_t *source, int32_t bitsPerPixel, const uint32_t *palette, uint8_t *destination,
                     int32_t pixels);

class FrameWriter {
 public:
  // scratch holds at least sourceWidth pixels; it is used only when the
  // widths differ.
  FrameWriter(const PixelTarget &target, int32_t sourceWidth, int32_t sourceHeight, std::span<uint32_t> scratch)
      : target_(target), sourceWidth_(sourceWidth), sourceHeight_(sourceHeight), scratch_(scratch) {}

  bool scratchFits() const { return sameWidth() || scratch_.size() >= static_cast<size_t>(sourceWidth_); }

  // Source row y (from the top): convert(destination) writes its
  // sourceWidth pixels as 32-bit ones. A row that no destination row shows
  // is not converted.
  template <typename Convert>
  void row(int32_t y, Convert &&convert) const {
    const int64_t height = target_.height();
    const int32_t first = static_cast<int32_t>((y * height + sourceHeight_ - 1) / sourceHeight_);
    const int32_t end = static_cast<int32_t>(((y + 1) * height + sourceHeight_ - 1) / sourceHeight_);
    if (first >= end) return;
    uint8_t *line = target_.rowFromTop(first);
    if (sameWidth()) {
      convert(line);
    } else {
      convert(reinterpret_cast<uint8_t *>(scratch_.data()));
      scaleRow(line);
    }
    for (int32_t copy = first + 1; copy < end; ++copy)
      std::memcpy(target_.rowFromTop(copy), line, static_cast<size_t>(target_.width()) * 4);
  }

 private:
  bool sameWidth() const { return sourceWidth_ == target_.width(); }
  void scaleRow(uint8_t *line) const;

  const PixelTarget &target_;
  int32_t sourceWidth_;
  int32_t sourceHeight_;
  std::span<uint32_t> scratch_;
};

}  // namespace importers
