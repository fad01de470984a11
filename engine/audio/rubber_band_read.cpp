// Reading bands: height and value at a time, hit tests and point lookup.
// The mixer reads a value for every audio block: no allocation, a binary
// search and one interpolation.
#include <algorithm>
#include <cstdlib>

#include "engine/audio/rubber_band_view.hpp"

using namespace luma::audio;

extern "C" {

int16_t HeightAtPoint(int32_t time, int16_t newRange, Handle band) {
  return clampTo16(heightAt(bandOf(band), time, newRange));
}

int32_t ValueAtPoint(int32_t time, int32_t scale, Handle band) {
  const BandView view = bandOf(band);
  return static_cast<int32_t>(int64_t{scale} * levelAt(view, time) / kRubberFullRange);
}

int32_t GetRubberValue(Handle band, int32_t time, int32_t scale) {
  return band ? ValueAtPoint(time, scale, band) : 0;
}

Boolean HitPoint(int32_t time, int16_t y, Handle band) {
  const BandView view = bandOf(band);
  if (view.points.empty()) return false;
  return std::abs(heightAt(view, time, view.range()) - y) <= kRubberHitSlop;
}

RubberPoint *FindPoint(int32_t time, Handle band) {
  const BandView view = bandOf(band);
  const auto at = std::lower_bound(view.points.begin(), view.points.end(), time,
                                   [](const RubberPoint &p, int32_t t) { return p.time < t; });
  return at != view.points.end() && at->time == time ? &*at : nullptr;
}

}  // extern "C"
