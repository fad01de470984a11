// Clip markers by index: the in and out points (0, 1), the numbered
// markers 0 to 9 (2 to 11, 2 being the poster frame) and the unnumbered ones
// (12 and up); setting, clearing and searching them in a caller's base.
#include <algorithm>
#include <cstdint>

#include "engine/timeline/clip_marker_list.hpp"
#include "engine/timeline/clip_table.hpp"
#include "engine/timeline/clip_times.hpp"

using namespace luma::clips;

namespace {

// Main-frame messages: record a clip's markers for undo, redraw a clip's
// windows (with what changed: 4, its markers).
constexpr int32_t kMsgRecordMarkers = 258;
constexpr int32_t kMsgClipChanged = 72;
constexpr intptr_t kMarkersChanged = 4;

constexpr int32_t kSecondsInAnHour = 3600;

// The stored time of a marker index (clip ticks); -1 for an unset marker or
// an index outside the clip's markers.
int32_t storedMarker(const ClipRecord &clip, int32_t index) {
  if (index < 0) return kUnset;
  if (index < kClipMarkerSlots) return clip.markers[index];
  const auto markers = unnumberedMarkers(clip);
  const auto position = static_cast<size_t>(index - kClipFirstUnnumbered);
  return position < markers.size() ? markers[position] : kUnset;
}

// Calls f(index, time in the caller's base) for every set marker that a
// search looks at: the numbered ones in order, then the unnumbered ones.
template <class F>
void forEachSearchable(const ClipRecord &clip, const TDB *base, F f) {
  for (int16_t index = kClipFirstNumbered; index < kClipMarkerSlots; ++index) {
    if (clip.markers[index] != kUnset) f(index, toCaller(clip, clip.markers[index], base, false));
  }
  int16_t index = kClipFirstUnnumbered;
  for (const int32_t time : unnumberedMarkers(clip)) f(index++, toCaller(clip, time, base, false));
}

// The index of the searchable marker whose time passes `wanted` and beats
// every earlier candidate under `better`; -1 when none passes. Equal
// candidates keep the first found.
template <class Wanted, class Better>
int16_t bestMarker(int32_t clipID, const TDB *base, Wanted wanted, Better better) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return -1;
  int16_t best = -1;
  int64_t bestTime = 0;
  forEachSearchable(*clip, base, [&](int16_t index, int32_t time) {
    if (wanted(time) && (best == -1 || better(time, bestTime))) {
      best = index;
      bestTime = time;
    }
  });
  return best;
}

bool hasMarkers(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return false;
  for (int index = kClipFirstNumbered; index < kClipMarkerSlots; ++index) {
    if (clip->markers[index] != kUnset) return true;
  }
  return !unnumberedMarkers(*clip).empty();
}

void clearMarkers(int32_t clipID) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return;
  std::fill(clip->markers + kClipFirstNumbered, clip->markers + kClipMarkerSlots, kUnset);
  disposeUnnumbered(*clip);
}

// A search base: the caller's, or the clip's own when the caller gave none.
TDB searchBase(const ClipRecord &clip, const TDB *base) { return base != nullptr ? *base : clip.tdb; }

}  // namespace

extern "C" {

int32_t ScGetClipMarker(int32_t clipID, int16_t index, const TDB *base) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return kUnset;
  const int32_t time = storedMarker(*clip, index);
  return time == kUnset ? kUnset : toCaller(*clip, time, base, index == kClipOutMarker);
}

void ScSetClipMarker(const ClipMarkerRequest *request) {
  if (request == nullptr) return;
  const int32_t clipID = request->clipID;
  const int16_t index = request->index;
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr || index < 0) return;
  const int32_t time = fromCaller(*clip, request->time, request->base, index == kClipOutMarker);
  if (index == kClipAddMarker) {
    // An unset time is no marker to add.
    if (time != kUnset) insertUnnumbered(clipID, time);
    return;
  }
  if (index < kClipMarkerSlots) {
    clip->markers[index] = time;
    return;
  }
  const int32_t position = index - kClipFirstUnnumbered;
  if (time == kUnset) {
    deleteUnnumbered(clipID, position);
    return;
  }
  // Overwritten in place: the list is not sorted again.
  const auto markers = unnumberedMarkers(*clip);
  if (static_cast<size_t>(position) < markers.size()) markers[static_cast<size_t>(position)] = time;
}

int32_t ScGetClipPosterFrame(int32_t clipID, const TDB *base) {
  return ScGetClipMarker(clipID, kClipPosterMarker, base);
}

void ScSetClipPosterFrame(int32_t time, int32_t clipID, const TDB *base) {
  const ClipMarkerRequest request{clipID, kClipPosterMarker, time, base};
  ScSetClipMarker(&request);
}

void ScClearClipMarkers(int32_t clipID, Boolean alsoLinked) {
  if (clipRecord(clipID) == nullptr) return;
  const int32_t linked = alsoLinked ? GetClipLink(clipID) : 0;
  const bool linkedHasMarkers = linked != 0 && hasMarkers(linked);
  if (!hasMarkers(clipID) && !linkedHasMarkers) return;
  SDSendMessage(kMainFrameKind, kMsgRecordMarkers, clipID, alsoLinked, 0, 0);
  clearMarkers(clipID);
  if (linked != 0) clearMarkers(linked);
  SDSendMessage(kMainFrameKind, kMsgClipChanged, clipID, kMarkersChanged, 0, 0);
  if (linked != 0) SDSendMessage(kMainFrameKind, kMsgClipChanged, linked, kMarkersChanged, 0, 0);
}

int16_t ScFindClipMarker(int32_t clipID, int32_t time, const TDB *base) {
  return bestMarker(
      clipID, base, [time](int32_t t) { return t == time; }, [](int64_t, int64_t) { return false; });
}

int16_t ScPreviousClipMarker(int32_t clipID, int32_t time, const TDB *base) {
  return bestMarker(
      clipID, base, [time](int32_t t) { return t >= 0 && t < time; }, [](int64_t t, int64_t best) { return t > best; });
}

int16_t ScNextClipMarker(int32_t clipID, int32_t time, const TDB *base) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return -1;
  // Three hours of the caller's base; a caller without a base counts in the
  // clip's own.
  const TDB limitBase = searchBase(*clip, base);
  const int32_t limit = MaxLen(&limitBase);
  return bestMarker(
      clipID, base, [time, limit](int32_t t) { return t > time && t < limit; },
      [](int64_t t, int64_t best) { return t < best; });
}

int16_t ScLastClipMarker(int32_t clipID, const TDB *base) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return -1;
  // One hour in ticks of the caller's base (of the clip's without one).
  const int64_t limit = int64_t{searchBase(*clip, base).scale} * kSecondsInAnHour;
  return bestMarker(
      clipID, base, [limit](int32_t t) { return t > 0 && t < limit; },
      [](int64_t t, int64_t best) { return t > best; });
}

int16_t ScCountClipMarkers(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  return clip != nullptr ? static_cast<int16_t>(kClipFirstUnnumbered + clip->markcount) : 0;
}

}  // extern "C"
