/*
 * Copies a clip record's time base, in, out and poster markers and direction into an ItemClip with
 * one FindClip lookup; an unknown clip keeps the defaults, with the fallback base if one is given.
 */
#include "engine/timeline/track_clip.hpp"

#include "lumacore/clips.h"

namespace luma::tracks {

ItemClip itemClip(int32_t clipID, const TDB *fallback) {
  ItemClip clip;
  const Handle record = FindClip(clipID);
  if (!record || !*record) {
    if (fallback) clip.base = *fallback;
    return clip;
  }
  const auto &r = *reinterpret_cast<const ClipRecord *>(*record);
  clip.base = r.tdb;
  clip.in = r.markers[kClipInMarker];
  clip.out = r.markers[kClipOutMarker];
  clip.poster = r.markers[kClipPosterMarker];
  clip.backwards = r.backwards != 0;
  return clip;
}

}  // namespace luma::tracks
