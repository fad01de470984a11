// Reaching a timeline's track records and selecting tracks by kind, shared
// by the track operations, the segment lookups and the time-base queries.
#pragma once

#include <cstdint>
#include <span>

#include "lumacore/tracks.h"

namespace luma::tracks {

// The timeline's records (handle size / 24; a trailing partial record is
// ignored); empty for a null or purged handle. The span holds until the
// timeline is resized.
std::span<TrackRec> trackRecords(Handle timeline);

// A kind as its 16 type bits: -1 and 0xFFFF both mean any track.
inline uint16_t kindBits(int32_t kind) { return static_cast<uint16_t>(kind); }
inline uint16_t typeBits(const TrackRec &track) { return static_cast<uint16_t>(track.type); }
inline bool matchesKind(const TrackRec &track, uint16_t kind) {
  return kind == kTrackAny || (typeBits(track) & kind) != 0;
}

// The raw position of the index-th track matching kind (for kTrackAny the
// index itself when it is in range); -1 if none.
int32_t rawIndexOf(std::span<const TrackRec> tracks, int32_t kind, int32_t index);
// The index-th track of a kind, or null.
TrackRec *findTrack(Handle timeline, int32_t kind, int32_t index);
// The track whose output switch speaks for the index-th track of a kind:
// track B (index 1 of a kind in 0xC000) shares track A's. Null if none.
const TrackRec *outputTrack(Handle timeline, int32_t kind, int32_t index);

}  // namespace luma::tracks
