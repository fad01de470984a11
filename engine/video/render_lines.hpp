// The per-line work of the frame renderer: field rebuilding, flicker
// removal, line-pair exchange, interlacing two frames, and widening and
// doubling a half-size picture. Lines count from the top of the picture
// (line 0 is the top); every pass splits its lines over the worker threads
// and reads only lines no band writes, so the results are the same for any
// number of workers.
#pragma once

#include <cstdint>

#include "engine/video/ppix_header.hpp"

namespace luma::render {

// The per-byte floor average of two pixel words:
// (a AND b AND 0x01010101) + (a SHR 1 AND 0x7F7F7F7F) + (b SHR 1 AND 0x7F7F7F7F).
inline uint32_t averageWords(uint32_t a, uint32_t b) {
  return (a & b & 0x01010101u) + ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu);
}
void averageLines(const uint32_t *a, const uint32_t *b, uint32_t *out, int32_t count);

// The columns [left, right) and lines [top, bottom) a pass works on.
struct Area {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The picture's area clipped to the rectangle (the whole picture for null).
Area areaOf(const video::PixView &view, const LRect *rect);

// Keeps the lines of `field` (1: lines 0, 2, 4 ... of the area; 2: lines
// 1, 3, 5 ...) and rebuilds the others from the kept lines around them.
void rebuildField(const video::PixView &view, const Area &area, int32_t field);
// Each line of out becomes avg(avg(above, below), line) of src, per byte;
// a line at the edge uses its one neighbour for both.
void removeFlicker(const video::PixView &src, const video::PixView &out);
// Exchanges stored lines 0 and 1, 2 and 3 ...; an odd last line stays.
void swapLinePairs(const video::PixView &view);
// Copies every other stored line of second into view, from stored line
// `first` (counted from the bottom line, as the lines are stored).
void interlaceStoredLines(const video::PixView &view, const video::PixView &second, int32_t first);
// Repeats each pixel of the first `width` pixels of every line twice across.
void widenLines(const video::PixView &view, int32_t width);
// Repeats each of the first `lines` stored lines into two, filling 2 x lines.
void doubleLines(const video::PixView &view, int32_t lines);

}  // namespace luma::render
