// The clip table: a handle of 32-bit record handles indexed by clipID, its
// capacity and the sequential ID counter, all in global slots.
#include "engine/timeline/clip_table.hpp"

#include <cstring>

#include "engine/plugins/clip_window_seams.hpp"
#include "lumacore/media_files.h"

namespace luma::clips {

namespace {

Handle table() { return reinterpret_cast<Handle>(GetAGlobal(kTableSlot)); }

Handle32 *entries() {
  const Handle t = table();
  return t != nullptr && *t != nullptr ? reinterpret_cast<Handle32 *>(*t) : nullptr;
}

// What the window search needs to know of a clip: the handler type of its
// file and whether the clip has video.
ClipKind kindOf(int32_t clipID) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return {};
  return {GetHDLRType(GetFileTypeID(clip->fileID)), (clip->mediaType & kClipVideo) != 0};
}

bool isFree(int32_t clipID) { return clipHandle(clipID) == nullptr; }

// The lowest free entry from 1 up, or 0 when every entry is used.
int32_t lowestFree() {
  const int32_t count = capacity();
  for (int32_t id = 1; id < count; ++id) {
    if (isFree(id)) return id;
  }
  return 0;
}

// The next sequential ID that is free, moving the counter past it; 0 when
// the counter has reached the capacity. Entries the counter meets in use
// (filled while it pointed elsewhere) are passed over, never overwritten.
int32_t takeSequential() {
  int32_t next = static_cast<int32_t>(GetAGlobal(kNextIDSlot));
  if (next < 1) next = 1;
  const int32_t count = capacity();
  while (next < count && !isFree(next)) ++next;
  if (next >= count) {
    SetAGlobal(kNextIDSlot, next);
    return 0;
  }
  SetAGlobal(kNextIDSlot, next + 1);
  return next;
}

// Adds kClipTableGrowth cleared entries; false when the table cannot grow.
bool grow() {
  const int32_t oldCount = capacity();
  const int32_t newCount = oldCount + kClipTableGrowth;
  const Handle t = table();
  if (t == nullptr || ScSetHandleSize(t, newCount * static_cast<int32_t>(sizeof(Handle32))) != 0) return false;
  std::memset(*t + oldCount * sizeof(Handle32), 0, kClipTableGrowth * sizeof(Handle32));
  SetAGlobal(kCapacitySlot, newCount);
  return true;
}

}  // namespace

int32_t capacity() { return static_cast<int32_t>(GetAGlobal(kCapacitySlot)); }

Handle clipHandle(int32_t clipID) {
  if (clipID <= 0 || clipID >= capacity()) return nullptr;
  const Handle32 *all = entries();
  return all != nullptr ? all[clipID].get() : nullptr;
}

ClipRecord *clipRecord(int32_t clipID) {
  const Handle h = clipHandle(clipID);
  return h != nullptr && *h != nullptr ? reinterpret_cast<ClipRecord *>(*h) : nullptr;
}

ClipAudioSettings *clipAudioSettings(int32_t clipID) {
  const Handle h = clipHandle(clipID);
  if (h == nullptr || *h == nullptr || GetHandleSize(h) < kClipBlockBytes) return nullptr;
  return reinterpret_cast<ClipAudioSettings *>(*h + sizeof(ClipRecord));
}

int32_t allocateClipID() {
  if (table() == nullptr) return -1;
  if (const int32_t id = takeSequential()) return id;
  if (const int32_t id = lowestFree()) return id;
  // Full: after growing, the counter (which stands at the old capacity)
  // hands out the first new entry and moves past it, so the next clip gets
  // the one after.
  if (!grow()) return -1;
  const int32_t id = takeSequential();
  return id != 0 ? id : -1;
}

void storeClip(int32_t clipID, Handle record) {
  if (Handle32 *all = entries(); all != nullptr && clipID > 0 && clipID < capacity()) all[clipID] = record;
}

void clearClip(int32_t clipID) { storeClip(clipID, nullptr); }

int32_t chainEnd(int32_t clipID, ClipChain ClipRecord::*chain) {
  int32_t last = clipID;
  for (int32_t steps = capacity(); steps > 0; --steps) {
    const ClipRecord *clip = clipRecord(last);
    const int32_t next = clip != nullptr ? (clip->*chain).nextID : 0;
    if (next == 0 || next == clipID || clipRecord(next) == nullptr) break;
    last = next;
  }
  return last;
}

void unchain(int32_t clipID, ClipChain ClipRecord::*chain) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return;
  const ClipChain around = clip->*chain;
  if (ClipRecord *prev = clipRecord(around.prevID)) (prev->*chain).nextID = around.nextID;
  if (ClipRecord *next = clipRecord(around.nextID)) (next->*chain).prevID = around.prevID;
  clip->*chain = {};
}

}  // namespace luma::clips

using namespace luma::clips;

extern "C" {

void InitClipQueue(void) {
  const Handle t = ScNewHandleClear(kClipTableGrowth * static_cast<int32_t>(sizeof(Handle32)));
  SetAGlobal(kTableSlot, reinterpret_cast<intptr_t>(t));
  SetAGlobal(kCapacitySlot, t != nullptr ? kClipTableGrowth : 0);
  SetAGlobal(kNextIDSlot, 1);
  luma::setClipKindLookup(kindOf);
}

Handle FindClip(int32_t clipID) { return clipHandle(clipID); }

Handle ScClipExists(int32_t clipID) { return clipHandle(clipID); }

Boolean IsValidClipID(int32_t clipID) { return clipHandle(clipID) != nullptr; }

Boolean GetNextUsedClipID(int32_t *iterator, Handle *record) {
  if (iterator == nullptr) return false;
  const int32_t count = capacity();
  for (int32_t id = *iterator < 0 ? 1 : *iterator + 1; id < count; ++id) {
    if (const Handle h = clipHandle(id)) {
      *iterator = id;
      if (record != nullptr) *record = h;
      return true;
    }
  }
  return false;
}

int32_t GetFileMasterClip(int16_t fileID) {
  const ClipRecord *master =
      firstClip([fileID](const ClipRecord &clip) { return clip.fileID == fileID && clip.parentID == 0; });
  return master != nullptr ? master->clipID : 0;
}

int16_t GetMaxRev(int16_t fileID) {
  const ClipRecord *first = firstClip([fileID](const ClipRecord &clip) { return clip.fileID == fileID; });
  return first != nullptr ? first->revcount : 0;
}

void SetMaxRev(int16_t fileID, int16_t revcount) {
  forEachClip([&](ClipRecord &clip) {
    if (clip.fileID == fileID) clip.revcount = revcount;
  });
}

}  // extern "C"
