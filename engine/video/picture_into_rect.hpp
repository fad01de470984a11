// What the get-video calls of transitions and filters share: a picture is
// drawn at the destination's size into a scratch buffer (the context's
// when it has that size, else a temporary one) and copied, scaled, into the
// asked rectangle; opaque black there when it cannot be drawn.
#pragma once

#include <cstdint>

#include "engine/video/pix_owner.hpp"
#include "engine/video/ppix_header.hpp"
#include "lumacore/pixel_copy.h"
#include "lumacore/ppix.h"

namespace luma::video {

// draw(buffer) -> bool draws the picture into a buffer of the destination's
// size. 1 when it was drawn, 0 when black was left instead.
template <class Draw>
uint8_t drawPictureInto(PPix destination, const LRect *rect, PPix scratch, Draw &&draw) {
  constexpr uint32_t kBlack = 0;
  LRect bounds{};
  ppixGetBounds(destination, &bounds);
  PixOwner temporary;
  if (scratch != nullptr) {
    LRect scratchBounds{};
    ppixGetBounds(scratch, &scratchBounds);
    if (width(scratchBounds) != width(bounds) || height(scratchBounds) != height(bounds)) scratch = nullptr;
  }
  if (scratch == nullptr) {
    temporary.reset(ppixNew(&bounds));
    scratch = temporary.get();
  }
  if (scratch == nullptr) {
    ppixFillRect(destination, rect, kBlack);
    return 0;
  }
  const bool drawn = draw(scratch);
  if (!drawn) ppixFillRect(scratch, nullptr, kBlack);
  ppixCopy(scratch, destination, nullptr, rect, 0, nullptr);
  return drawn ? 1 : 0;
}

}  // namespace luma::video
