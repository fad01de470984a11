#include "engine/video/pixel_copy.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/video/blend.hpp"
#include "engine/video/pixel_convert_rows.hpp"
#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/pixel_copy_mask.hpp"
#include "engine/video/pixel_scale.hpp"
#include "lumacore/files.h"
#include "lumacore/globals.h"
#include "lumacore/pixel_copy.h"

namespace luma::video {
namespace {

constexpr uint32_t kUnitStep = 0x10000;  // a 16.16 step of one pixel

bool isEmpty(const LRect &r) { return r.right <= r.left || r.bottom <= r.top; }
// Coordinates far beyond any picture are refused, so that no difference of
// two of them overflows.
constexpr int32_t kCoordinateLimit = 1 << 28;
bool isSane(const LRect &r) {
  return std::max({std::abs(r.left), std::abs(r.top), std::abs(r.right), std::abs(r.bottom)}) < kCoordinateLimit;
}
bool sameRect(const LRect &a, const LRect &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A half-open range of destination indices along one axis.
struct IndexRange {
  int32_t low = 0;
  int32_t high = 0;
  int32_t size() const { return high - low; }
};

// The destination indices j of a rectangle of `length` whose pixel lies in
// the buffer (start + j in [0, limit)) and whose source footprint is usable
// (`usable(j)`, monotone: true on one interval).
template <typename Usable>
IndexRange usableSpan(int32_t length, int32_t start, int32_t limit, Usable usable) {
  IndexRange s{std::max(0, -start), std::min(length, limit - start)};
  while (s.low < s.high && !usable(s.low)) ++s.low;
  while (s.high > s.low && !usable(s.high - 1)) --s.high;
  return s;
}

bool contains(IndexRange r, int32_t i) { return i >= r.low && i < r.high; }

// The source indices along one axis that may be read: inside the buffer and
// the mask.
IndexRange sourceSpan(int32_t length, int32_t start, int32_t limit, int32_t maskExtent) {
  return {std::max(0, -start), std::min({length, limit - start, maskExtent})};
}

// Everything the rows of one copy read.
struct CopyRows {
  PixView src;
  PixView dst;
  int32_t srcX = 0, srcY = 0;  // picture position of the source rectangle's top-left
  int32_t dstX = 0, dstY = 0;  // and of the destination rectangle's
  IndexRange columns, rows;    // destination indices written
  uint32_t xStep = kUnitStep, yStep = kUnitStep;  // nearest-pixel mapping (also of the mask)
  uint32_t level = 255;
  MaskPlane mask;

  bool plain() const { return level == 255 && mask.kind == MaskPlane::Kind::None; }
  std::span<uint32_t> dstRow(int32_t j) const {
    return {dst.line32(dstY + j) + dstX + columns.low, static_cast<size_t>(columns.size())};
  }
  // Scratch of one band: a produced row and its widened mask.
  size_t rowScratch() const { return plain() ? 0 : 2 * static_cast<size_t>(columns.size()); }
};

// Lays a produced row of source pixels onto destination row j.
void applyRow(const CopyRows &c, int32_t j, std::span<const uint32_t> row, std::span<uint32_t> rowScratch) {
  std::span<uint32_t> out = c.dstRow(j);
  if (c.mask.kind != MaskPlane::Kind::None) {
    std::span<uint8_t> wide{reinterpret_cast<uint8_t *>(rowScratch.data()), out.size() * 4};
    widenMaskRow(c.mask, scale::fastIndex(c.yStep, j), c.xStep, c.columns.low, wide);
    maskedBlendRow(row, out, wide, c.level);
  } else if (c.level == 255) {
    rows::copy32(row, out);
  } else {
    blendRow(row, out, c.level);
  }
}

bool copySameSize(const CopyRows &c) {
  const auto cols = static_cast<size_t>(c.columns.size());
  // Whole lines of buffers without padding lie back to back: a band of them
  // moves as one block.
  const bool wholeLines = c.plain() && c.src.rowBytes == c.columns.size() * 4 && c.dst.rowBytes == c.src.rowBytes;
  return runInBands(c.rows.size(), c.columns.size(), cols, [&](int32_t first, int32_t end, std::span<uint32_t> scratch) {
    if (wholeLines) {
      // Lines are stored bottom-up: the band's last line has the lowest address.
      const int32_t last = c.rows.low + end - 1;
      std::memmove(c.dstRow(last).data(), c.src.line32(c.srcY + last) + c.srcX + c.columns.low,
                   cols * 4 * static_cast<size_t>(end - first));
      return;
    }
    forLinesInMemoryOrder(c.rows.low + first, c.rows.low + end, [&](int32_t j) {
      const uint32_t *src = c.src.line32(c.srcY + j) + c.srcX + c.columns.low;
      applyRow(c, j, {src, cols}, scratch);
    });
  });
}

bool copyFast(const CopyRows &c) {
  const auto cols = static_cast<size_t>(c.columns.size());
  return runInBands(c.rows.size(), c.columns.size(), c.rowScratch(),
                    [&](int32_t first, int32_t end, std::span<uint32_t> scratch) {
                      forLinesInMemoryOrder(c.rows.low + first, c.rows.low + end, [&](int32_t j) {
                        const uint32_t *src = c.src.line32(c.srcY + scale::fastIndex(c.yStep, j)) + c.srcX;
                        if (c.plain()) {
                          scale::fastRow(src, c.dstRow(j), c.xStep, c.columns.low);
                        } else {
                          std::span<uint32_t> row = scratch.first(cols);
                          scale::fastRow(src, row, c.xStep, c.columns.low);
                          applyRow(c, j, row, scratch.subspan(cols));
                        }
                      });
                    });
}

struct Interpolated {
  scale::Interpolation plan;
  int32_t srcHeight = 0, dstHeight = 0;
  int32_t rowLimit = 0;  // end of the usable source lines
};

bool copyInterpolated(const CopyRows &c, const Interpolated &in) {
  const auto cols = static_cast<size_t>(c.columns.size());
  const size_t scratchWords = cols + c.rowScratch() + scale::interpolationScratch(in.plan);
  return runInBands(c.rows.size(), c.columns.size(), scratchWords,
                    [&](int32_t first, int32_t end, std::span<uint32_t> scratch) {
                      std::span<uint32_t> row = scratch.first(cols);
                      std::span<uint32_t> rowScratch = scratch.subspan(cols, c.rowScratch());
                      std::span<uint32_t> work = scratch.subspan(cols + c.rowScratch());
                      for (int32_t j = c.rows.low + first; j < c.rows.low + end; ++j) {
                        const scale::Tap tap =
                            scale::tapAt(in.plan.rowMode, in.srcHeight, in.dstHeight, j, in.rowLimit);
                        scale::interpolateRow(in.plan, tap, c.plain() ? c.dstRow(j) : row, work);
                        if (!c.plain()) applyRow(c, j, row, rowScratch);
                      }
                    });
}

// A destination pixel of the interpolating scaler is written only when all
// the source pixels it averages, or the first of the two it blends, can be
// read (the second is clamped to the last readable one).
bool tapUsable(scale::AxisMode mode, const scale::Tap &t, IndexRange source) {
  if (mode == scale::AxisMode::Box) return t.first >= source.low && t.second <= source.high && t.second > t.first;
  return contains(source, t.first);
}

OSErr copyScaled(CopyRows &c, const LRect &srcRect, const LRect &dstRect, bool interpolate) {
  const int32_t sw = width(srcRect), sh = height(srcRect);
  const int32_t dw = width(dstRect), dh = height(dstRect);
  const IndexRange srcCols = sourceSpan(sw, c.srcX, c.src.width, c.mask.width);
  const IndexRange srcRows = sourceSpan(sh, c.srcY, c.src.height, c.mask.height);
  c.xStep = scale::fastStep(sw, dw);
  c.yStep = scale::fastStep(sh, dh);
  if (!interpolate) {
    c.columns = usableSpan(dw, c.dstX, c.dst.width,
                           [&](int32_t j) { return contains(srcCols, scale::fastIndex(c.xStep, j)); });
    c.rows = usableSpan(dh, c.dstY, c.dst.height,
                        [&](int32_t j) { return contains(srcRows, scale::fastIndex(c.yStep, j)); });
    if (c.columns.size() <= 0 || c.rows.size() <= 0) return noErr;
    return copyFast(c) ? noErr : memFullErr;
  }

  Interpolated in;
  in.plan.src = c.src;
  in.plan.srcLeft = c.srcX;
  in.plan.srcTop = c.srcY;
  in.plan.rowMode = scale::axisMode(sh, dh);
  in.plan.columnMode = scale::axisMode(sw, dw);
  in.srcHeight = sh;
  in.dstHeight = dh;
  in.rowLimit = srcRows.high;
  const auto columnTap = [&](int32_t j) { return scale::tapAt(in.plan.columnMode, sw, dw, j, srcCols.high); };
  c.columns = usableSpan(dw, c.dstX, c.dst.width,
                         [&](int32_t j) { return tapUsable(in.plan.columnMode, columnTap(j), srcCols); });
  c.rows = usableSpan(dh, c.dstY, c.dst.height, [&](int32_t j) {
    return tapUsable(in.plan.rowMode, scale::tapAt(in.plan.rowMode, sh, dh, j, srcRows.high), srcRows);
  });
  if (c.columns.size() <= 0 || c.rows.size() <= 0) return noErr;

  // The column taps and their fractions are the same for every row; kept
  // per thread like the other scratch.
  thread_local std::vector<scale::Tap> taps;
  thread_local std::vector<uint16_t> fractions;
  try {
    taps.resize(static_cast<size_t>(c.columns.size()));
    fractions.resize(4 * taps.size());
  } catch (const std::bad_alloc &) {
    return memFullErr;
  }
  for (int32_t j = c.columns.low; j < c.columns.high; ++j) taps[static_cast<size_t>(j - c.columns.low)] = columnTap(j);
  scale::spreadFractions(taps, fractions);
  in.plan.columns = {taps.data(), static_cast<size_t>(c.columns.size())};
  in.plan.byteFractions = fractions;
  in.plan.columnLow = taps.front().first;
  in.plan.columnHigh = (in.plan.columnMode == scale::AxisMode::Box ? taps.back().second : taps.back().second + 1);
  in.plan.columnHigh = std::max(in.plan.columnHigh, taps.back().first + 1);
  return copyInterpolated(c, in) ? noErr : memFullErr;
}

// Memory of a view's lines.
bool overlaps(const PixView &a, const PixView &b) {
  const auto extent = [](const PixView &v) {
    return static_cast<ptrdiff_t>(v.rowBytes) * (v.height - 1) + static_cast<ptrdiff_t>(v.width) * 4;
  };
  return a.base < b.base + extent(b) && b.base < a.base + extent(a);
}

// A copy of the part of the source rectangle inside the source buffer, in
// the calling thread's scratch, for a copy whose source and destination
// share memory. The copy's source position moves onto it.
bool stageSource(CopyRows &c, const LRect &srcRect) {
  const IndexRange cols = sourceSpan(width(srcRect), c.srcX, c.src.width, width(srcRect));
  const IndexRange rows = sourceSpan(height(srcRect), c.srcY, c.src.height, height(srcRect));
  if (cols.size() <= 0 || rows.size() <= 0) return true;
  const size_t words = static_cast<size_t>(cols.size()) * static_cast<size_t>(rows.size());
  std::span<uint32_t> scratch = threadScratch(ScratchUse::Staging, words);
  if (scratch.size() < words) return false;
  const PixView staged{reinterpret_cast<uint8_t *>(scratch.data()), cols.size() * 4, cols.size(), rows.size(), 32};
  for (int32_t y = 0; y < rows.size(); ++y) {
    std::memcpy(staged.line32(y), c.src.line32(c.srcY + rows.low + y) + c.srcX + cols.low,
                static_cast<size_t>(cols.size()) * 4);
  }
  // The staged picture starts at the rectangle's (cols.low, rows.low).
  c.src = staged;
  c.srcX = -cols.low;
  c.srcY = -rows.low;
  return true;
}

}  // namespace

OSErr MyCopyPix(const PPixHeader &src, const PPixHeader &dst, const LRect &srcRect, const LRect &dstRect,
                int32_t flags, const void *mask) {
  if (isEmpty(srcRect) || isEmpty(dstRect)) return noErr;
  CopyRows c;
  if ((flags & kCopyBlend) != 0) {
    c.level = static_cast<uint32_t>(flags & kCopyBlendLevel);
    if (c.level == 0) return noErr;
  }
  if (src.depth != 32 || dst.depth != 32 || src.pixels == nullptr || dst.pixels == nullptr) return paramErr;
  if (!isSane(srcRect) || !isSane(dstRect) || !isSane(src.bounds) || !isSane(dst.bounds)) return paramErr;
  if (const OSErr err = resolveMask(flags, mask, srcRect, c.mask); err != noErr) return err;

  c.src = {src.pixels, src.rowBytes, width(src.bounds), height(src.bounds), 32};
  c.dst = {dst.pixels, dst.rowBytes, width(dst.bounds), height(dst.bounds), 32};
  c.srcX = srcRect.left - src.bounds.left;
  c.srcY = srcRect.top - src.bounds.top;
  c.dstX = dstRect.left - dst.bounds.left;
  c.dstY = dstRect.top - dst.bounds.top;

  const bool sameSize = width(srcRect) == width(dstRect) && height(srcRect) == height(dstRect);
  if (sameSize && c.plain() && sameRect(srcRect, src.bounds) && sameRect(dstRect, dst.bounds) &&
      c.src.rowBytes == c.src.width * 4 && c.dst.rowBytes == c.src.rowBytes) {
    // Two whole buffers of one layout: one block.
    std::memmove(c.dst.base, c.src.base, static_cast<size_t>(c.src.rowBytes) * static_cast<size_t>(c.src.height));
    return noErr;
  }
  if (overlaps(c.src, c.dst) && !stageSource(c, srcRect)) return memFullErr;

  if (!sameSize) {
    const bool interpolate = width(dstRect) > width(srcRect) || height(dstRect) > height(srcRect) ||
                             (flags & kCopyInterpolate) != 0;
    return copyScaled(c, srcRect, dstRect, interpolate);
  }
  const IndexRange srcCols = sourceSpan(width(srcRect), c.srcX, c.src.width, c.mask.width);
  const IndexRange srcRows = sourceSpan(height(srcRect), c.srcY, c.src.height, c.mask.height);
  c.columns = usableSpan(width(dstRect), c.dstX, c.dst.width, [&](int32_t j) { return contains(srcCols, j); });
  c.rows = usableSpan(height(dstRect), c.dstY, c.dst.height, [&](int32_t j) { return contains(srcRows, j); });
  if (c.columns.size() <= 0 || c.rows.size() <= 0) return noErr;
  return copySameSize(c) ? noErr : memFullErr;
}

}  // namespace luma::video

using luma::video::header;
using luma::video::MyCopyPix;

namespace {

LRect boundsOr(PPix pix, const LRect *rect) { return rect != nullptr ? *rect : header(pix).bounds; }

void rowCopy32(const void *src, void *dst, int32_t pixels) {
  const auto n = static_cast<size_t>(std::max(pixels, 0));
  luma::video::rows::copy32({static_cast<const uint32_t *>(src), n}, {static_cast<uint32_t *>(dst), n});
}
void row32To24(const void *src, void *dst, int32_t pixels) {
  const auto n = static_cast<size_t>(std::max(pixels, 0));
  luma::video::rows::pack32To24({static_cast<const uint32_t *>(src), n}, {static_cast<uint8_t *>(dst), 3 * n});
}

}  // namespace

extern "C" {

OSErr bn_StretchBits(PPix src, PPix dst, const LRect *srcRect, const LRect *dstRect, int32_t flags,
                     const void *mask) {
  if (src == nullptr || dst == nullptr || *src == nullptr || *dst == nullptr) return paramErr;
  return MyCopyPix(header(src), header(dst), boundsOr(src, srcRect), boundsOr(dst, dstRect), flags, mask);
}

OSErr ppixCopy(PPix src, PPix dst, const LRect *srcRect, const LRect *dstRect, int32_t flags, const void *mask) {
  return bn_StretchBits(src, dst, srcRect, dstRect, flags, mask);
}

OSErr CopyMask(PPix src, PPix dst, const LRect *srcRect, const LRect *dstRect, int32_t flags, const void *mask) {
  return bn_StretchBits(src, dst, srcRect, dstRect, flags, mask);
}

void AlphaToRGB(PPix pix) {
  if (pix == nullptr || *pix == nullptr) return;
  const luma::video::PixView view = luma::video::pixView(pix);
  if (view.depth != 32 || view.base == nullptr) return;
  A_AlphaToRGB(view.base, view.width, view.height, view.rowBytes);
}

void ScBNInitialize(void) {
  static const PixelRowTable table = [] {
    PixelRowTable t{};
    t.rows[kPixelRowCopy32] = rowCopy32;
    t.rows[kPixelRow32To24] = row32To24;
    return t;
  }();
  SetAGlobal(kSlotPixelCopyTables, reinterpret_cast<intptr_t>(&table));
}

}  // extern "C"
