/*
 * Records a control's level into a band at one time and shapes short ramps around it.
 * writeAutomation first reads everything it needs from the band as it was (the old levels and
 * heights at the ramp ends, and the point before the time), then edits in a fixed order: ramp-in
 * point, dropped stretch, written point, ramp-out point, redundant middle point. Each edit may
 * resize the handle, so the points are fetched again through bandOf after every change rather than
 * kept from before.
 */
#include "engine/audio/rubber_band_automation.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/rubber_band_view.hpp"

namespace luma::audio {

namespace {

// Level 128 in a band of range 100 gives 128 x 100 / 256 = 50; a band without range gives 0.
int32_t heightForLevel(int32_t level, int32_t range) {
  return range > 0 ? level * range / kRubberFullRange : 0;
}

// Drops the points strictly between the time and the end, never the last.
void dropPointsWithin(Handle band, int32_t time, int32_t end) {
  // Walks down from the second-to-last index to 1, so a deletion never shifts an index still to be
  // visited, and index 0 and the last point are never looked at.
  for (auto i = static_cast<ptrdiff_t>(bandOf(band).points.size()) - 2; i > 0; --i) {
    const int32_t t = bandOf(band).points[static_cast<size_t>(i)].time;
    if (t > time && t < end) DeletePoint(static_cast<int16_t>(i), band);
  }
}

// Sets the point at exactly the time, or adds one; its index, or -1.
ptrdiff_t writePoint(Handle band, int32_t time, int32_t height) {
  if (RubberPoint *existing = FindPoint(time, band)) {
    const BandView view = bandOf(band);
    existing->height = clampTo16(height);
    // The level is derived again from the clamped height, so height and level stay in step as with
    // every other writer.
    existing->level = levelFor(existing->height, view.range());
    return existing - view.points.data();
  }
  return InsertPoint(time, clampTo16(height), band);
}

}  // namespace

bool writeAutomation(Handle band, int32_t time, int32_t level, int32_t ramp) {
  const BandView view = normalizedBand(band);
  if (view.points.size() < 2 || time < view.points.front().time || time > view.points.back().time) return false;
  level = std::clamp<int32_t>(level, 0, kRubberFullRange);
  ramp = std::max<int32_t>(ramp, 1);
  const int32_t range = view.range();
  const int32_t rampIn = clampTo32(int64_t{time} - ramp);
  const int32_t rampOut = clampTo32(int64_t{time} + ramp);

  // The band as it was, read before anything changes.
  const bool movesIn = std::abs(levelAt(view, clampTo32(int64_t{time} - 1)) - level) >= 2;
  const int64_t rampInHeight = heightAt(view, rampIn, range);
  const bool movesOut = std::abs(levelAt(view, rampOut) - level) > 1;
  const int64_t rampOutHeight = heightAt(view, rampOut, range);
  // The ramp-in point goes in only when rampIn lies after this point, so it lands strictly between
  // it and the time and the order holds.
  const ptrdiff_t previous = lastAtOrBefore(view.points, clampTo32(int64_t{time} - 1));

  if (movesIn && previous >= 0 && rampIn > view.points[static_cast<size_t>(previous)].time &&
      InsertPoint(rampIn, clampTo16(rampInHeight), band) < 0)
    return false;
  // Runs before the write, and the dropped points all lie after the time, so the written index is
  // the one the band finally keeps.
  dropPointsWithin(band, time, rampOut);
  const ptrdiff_t written = writePoint(band, time, heightForLevel(level, range));
  if (written < 0) return false;

  const std::span<RubberPoint> p = bandOf(band).points;
  const auto next = static_cast<size_t>(written) + 1;
  // The ramp-out point must come before the next point to keep times ordered; a failed insert here
  // is ignored and the write still counts.
  if (movesOut && next < p.size() && rampOut < p[next].time) InsertPoint(rampOut, clampTo16(rampOutHeight), band);

  // Read again because the ramp-out insert may have moved the band's bytes.
  const std::span<RubberPoint> q = bandOf(band).points;
  const auto w = static_cast<size_t>(written);
  // Heights 50, 50, 50 at indexes 3, 4, 5 with the write at 5: index 4 goes, leaving 3 and 5 as
  // the ends of the flat.
  if (w >= 2 && q[w].height == q[w - 1].height && q[w - 1].height == q[w - 2].height)
    DeletePoint(static_cast<int16_t>(w - 1), band);
  return true;
}

}  // namespace luma::audio
