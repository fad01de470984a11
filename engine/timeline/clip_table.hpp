// The clip table's internals shared by the clip modules: reaching a clip's
// record, handing out IDs and filling or freeing entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/clips.h"
#include "lumacore/globals.h"

namespace luma::clips {

// Global slots of the table.
inline constexpr int32_t kCapacitySlot = kSlotClipCapacity;
inline constexpr int32_t kTableSlot = kSlotClipTable;
// Start-up stores 1 here; the table counts its sequential IDs in it.
inline constexpr int32_t kNextIDSlot = kSlotNextClipID;

int32_t capacity();
// The record handle of a used entry; null for a free one or an ID outside
// 1 ... capacity - 1.
Handle clipHandle(int32_t clipID);
// The record of a used entry, or null. The pointer holds until a block is
// made, resized or disposed; fetch it again after such calls.
ClipRecord *clipRecord(int32_t clipID);

// The block of a clip: the record, then our audio settings.
inline constexpr int32_t kClipBlockBytes = sizeof(ClipRecord) + sizeof(ClipAudioSettings);
// The audio settings of a used entry, or null (also for a block made
// without them). Valid as long as clipRecord's pointer.
ClipAudioSettings *clipAudioSettings(int32_t clipID);

// The record's two handle fields sit at offsets that are not multiples of 4:
// they are copied in and out, never used in place.
inline Handle markerList(const ClipRecord &clip) {
  return loadField32<Handle>(&clip, offsetof(ClipRecord, moremarkers));
}
inline void setMarkerList(ClipRecord &clip, Handle list) {
  storeField32(&clip, offsetof(ClipRecord, moremarkers), list);
}
inline Handle fileHandle(const ClipRecord &clip) { return loadField32<Handle>(&clip, offsetof(ClipRecord, fileH)); }
inline void setFileHandle(ClipRecord &clip, Handle file) { storeField32(&clip, offsetof(ClipRecord, fileH), file); }

// A free ID for a new clip (growing the table when it is full), or -1 when
// the table cannot grow. The entry stays free until storeClip.
int32_t allocateClipID();
void storeClip(int32_t clipID, Handle record);
// Empties the entry (the record itself is the caller's to dispose).
void clearClip(int32_t clipID);

// The first used entry in ID order that satisfies the predicate, or null.
template <class P>
ClipRecord *firstClip(P predicate) {
  const int32_t count = capacity();
  for (int32_t id = 1; id < count; ++id) {
    if (ClipRecord *record = clipRecord(id); record != nullptr && predicate(*record)) return record;
  }
  return nullptr;
}

// The last clip of a sibling or link chain, following nextID from clipID
// while the next clip exists; a damaged chain that loops stops after as many
// steps as the table has entries.
int32_t chainEnd(int32_t clipID, ClipChain ClipRecord::*chain);
// Takes the clip out of a chain: its neighbours are joined and its own
// fields cleared.
void unchain(int32_t clipID, ClipChain ClipRecord::*chain);

// Calls f(record) for every used entry in ID order.
template <class F>
void forEachClip(F f) {
  const int32_t count = capacity();
  for (int32_t id = 1; id < count; ++id) {
    if (ClipRecord *record = clipRecord(id)) f(*record);
  }
}

}  // namespace luma::clips
