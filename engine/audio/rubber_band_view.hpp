// Reading a band's bytes safely, shared by the band readers, the editing
// calls and the automation writer. A band comes from the project file and
// may be damaged: only the points that both the count and the block's size
// hold are ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "lumacore/rubber_bands.h"

namespace luma::audio {

struct BandView {
  RubberBandHeader *header = nullptr;  // null: no band (null, purged or under 8 bytes)
  std::span<RubberPoint> points;       // min(count, whole points in the block); count < 0 reads as 0

  explicit operator bool() const { return header != nullptr; }
  int32_t range() const { return header ? header->range : 0; }
};

// Over a band's bytes, wherever they are held.
BandView bandView(char *data, size_t size);
// Over a band handle, as it is.
BandView bandOf(Handle band);
// Makes the count and the handle's size agree on the points that both hold
// (shrinking the handle, never growing it) before a band is edited.
BandView normalizedBand(Handle band);

// A height or level kept within the 16 bits of its field, a time within 32.
int16_t clampTo16(int64_t value);
int32_t clampTo32(int64_t value);

// height x 256 / range, truncated and kept within 16 bits; 0 when the band
// has no range (nothing to divide by).
int16_t levelFor(int32_t height, int32_t range);

// The index of the last point at or before the time; -1 when the time is
// before the first point or there are none.
ptrdiff_t lastAtOrBefore(std::span<const RubberPoint> points, int32_t time);

// The level at the time, linear within its segment and truncated: the first
// point's level before the band, the last's after it, 0 with no points.
int32_t levelAt(const BandView &band, int32_t time);
// The height at the time expressed in newRange (see HeightAtPoint); a
// damaged band may give more than 16 bits.
int64_t heightAt(const BandView &band, int32_t time, int32_t newRange);

}  // namespace luma::audio
