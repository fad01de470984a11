// The regions an image-editor filter asks for: the host copies each asked
// rectangle of planes, pixel-interleaved, from the source picture into the
// module's input area and from the destination picture into its output
// area, and writes the output area back into the destination when the
// module asks for another region and at the end. A request that has not
// changed is not copied again. Requests come from the module, so each is
// clipped to the picture and its planes: the areas never reach past it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/video/ppix_header.hpp"
#include "lumacore/video_filters.h"

namespace luma::filters {

struct PlaneRegion {
  LRect rect{};  // empty: no region
  int16_t lo = 0;
  int16_t hi = -1;

  bool empty() const { return rect.right <= rect.left || rect.bottom <= rect.top || hi < lo; }
  int32_t planes() const { return hi - lo + 1; }
  int32_t rowBytes() const { return (rect.right - rect.left) * planes(); }
  bool operator==(const PlaneRegion &other) const {
    return rect.left == other.rect.left && rect.top == other.rect.top && rect.right == other.rect.right &&
           rect.bottom == other.rect.bottom && lo == other.lo && hi == other.hi;
  }
};

// The request clipped to a picture of width x height with `planes` planes;
// an empty rectangle or no plane in common gives an empty region.
PlaneRegion clippedRegion(const LRect &rect, int16_t lo, int16_t hi, int32_t width, int32_t height, int16_t planes);

class RegionExchange {
 public:
  // The module reads source and writes destination; both of one size.
  RegionExchange(const video::PixView &source, const video::PixView &destination, int16_t planes);

  // The record's requests, clipped: the record gets the clipped rectangles
  // and planes, the areas and their row bytes (null for an empty region).
  // The output area held before goes back to the destination first when
  // the output request changed. 0, or -108 without memory.
  int16_t advance(ImageEditorRecord &record);
  // The output area held goes back to the destination.
  void flush();

  // Copies made so far, for the tests of what is not copied again.
  int32_t inputCopies() const { return inputCopies_; }
  int32_t outputCopies() const { return outputCopies_; }

 private:
  video::PixView source_;
  video::PixView destination_;
  int16_t planes_;
  PlaneRegion in_;
  PlaneRegion out_;
  std::vector<uint8_t> inData_;
  std::vector<uint8_t> outData_;
  int32_t inputCopies_ = 0;
  int32_t outputCopies_ = 0;
};

}  // namespace luma::filters
