// The edge between the two sources of a transition. Before the plug-in
// draws, source 1's alpha is set to the tag 31 and source 2's to 0 (their
// own alpha saved); whatever the plug-in takes from each source carries its
// tag into the destination. Afterwards the tags are read back, the alpha
// restored, and the border and anti-aliasing drawn where the tags change.
//
// Tags and saved alpha are width x height bytes, rows from the top. A
// pixel lies on the edge when the sum of the tags of its five-point cross
// (itself, left, right, above, below; a neighbour outside the picture
// counts as a copy of the nearer pixel) is between 1 and 127. Every pass
// reads only what the pass before it left, so the work is split into bands
// of rows over the worker threads with the same result for any number.
#pragma once

#include <cstdint>

#include "engine/video/ppix_header.hpp"

namespace luma::transitions {

inline constexpr uint8_t kSource1Tag = 31;

// saved gets each pixel's alpha; the alpha becomes the tag.
void tagSource(const video::PixView &pix, uint8_t *saved, uint8_t tag);
// Each pixel's alpha from saved.
void restoreAlpha(const video::PixView &pix, const uint8_t *saved);
// The destination's alpha is read into tags and replaced by source 1's
// saved alpha where the tag is not 0, else by source 2's.
void takeTags(const video::PixView &destination, uint8_t *tags, const uint8_t *alpha1, const uint8_t *alpha2);

// `width` passes of the border: a pass paints each edge pixel in the colour
// (a 32-bit pixel word, opaque) and tags it 31, every other pixel 0, and the
// new tags decide the next pass. tags and spare are both width x height;
// the tags of the last pass are left in the one returned. Pictures smaller
// than 3 x 3 get no border.
uint8_t *drawBorder(const video::PixView &destination, uint8_t *tags, uint8_t *spare, int32_t width,
                    uint32_t colour);

// `passes` passes of anti-aliasing: every edge pixel becomes, byte by byte,
// half of itself and an eighth of each of its four neighbours, rounded
// ((4 self + left + right + above + below + 4) / 8), so an even area keeps
// its value; edge pixels are tagged 31 for the next pass and every other
// pixel 0. `blended` holds width x height pixel words.
void smoothEdge(const video::PixView &destination, uint8_t *tags, uint8_t *spare, uint32_t *blended,
                int32_t passes);

}  // namespace luma::transitions
