// The frame cache's entries and list, shared by the files that look
// entries up, store into them and purge them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/media/frame_memory.hpp"
#include "lumacore/frame_cache.h"

namespace luma::media::cache {

// One entry, held in a frame-memory block of its own. The list's two ends
// are entries too (of type 0), in global slots 14 (the most recently used
// end) and 15.
struct CacheEntry {
  FrameRef next;  // toward the least recently used end; 0 while unlinked
  FrameRef prev;
  int32_t fileID;  // audio: the caller's key (a fileID with a speed, or a mix key)
  int16_t type;    // kFrameCacheVideo or kFrameCacheAudio
  int16_t reserved;
  FrameRef data;
  int32_t size;    // bytes in data
  int32_t key;     // video: the frame key; audio: the position
  int32_t height;  // video: lines; audio: the section's length
  int32_t width;   // video: pixels per line; audio: the flags under kAudioSecFlagsMask
  int16_t depth;   // video: 24 or 32
  int16_t reserved2;
};
static_assert(sizeof(CacheEntry) == 40);
static_assert(offsetof(CacheEntry, fileID) == 8 && offsetof(CacheEntry, type) == 12 &&
              offsetof(CacheEntry, data) == 16 && offsetof(CacheEntry, size) == 20 &&
              offsetof(CacheEntry, key) == 24 && offsetof(CacheEntry, height) == 28 &&
              offsetof(CacheEntry, width) == 32 && offsetof(CacheEntry, depth) == 36);

// What an entry counts against the cache beside its data, and the free
// space a new entry of s bytes needs beyond s: fixed figures of the
// eviction rules, whatever the records here weigh.
inline constexpr int64_t kEntryCost = 40;
inline constexpr int64_t kNewEntrySlack = 72;
// RemoveLRUFrame frees this much more than it is asked for.
inline constexpr int64_t kPurgeExtra = 50000;

// The list's ends; 0 when there is no list.
FrameRef listHead();
FrameRef listTail();
// The record of a live block of entry size (an entry or one of the list's
// ends), or null. The address is good until the next frame-memory
// allocation, which may move blocks.
CacheEntry *recordAt(FrameRef block);
// The same for a cache entry alone: null for the list's ends.
CacheEntry *entryOf(FrameRef entry);

// Walks the entries from the most recently used end until found(entry,
// record) holds, and returns that entry (0 when none does). `found` may
// purge the entry it is given when it answers false.
template <class Found>
FrameRef findEntry(Found found) {
  const FrameRef tail = listTail();
  for (FrameRef at = listHead() != 0 ? recordAt(listHead())->next : 0; at != 0 && at != tail;) {
    CacheEntry &record = *recordAt(at);
    const FrameRef next = record.next;
    if (found(at, record)) return at;
    at = next;
  }
  return 0;
}

// Calls visit(entry, record) for every entry from the most recently used
// end; visit may purge the entry it is given.
template <class Visit>
void forEachEntry(Visit visit) {
  findEntry([&](FrameRef entry, CacheEntry &record) {
    visit(entry, record);
    return false;
  });
}

// The same from the least recently used end, until visit answers false.
template <class Visit>
void walkFromOldest(Visit visit) {
  const FrameRef head = listHead();
  for (FrameRef at = listTail() != 0 ? recordAt(listTail())->prev : 0; at != 0 && at != head;) {
    CacheEntry &record = *recordAt(at);
    const FrameRef prev = record.prev;
    if (!visit(at, record)) return;
    at = prev;
  }
}

// Purges every entry for which match(record) holds.
template <class Match>
void purgeWhere(Match match) {
  forEachEntry([&](FrameRef entry, const CacheEntry &record) {
    if (match(record)) PurgeFrame(entry);
  });
}

}  // namespace luma::media::cache
