#include "engine/audio/rubber_band_view.hpp"

#include <algorithm>
#include <limits>

namespace luma::audio {

BandView bandView(char *data, size_t size) {
  if (!data || size < sizeof(RubberBandHeader)) return {};
  auto *header = reinterpret_cast<RubberBandHeader *>(data);
  const size_t held = (size - sizeof(RubberBandHeader)) / sizeof(RubberPoint);
  const size_t claimed = header->count > 0 ? static_cast<size_t>(header->count) : 0;
  auto *first = reinterpret_cast<RubberPoint *>(data + sizeof(RubberBandHeader));
  return {header, {first, std::min(held, claimed)}};
}

BandView bandOf(Handle band) {
  if (!band || !*band) return {};
  return bandView(*band, static_cast<size_t>(ScGetHandleSize(band)));
}

BandView normalizedBand(Handle band) {
  BandView view = bandOf(band);
  if (!view) return view;
  const size_t count = view.points.size();
  view.header->count = static_cast<int16_t>(count);
  const auto wanted = static_cast<int32_t>(sizeof(RubberBandHeader) + count * sizeof(RubberPoint));
  // Shrinking keeps the data; when it fails anyway the extra bytes stay
  // unread, since the count now says how many points there are.
  if (ScGetHandleSize(band) != wanted && ScSetHandleSize(band, wanted) == 0) view = bandOf(band);
  return view;
}

int16_t clampTo16(int64_t value) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int32_t clampTo32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t levelFor(int32_t height, int32_t range) {
  return range <= 0 ? 0 : clampTo16(int64_t{height} * kRubberFullRange / range);
}

ptrdiff_t lastAtOrBefore(std::span<const RubberPoint> points, int32_t time) {
  const auto after = std::upper_bound(points.begin(), points.end(), time,
                                      [](int32_t t, const RubberPoint &p) { return t < p.time; });
  return (after - points.begin()) - 1;
}

namespace {

// va + (vb - va)(t - ta) / (tb - ta), truncated toward zero, with t held
// within the segment. A segment of zero length (two points at one time) or
// running backwards (a damaged band) gives va.
int32_t interpolate(int32_t va, int32_t vb, int32_t ta, int32_t tb, int32_t t) {
  if (tb <= ta) return va;
  const int64_t length = int64_t{tb} - ta;
  const int64_t into = std::clamp<int64_t>(int64_t{t} - ta, 0, length);
  return static_cast<int32_t>(va + (int64_t{vb} - va) * into / length);
}

}  // namespace

int32_t levelAt(const BandView &band, int32_t time) {
  const std::span<const RubberPoint> p = band.points;
  if (p.empty()) return 0;
  const ptrdiff_t a = lastAtOrBefore(p, time);
  if (a < 0) return p.front().level;
  if (static_cast<size_t>(a) + 1 == p.size()) return p[static_cast<size_t>(a)].level;
  const RubberPoint &pa = p[static_cast<size_t>(a)];
  const RubberPoint &pb = p[static_cast<size_t>(a) + 1];
  return interpolate(pa.level, pb.level, pa.time, pb.time, time);
}

int64_t heightAt(const BandView &band, int32_t time, int32_t newRange) {
  const std::span<const RubberPoint> p = band.points;
  if (p.empty()) return 0;
  // a: the last point at or before the time; b: the first at or after it
  // (the same point when the time falls on one, or lies outside the band).
  const ptrdiff_t last = lastAtOrBefore(p, time);
  const size_t a = last < 0 ? 0 : static_cast<size_t>(last);
  const size_t b = last < 0 || a + 1 == p.size() || p[a].time == time ? a : a + 1;
  const int64_t ha = p[a].height;
  const int64_t range = band.range();
  if (range <= 0) return ha;

  const int64_t base = ha * newRange / range;
  const int64_t length = int64_t{p[b].time} - p[a].time;
  if (length <= 0) return base;
  // |hb - ha| < 2^16, into <= length < 2^32 and |newRange| <= 2^15: the
  // product stays below 2^63.
  const int64_t into = std::clamp<int64_t>(int64_t{time} - p[a].time, 0, length);
  return base + (p[b].height - ha) * into * newRange / (range * length);
}

}  // namespace luma::audio
