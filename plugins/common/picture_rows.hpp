// A picture buffer (PPix) as our plug-ins walk it: 32-bit pixels, bytes
// blue, green, red, alpha; lines stored bottom-up, reached here by their
// line from the top.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/ppix.h"

namespace plugins {

class PictureRows {
 public:
  explicit PictureRows(PPix pix) {
    if (pix == nullptr) return;
    LRect bounds{};
    ppixGetBounds(pix, &bounds);
    width_ = bounds.right - bounds.left;
    height_ = bounds.bottom - bounds.top;
    rowBytes_ = ppixGetRowbytes(pix);
    bottom_ = static_cast<uint8_t *>(ppixGetPixels(pix));
    if (bottom_ == nullptr || width_ <= 0 || height_ <= 0) width_ = height_ = 0;
  }

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  uint32_t *row(int32_t y) const {
    return reinterpret_cast<uint32_t *>(bottom_ + static_cast<ptrdiff_t>(rowBytes_) * (height_ - 1 - y));
  }
  bool sameSizeAs(const PictureRows &other) const { return width_ == other.width_ && height_ == other.height_; }

 private:
  uint8_t *bottom_ = nullptr;
  int32_t rowBytes_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace plugins
