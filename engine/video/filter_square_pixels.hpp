// Square pixels around a filter module's render or setup call: a module
// that wants them gets copies of a non-square picture resampled to square
// pixels, and its result is resampled back.
#pragma once

#include <cstdint>

#include "engine/video/filter_kinds.hpp"
#include "engine/video/pix_owner.hpp"
#include "lumacore/memory.h"

namespace luma::filters {

class SquarePixels {
 public:
  // For kFilterRender and kFilterSetup, when the pixel aspect correction
  // (slot 396) is not negative and the record has a source and a
  // destination, the source's ratio is not square and the module wants
  // square pixels: its 'aFLT' options, when they have either
  // kAnimFilterOptionsNoAspectQuery bit, say it takes the picture as it is;
  // otherwise it is asked (kFilterPixelAspect): a non-zero answer decides by
  // its bit for the selector, 0 leaves it to the correction setting being
  // positive. When the width at square pixels differs, the record gets two
  // square buffers of that width, the source resampled into the first.
  // Without memory for them the module works on the given pictures.
  SquarePixels(int16_t module, FilterKind kind, int16_t selector, Handle record);
  ~SquarePixels() { finish(); }
  SquarePixels(const SquarePixels &) = delete;
  SquarePixels &operator=(const SquarePixels &) = delete;

  bool active() const { return destination_ != nullptr; }
  // The module's result resampled into the real destination and the record's
  // pictures put back.
  void finish();

 private:
  Handle record_;
  PPix source_ = nullptr;
  PPix destination_ = nullptr;
  video::PixOwner squareSource_;
  video::PixOwner squareDestination_;
};

}  // namespace luma::filters
