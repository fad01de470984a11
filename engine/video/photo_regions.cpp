/*
 * Moves rectangles of planes between 32-bit pixel pictures and packed byte areas. forRegion walks
 * the region's lines and pixels, pairing each 4-byte pixel with the next planes()-byte group of
 * the area, and copyIn and copyOut move each plane through kPlaneByte. advance clips both
 * requests, rereads an area only when its request changed, and hands the areas to the record.
 * flush writes the output area back, and the exchange must be flushed after the module's last
 * call.
 */
#include "engine/video/photo_regions.hpp"

#include <algorithm>
#include <new>

namespace luma::filters {
namespace {

// Byte of a 32-bit pixel (blue, green, red, alpha) that holds each plane.
constexpr int32_t kPlaneByte[4] = {2, 1, 0, 3};

// Calls visit(pixel bytes, area bytes) for every pixel of the region's
// lines, the area packed line after line.
template <class Visit>
void forRegion(const video::PixView &pix, const PlaneRegion &region, uint8_t *area, Visit visit) {
  // For example, a rectangle 10 pixels wide with planes 0 to 2 packs 3 bytes per pixel, 30 bytes
  // per line.
  const int32_t width = region.rect.right - region.rect.left;
  const int32_t planes = region.planes();
  for (int32_t y = region.rect.top; y < region.rect.bottom; ++y) {
    uint8_t *pixel = pix.line(y) + static_cast<size_t>(region.rect.left) * 4;
    uint8_t *bytes = area + static_cast<size_t>(y - region.rect.top) * region.rowBytes();
    for (int32_t x = 0; x < width; ++x, pixel += 4, bytes += planes) visit(pixel, bytes);
  }
}

void copyIn(const video::PixView &pix, const PlaneRegion &region, uint8_t *area) {
  forRegion(pix, region, area, [&](const uint8_t *pixel, uint8_t *bytes) {
    // With planes 0 to 2 the area gets red, green, blue for each pixel, taken from bytes 2, 1, 0.
    for (int16_t p = region.lo; p <= region.hi; ++p) bytes[p - region.lo] = pixel[kPlaneByte[p]];
  });
}

void copyOut(const video::PixView &pix, const PlaneRegion &region, const uint8_t *area) {
  // The walker takes a writable area pointer, but only the pixels are written here.
  forRegion(pix, region, const_cast<uint8_t *>(area), [&](uint8_t *pixel, const uint8_t *bytes) {
    for (int16_t p = region.lo; p <= region.hi; ++p) pixel[kPlaneByte[p]] = bytes[p - region.lo];
  });
}

size_t areaBytes(const PlaneRegion &region) {
  // An empty region needs no bytes, so its area shrinks to nothing.
  return region.empty() ? 0 : static_cast<size_t>(region.rowBytes()) * static_cast<size_t>(region.rect.bottom - region.rect.top);
}

// An allocation failure becomes false, so advance can report memFullErr instead of throwing.
bool resized(std::vector<uint8_t> &area, size_t bytes) {
  try {
    area.resize(bytes);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

}  // namespace

PlaneRegion clippedRegion(const LRect &rect, int16_t lo, int16_t hi, int32_t width, int32_t height, int16_t planes) {
  PlaneRegion region;
  // The rectangle is clipped to the picture: left -5 becomes 0, and right 700 in a 640-wide
  // picture becomes 640.
  region.rect = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width), std::min(rect.bottom, height)};
  region.lo = std::max<int16_t>(lo, 0);
  // The high plane is capped at the last plane: with 3 planes, a high plane of 3 becomes 2.
  region.hi = std::min<int16_t>(hi, static_cast<int16_t>(planes - 1));
  // Every empty request becomes the default region, so repeated empty requests compare equal and
  // cause no work.
  if (region.empty()) return PlaneRegion{};
  return region;
}

RegionExchange::RegionExchange(const video::PixView &source, const video::PixView &destination, int16_t planes)
    : source_(source), destination_(destination), planes_(planes) {}

int16_t RegionExchange::advance(ImageEditorRecord &record) {
  const int32_t width = destination_.width, height = destination_.height;
  const PlaneRegion in = clippedRegion(record.inRect, record.inLoPlane, record.inHiPlane, width, height, planes_);
  const PlaneRegion out = clippedRegion(record.outRect, record.outLoPlane, record.outHiPlane, width, height, planes_);
  int16_t result = 0;
  // The old output area goes back to the destination before its buffer is resized or reused.
  if (out != out_) {
    flush();
    if (resized(outData_, areaBytes(out))) {
      out_ = out;
      if (!out_.empty()) {
        copyIn(destination_, out_, outData_.data());
        ++outputCopies_;
      }
    } else {
      // After a failed allocation the output is emptied, so no later flush copies from an area of
      // the wrong size.
      out_ = PlaneRegion{};
      result = memFullErr;
    }
  }
  // The input is only read, so a changed request needs no write-back.
  if (in != in_) {
    if (resized(inData_, areaBytes(in))) {
      in_ = in;
      if (!in_.empty()) {
        copyIn(source_, in_, inData_.data());
        ++inputCopies_;
      }
    } else {
      in_ = PlaneRegion{};
      result = memFullErr;
    }
  }
  // The module sees the clipped rectangles and planes it actually received, not what it asked for.
  record.inRect = in_.rect;
  record.inLoPlane = in_.lo;
  record.inHiPlane = in_.hi;
  record.inData = in_.empty() ? nullptr : inData_.data();
  record.inRowBytes = in_.empty() ? 0 : in_.rowBytes();
  record.outRect = out_.rect;
  record.outLoPlane = out_.lo;
  record.outHiPlane = out_.hi;
  record.outData = out_.empty() ? nullptr : outData_.data();
  record.outRowBytes = out_.empty() ? 0 : out_.rowBytes();
  return result;
}

void RegionExchange::flush() {
  // Only the planes lo to hi of each pixel are written; the other bytes keep their values.
  if (!out_.empty()) copyOut(destination_, out_, outData_.data());
}

}  // namespace luma::filters
