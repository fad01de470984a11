// Editing bands: adding and removing points, trimming, moving and scaling.
// Each call first makes the band's count and size agree, so an edit of a
// damaged band leaves a consistent one.
#include <algorithm>
#include <limits>

#include "engine/audio/rubber_band_view.hpp"

using namespace luma::audio;

namespace {

// The header is exactly one point long, so point i is item i + 1 of the
// handle seen as an array of 8-byte items.
static_assert(sizeof(RubberBandHeader) == sizeof(RubberPoint), "header and point sizes");
constexpr int16_t kPointBytes = sizeof(RubberPoint);
constexpr int32_t itemOfPoint(size_t index) { return static_cast<int32_t>(index) + 1; }

// Inserts the point at index (0 ... count) of a normalized band; false when
// the band cannot grow (memory, or a count at its 16-bit limit).
bool insertAt(Handle band, size_t index, const RubberPoint &point) {
  if (bandOf(band).points.size() >= static_cast<size_t>(std::numeric_limits<int16_t>::max())) return false;
  InsertHandItem(itemOfPoint(index), band, kPointBytes, &point);
  if (MemError() != noErr) return false;
  ++bandOf(band).header->count;
  return true;
}

// Removes the points of [from, to) that `drop` picks, keeping the order, and
// shrinks the band once.
template <class Drop>
void erasePoints(Handle band, size_t from, size_t to, Drop drop) {
  BandView view = bandOf(band);
  const std::span<RubberPoint> p = view.points;
  if (from >= to || to > p.size()) return;
  const auto kept = std::remove_if(p.begin() + static_cast<ptrdiff_t>(from), p.begin() + static_cast<ptrdiff_t>(to), drop);
  const auto end = std::copy(p.begin() + static_cast<ptrdiff_t>(to), p.end(), kept);
  const auto count = static_cast<int16_t>(end - p.begin());
  if (count == static_cast<int16_t>(p.size())) return;
  view.header->count = count;
  // Shrinking keeps the data; should it fail, the count already excludes
  // the bytes left behind.
  ScSetHandleSize(band, static_cast<int32_t>(sizeof(RubberBandHeader) + count * sizeof(RubberPoint)));
}

// Drops the points strictly between the first and the last whose time is at
// or before 0, after the band's start moved: at most count - 2 go, so the
// band keeps both ends.
void dropPointsBeforeStart(Handle band) {
  erasePoints(band, 1, bandOf(band).points.size() - 1, [](const RubberPoint &p) { return p.time <= 0; });
}

// Drops the points strictly between the first and the last at or after the
// time, before the last point moves there.
void dropPointsFrom(Handle band, int32_t time) {
  erasePoints(band, 1, bandOf(band).points.size() - 1, [time](const RubberPoint &p) { return p.time >= time; });
}

void shiftTimes(std::span<RubberPoint> points, int32_t delta) {
  for (RubberPoint &p : points) p.time = clampTo32(int64_t{p.time} - delta);
}

RubberPoint pointWithHeight(int32_t time, int64_t height, int32_t range) {
  const int16_t h = clampTo16(height);
  return {time, h, levelFor(h, range)};
}

}  // namespace

extern "C" {

int16_t InsertPoint(int32_t time, int16_t height, Handle band) {
  const BandView view = normalizedBand(band);
  if (!view) return -1;
  const int32_t range = std::max<int32_t>(view.range(), 0);
  // Scanning down from the last point, the later ones move up: the new point
  // goes after every point at or before its time.
  const auto index = static_cast<size_t>(lastAtOrBefore(view.points, time) + 1);
  if (!insertAt(band, index, pointWithHeight(time, std::clamp<int32_t>(height, 0, range), range))) return -1;
  return static_cast<int16_t>(index);
}

void AddPoint(int16_t index, int32_t time, int16_t height, Handle band) {
  const BandView view = normalizedBand(band);
  if (!view) return;
  const size_t count = view.points.size();
  const size_t at = index < 0 || static_cast<size_t>(index) > count ? count : static_cast<size_t>(index);
  insertAt(band, at, pointWithHeight(time, height, view.range()));
}

void DeletePoint(int16_t index, Handle band) {
  const BandView view = normalizedBand(band);
  if (index < 0 || static_cast<size_t>(index) >= view.points.size()) return;
  DeleteHandItem(itemOfPoint(static_cast<size_t>(index)), band, kPointBytes);
  if (MemError() == noErr) --bandOf(band).header->count;
}

void SizeRubberBand(Handle band, int32_t newLength) {
  if (normalizedBand(band).points.empty()) return;
  dropPointsFrom(band, newLength);
  bandOf(band).points.back().time = newLength;
}

void TrimBandEnd(Handle band, int32_t time) {
  const BandView view = normalizedBand(band);
  if (view.points.empty()) return;
  const RubberPoint end = pointWithHeight(time, heightAt(view, time, view.range()), view.range());
  dropPointsFrom(band, time);
  bandOf(band).points.back() = end;
}

void TrimBandStart(Handle band, int32_t time) {
  const BandView view = normalizedBand(band);
  if (view.points.empty()) return;
  const RubberPoint start = pointWithHeight(0, heightAt(view, time, view.range()), view.range());
  shiftTimes(view.points, time);
  view.points.front() = start;
  dropPointsBeforeStart(band);
}

void MoveBandStart(Handle band, int32_t delta) {
  const BandView view = normalizedBand(band);
  if (view.points.empty()) return;
  shiftTimes(view.points, delta);
  view.points.front().time = 0;
  dropPointsBeforeStart(band);
}

int16_t ScaleRubberBand(Handle band, int16_t newRange) {
  const BandView view = normalizedBand(band);
  if (!view) return 0;
  if (view.range() > 0) {
    const float ratio = static_cast<float>(newRange) / static_cast<float>(view.range());
    for (RubberPoint &p : view.points) p.height = clampTo16(static_cast<int64_t>(p.height * ratio));
  } else {
    // No range to scale from: the levels still say where each point is.
    for (RubberPoint &p : view.points) p.height = clampTo16(int64_t{p.level} * newRange / kRubberFullRange);
  }
  view.header->range = newRange;
  return newRange;
}

}  // extern "C"
