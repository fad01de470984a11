// Edge smoothing over a tag mask: the pixels on the border between tagged
// (drawn) and untagged pixels are softened. A pixel is on the border when
// the tags of its five-point cross (itself, left, right, above, below; past
// the picture's edges the pixel itself) sum to 1 ... 127, that is when some
// but not all of the cross is tagged with kEdgeTag.
#pragma once

#include <cstdint>

#include "engine/video/ppix_header.hpp"

namespace luma::video {

inline constexpr uint8_t kEdgeTag = 31;
inline constexpr uint8_t kEdgeMark = 255;

// A byte per pixel, lines in the same storage order as the picture's (line y
// of the picture is stored stride * (height - 1 - y) from the base).
struct MaskView {
  uint8_t *base = nullptr;
  int32_t stride = 0;
  int32_t height = 0;

  uint8_t *line(int32_t y) const { return base + static_cast<ptrdiff_t>(stride) * (height - 1 - y); }
};

// Runs `passes` passes over the top-left width x height pixels. In a pass
// every border pixel becomes, byte by byte, (4 * itself + the four
// neighbours) / 8 (a half of itself and an eighth of each neighbour, one
// truncation, so a flat area keeps its value) and its tag becomes
// kEdgeMark; every pass reads the picture and the tags as they were when it
// began, so the result does not depend on the order or the bands of the
// work. Between passes each mark becomes kEdgeTag and every other byte 0.
// False, with the picture unchanged, when scratch memory cannot be had.
bool smoothEdges(const PixView &pix, const MaskView &mask, int32_t width, int32_t height, int32_t passes);

}  // namespace luma::video
