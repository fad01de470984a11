// The track list of a timeline: counting and selecting tracks by kind,
// adding, deleting and copying tracks, and the alternate-track lookup.
#include "engine/timeline/track_list.hpp"

#include <algorithm>

namespace luma::tracks {

// The count is the handle size over sizeof(TrackRec); a partial record at the end is ignored. The
// span points into the block, so it no longer holds once the block moves.
std::span<TrackRec> trackRecords(Handle timeline) {
  if (!timeline || !*timeline) return {};
  const auto count = static_cast<size_t>(ScGetHandleSize(timeline)) / sizeof(TrackRec);
  return {reinterpret_cast<TrackRec *>(*timeline), count};
}

namespace {

// The raw position of the index-th track that `matches` accepts; -1 if none.
template <class Match>
int32_t rawIndexWhere(std::span<const TrackRec> tracks, int32_t index, Match matches) {
  // index counts only the tracks that match: with tracks [video, audio, video], video index 1
  // gives raw 2.
  if (index < 0) return -1;
  int32_t seen = 0;
  for (size_t raw = 0; raw < tracks.size(); ++raw) {
    if (!matches(tracks[raw])) continue;
    // seen is compared before it is incremented, so index 0 gives the first match.
    if (seen++ == index) return static_cast<int32_t>(raw);
  }
  return -1;
}

}  // namespace

int32_t rawIndexOf(std::span<const TrackRec> tracks, int32_t kind, int32_t index) {
  const uint16_t bits = kindBits(kind);
  return rawIndexWhere(tracks, index, [bits](const TrackRec &t) { return matchesKind(t, bits); });
}

TrackRec *findTrack(Handle timeline, int32_t kind, int32_t index) {
  const std::span<TrackRec> tracks = trackRecords(timeline);
  const int32_t raw = rawIndexOf(tracks, kind, index);
  return raw < 0 ? nullptr : &tracks[static_cast<size_t>(raw)];
}

const TrackRec *outputTrack(Handle timeline, int32_t kind, int32_t index) {
  const uint16_t bits = kindBits(kind);
  // Redirects to index 0 only for index 1 of a specific kind (not kTrackAny) whose bits include
  // kTrackSharedOutput.
  const bool trackB = bits != kTrackAny && (bits & kTrackSharedOutput) != 0 && index == 1;
  return findTrack(timeline, kind, trackB ? 0 : index);
}

}  // namespace luma::tracks

using namespace luma::tracks;

extern "C" {

// Counts every record, whatever its kind.
int32_t CountTracks(Handle timeline) { return static_cast<int32_t>(trackRecords(timeline).size()); }

int32_t CountTypeTracks(int32_t kind, Handle timeline) {
  const uint16_t bits = kindBits(kind);
  const std::span<const TrackRec> tracks = trackRecords(timeline);
  return static_cast<int32_t>(
      std::count_if(tracks.begin(), tracks.end(), [bits](const TrackRec &t) { return matchesKind(t, bits); }));
}

Handle GetTypeTrack(int32_t kind, int32_t index, Handle timeline) {
  const TrackRec *track = findTrack(timeline, kind, index);
  return track ? static_cast<Handle>(track->theTrack) : nullptr;
}

int32_t GetTrackTypeIndex(int32_t kind, int32_t index, Handle timeline) {
  return rawIndexOf(trackRecords(timeline), kind, index);
}

int32_t MapTrackIndex(int32_t kind, int32_t index, int32_t otherKind, Handle timeline) {
  const std::span<const TrackRec> tracks = trackRecords(timeline);
  const int32_t raw = rawIndexOf(tracks, kind, index);
  if (raw < 0) return -1;
  const uint16_t other = kindBits(otherKind);
  // Counts the tracks of otherKind before that position: for [V, A, V, A], video index 1 is raw 2
  // and gives audio index 1.
  return static_cast<int32_t>(std::count_if(tracks.begin(), tracks.begin() + raw,
                                            [other](const TrackRec &t) { return matchesKind(t, other); }));
}

int32_t AddTrackItem(Handle items, int32_t type, Handle timeline) {
  if (!timeline) return -1;
  const std::span<const TrackRec> tracks = trackRecords(timeline);
  const auto newType = static_cast<uint16_t>(type);
  // Before the first smaller type: a track of a type already present goes
  // after the others of that type.
  const auto position = std::find_if(tracks.begin(), tracks.end(),
                                     [newType](const TrackRec &t) { return typeBits(t) < newType; });
  // The list is searched as if sorted by descending type: for types [8, 4, 4, 2], a new type 4
  // goes in at raw 3.
  const auto raw = static_cast<int32_t>(position - tracks.begin());

  // Cleared, then set to output on and hilitesection -1; alignas covers the record's Handle32
  // fields.
  alignas(Handle32) TrackRec record{};
  record.theTrack = items;
  record.output = 1;
  record.hilitesection = -1;
  record.type = static_cast<int16_t>(newType);
  InsertHandItem(raw, timeline, sizeof record, &record);
  // Success is judged by MemError after the insert, and the raw position of the new record is
  // returned.
  return MemError() == noErr ? raw : -1;
}

Boolean DeleteTrackItem(int32_t kind, int32_t index, Handle timeline) {
  const uint16_t bits = kindBits(kind);
  const std::span<const TrackRec> tracks = trackRecords(timeline);
  // Unlike the lookups, deletion asks for every bit of the kind.
  const int32_t raw = rawIndexWhere(tracks, index, [bits](const TrackRec &t) {
    // Bits 0x6, for example, take only tracks that have both bits set, where a lookup accepts any
    // track that matchesKind passes.
    return bits == kTrackAny || (typeBits(t) & bits) == bits;
  });
  if (raw < 0) return false;
  // The track's item list is disposed before its record is removed.
  DisposeHandle(tracks[static_cast<size_t>(raw)].theTrack);
  DeleteHandItem(raw, timeline, sizeof(TrackRec));
  return true;
}

Handle CopyItems(int32_t kind, Handle timeline) {
  if (!timeline) return nullptr;
  Handle copy = ScNewHandle(0);
  if (!copy) return nullptr;
  const uint16_t bits = kindBits(kind);
  // Growing the copy may move blocks: the source is read afresh each time.
  for (size_t i = 0; i < trackRecords(timeline).size(); ++i) {
    const TrackRec &track = trackRecords(timeline)[i];
    if (!matchesKind(track, bits)) continue;
    // Only theTrack, type and output are copied, the other fields are zero, and the item list
    // handle is the timeline's own.
    alignas(Handle32) TrackRec shared{};
    shared.theTrack = track.theTrack;
    shared.type = track.type;
    shared.output = track.output;
    // On a failed append the partial copy is disposed and null returned; when no track matches, an
    // empty handle is returned.
    if (ScPtrAndHand(&shared, copy, sizeof shared) != noErr) {
      DisposeHandle(copy);
      return nullptr;
    }
  }
  return copy;
}

int32_t LookupAltTrack(int32_t rawIndex, Handle timeline) {
  const std::span<const TrackRec> tracks = trackRecords(timeline);
  if (rawIndex < 0 || static_cast<size_t>(rawIndex) >= tracks.size()) return -1;
  // A track with the main-video bit looks for an audio track, and any other track looks for a
  // main-video one; the first active match is returned as a raw index.
  const bool video = (typeBits(tracks[static_cast<size_t>(rawIndex)]) & kTrackMainVideo) != 0;
  const uint16_t wanted = video ? kTrackAudio : kTrackMainVideo;
  const auto alternate = std::find_if(tracks.begin(), tracks.end(), [wanted](const TrackRec &t) {
    return t.active != 0 && (typeBits(t) & wanted) != 0;
  });
  return alternate == tracks.end() ? -1 : static_cast<int32_t>(alternate - tracks.begin());
}

}  // extern "C"
