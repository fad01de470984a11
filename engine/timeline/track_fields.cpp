// Reading and writing one field of the index-th track of a kind.
#include "engine/timeline/track_list.hpp"

using namespace luma::tracks;

namespace {

// A missing track reads as a value-initialised field: false or 0.
template <class Field>
Field readField(const TrackRec *track, Field TrackRec::*field) {
  return track ? track->*field : Field{};
}

template <class Field>
void writeField(int32_t kind, int32_t index, Handle timeline, Field TrackRec::*field, Field value) {
  // The write goes through findTrack with the index as given, and a missing track makes it a
  // no-op.
  if (TrackRec *track = findTrack(timeline, kind, index)) track->*field = value;
}

}  // namespace

extern "C" {

Boolean GetTrackState(int32_t kind, int32_t index, Handle timeline) {
  return readField(findTrack(timeline, kind, index), &TrackRec::active);
}
void SetTrackState(int32_t kind, int32_t index, Handle timeline, Boolean active) {
  writeField(kind, index, timeline, &TrackRec::active, active);
}

Boolean GetTrackLock(int32_t kind, int32_t index, Handle timeline) {
  return readField(findTrack(timeline, kind, index), &TrackRec::locked);
}
void SetTrackLock(int32_t kind, int32_t index, Handle timeline, Boolean locked) {
  writeField(kind, index, timeline, &TrackRec::locked, locked);
}

// Track B's switches are track A's: the getters read index 0 for it.
Boolean GetTrackOutput(int32_t kind, int32_t index, Handle timeline) {
  return readField(outputTrack(timeline, kind, index), &TrackRec::output);
}
void SetTrackOutput(int32_t kind, int32_t index, Handle timeline, Boolean output) {
  // Writes the record findTrack picks for the index itself, without the track-B redirection the
  // getter uses.
  writeField(kind, index, timeline, &TrackRec::output, output);
}

Boolean GetTrackShy(int32_t kind, int32_t index, Handle timeline) {
  return readField(outputTrack(timeline, kind, index), &TrackRec::shy);
}
void SetTrackShy(int32_t kind, int32_t index, Handle timeline, Boolean shy) {
  writeField(kind, index, timeline, &TrackRec::shy, shy);
}

int16_t GetTrackHilite(int32_t kind, int32_t index, Handle timeline) {
  // A missing track reads 0, although AddTrackItem starts a new track's hilitesection at -1.
  return readField(findTrack(timeline, kind, index), &TrackRec::hilitesection);
}
void SetTrackHilite(int32_t kind, int32_t index, Handle timeline, int16_t section) {
  writeField(kind, index, timeline, &TrackRec::hilitesection, section);
}

int16_t GetTrackMapping(int32_t kind, int32_t index, Handle timeline) {
  return readField(findTrack(timeline, kind, index), &TrackRec::mapping);
}
void SetTrackMapping(int32_t kind, int32_t index, Handle timeline, int16_t mapping) {
  writeField(kind, index, timeline, &TrackRec::mapping, mapping);
}

Handle GetTrackName(int32_t kind, int32_t index, Handle timeline) {
  const TrackRec *track = findTrack(timeline, kind, index);
  // The track's own name handle is returned, so the caller shares it with the track list.
  return track ? static_cast<Handle>(track->name) : nullptr;
}

uint16_t GetIndTrackType(int32_t kind, int32_t index, Handle timeline) {
  const TrackRec *track = findTrack(timeline, kind, index);
  // The type bits of the index-th track of the kind, or 0 when there is none.
  return track ? typeBits(*track) : 0;
}

}  // extern "C"
