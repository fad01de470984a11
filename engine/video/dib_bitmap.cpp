// Bmp2PPix: a module's bitmap resource as a new 32-bit buffer.
#include <vector>

#include "engine/runtime/resource_files.hpp"
#include "engine/video/dib_decode.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/pixel_copy.h"
#include "lumacore/resources.h"

namespace {

using namespace luma::video;

constexpr FourCC kBitmapType = LUMA_FOURCC('B', 'M', 'P', ' ');

PPix pixOfBitmap(std::span<const uint8_t> block) {
  const std::optional<dib::Layout> layout = dib::layoutOf(block);
  if (!layout) return nullptr;
  const LRect bounds{0, 0, layout->width, layout->height};
  PPix pix = ppixNew(&bounds);
  if (pix == nullptr) return nullptr;
  const PixView view = pixView(pix);
  // Scratch that decodePixels uses only for RLE8 bitmaps.
  std::vector<uint8_t> indices;
  // A new buffer's lines are contiguous, bottom line first.
  dib::decodePixels(block, *layout,
                    {reinterpret_cast<uint32_t *>(view.base), static_cast<size_t>(view.width) * view.height}, indices);
  return pix;
}

}  // namespace

extern "C" PPix Bmp2PPix(int16_t number, int32_t module, const LRect *rect) {
  namespace res = luma::resources;
  // A module of 0 looks in the current resource file.
  const auto stored = res::findStored(module != 0 ? module : CurResFile(), kBitmapType, number);
  if (!stored) return nullptr;
  const auto resource = res::splitStored(*stored);
  if (!resource) return nullptr;
  PPix pix = pixOfBitmap(resource->data);
  // With no rect, the bitmap comes back at its own size.
  if (pix == nullptr || rect == nullptr) return pix;

  const LRect &bounds = header(pix).bounds;
  // When the rect's width and height match, the decoded buffer is returned as it is, whatever the
  // rect's origin.
  if (width(*rect) == width(bounds) && height(*rect) == height(bounds)) return pix;
  PPix scaled = ppixNew(rect);
  // The decoded buffer is copied into one of the rect's size. If the copy fails, that buffer is
  // freed and nullptr is returned.
  if (scaled != nullptr && ppixCopy(pix, scaled, nullptr, nullptr, 0, nullptr) != noErr) {
    ppixDispose(scaled);
    scaled = nullptr;
  }
  // The decoded buffer is freed on every path that reaches this line.
  ppixDispose(pix);
  return scaled;
}
