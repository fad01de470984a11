// The frame cache's list: its ends, linking and unlinking, the lookups that
// move a hit to the front, and the cache's life.
#include "engine/media/frame_cache.hpp"

#include <algorithm>

#include "engine/media/media_seams.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"

namespace luma::media::cache {
namespace {

FrameRef slotRef(int32_t slot) {
  const auto ref = static_cast<FrameRef>(GetAGlobal(slot));
  // A global that no longer names a live block reads as 0, meaning no list.
  return fmem::isLive(ref) ? ref : 0;
}

FrameRef newListEnd() {
  const FrameRef end = fmem::allocate(sizeof(CacheEntry));
  // The ends are zeroed, so they have type 0 and no links.
  if (end != 0) *recordAt(end) = CacheEntry{};
  return end;
}

void setPurgeFileFramesSeam(void (*purge)(int16_t fileID)) {
  // The seams are copied, one field is changed and the whole set is written back, so the other
  // seams are kept.
  MediaSeams seams = mediaSeams();
  seams.purgeFileFrames = purge;
  setMediaSeams(seams);
}

}  // namespace

FrameRef listHead() { return slotRef(kSlotFrameCacheList); }
FrameRef listTail() { return slotRef(kSlotFrameCacheLRU); }

CacheEntry *recordAt(FrameRef block) {
  // Only blocks of entry size are treated as records; any other block gives null.
  if (fmem::requestedSize(block) != sizeof(CacheEntry)) return nullptr;
  return reinterpret_cast<CacheEntry *>(fmem::address(block));
}

CacheEntry *entryOf(FrameRef entry) {
  // The list's ends and 0 are excluded, so callers cannot unlink or purge an end.
  if (entry == 0 || entry == listHead() || entry == listTail()) return nullptr;
  return recordAt(entry);
}

}  // namespace luma::media::cache

using namespace luma::media;
using namespace luma::media::cache;

extern "C" {

void InitFrameQueue(void) {
  if (listHead() != 0) return;
  const FrameRef head = newListEnd();
  const FrameRef tail = newListEnd();
  // On a partial failure both blocks are released and no list is published.
  if (head == 0 || tail == 0) {
    fmem::release(head);
    fmem::release(tail);
    return;
  }
  // An empty list is the two ends linked to each other.
  recordAt(head)->next = tail;
  recordAt(tail)->prev = head;
  SetAGlobal(kSlotFrameCacheList, static_cast<intptr_t>(head));
  SetAGlobal(kSlotFrameCacheLRU, static_cast<intptr_t>(tail));
  // Frame memory calls RemoveLRUFrame when it needs space.
  fmem::setPurgeProc(RemoveLRUFrame);
  setPurgeFileFramesSeam(PurgeFileFrames);
}

void KillFrameQueue(void) {
  // Files are closed and every entry purged before the ends are released, since purging walks the
  // list between them.
  CloseUp(0);
  PurgeAll();
  fmem::release(listHead());
  fmem::release(listTail());
  SetAGlobal(kSlotFrameCacheList, 0);
  SetAGlobal(kSlotFrameCacheLRU, 0);
  fmem::setPurgeProc(nullptr);
  setPurgeFileFramesSeam(nullptr);
}

void DeleteFrame(FrameRef entry) {
  CacheEntry *record = entryOf(entry);
  // next == 0 marks an entry that is already unlinked, so unlinking twice does nothing.
  if (record == nullptr || record->next == 0) return;
  recordAt(record->prev)->next = record->next;
  recordAt(record->next)->prev = record->prev;
  record->next = 0;
  record->prev = 0;
}

void InsertFrame(FrameRef entry) {
  CacheEntry *record = entryOf(entry);
  const FrameRef head = listHead();
  if (record == nullptr || head == 0) return;
  // Unlinking first means a hit that is already linked moves to the front instead of being linked
  // twice.
  DeleteFrame(entry);
  CacheEntry &front = *recordAt(head);
  record->prev = head;
  record->next = front.next;
  // The old first entry's prev is set before front.next is overwritten, while it can still be
  // reached.
  recordAt(front.next)->prev = entry;
  front.next = entry;
}

void PurgeFrame(FrameRef entry) {
  const CacheEntry *record = entryOf(entry);
  if (record == nullptr) return;
  // The data reference is read before the entry's own block, which holds the record, is released.
  const FrameRef data = record->data;
  DeleteFrame(entry);
  fmem::release(data);
  fmem::release(entry);
}

FrameRef FindFrame(int32_t fileID, int32_t key, const LRect *rect, int16_t depth) {
  if (rect == nullptr) return 0;
  // Using 64-bit arithmetic keeps right - left from overflowing for extreme rectangles.
  const int64_t width = int64_t{rect->right} - rect->left;
  const int64_t height = int64_t{rect->bottom} - rect->top;
  const FrameRef found = findEntry([&](FrameRef, const CacheEntry &e) {
    return e.type == kFrameCacheVideo && e.fileID == fileID && e.key == key && e.width == width &&
           e.height == height && (e.depth == depth || (depth == 24 && e.depth == 32));
  });
  // A hit moves to the most recently used end; a miss passes 0, which InsertFrame ignores.
  InsertFrame(found);
  return found;
}

FrameRef FindAudioSec(int32_t fileID, int32_t position, int32_t flags, int32_t length) {
  const FrameRef found = findEntry([&](FrameRef, const CacheEntry &e) {
    return e.type == kFrameCacheAudio && e.fileID == fileID && e.key == position && e.height == length &&
           e.width == (flags & kAudioSecFlagsMask);
  });
  InsertFrame(found);
  return found;
}

int32_t CacheTotal(void) {
  int64_t total = 0;
  // Each entry counts its data plus kEntryCost: two entries of 1000 bytes total 2080; the sum is
  // clamped to INT32_MAX.
  forEachEntry([&](FrameRef, const CacheEntry &e) { total += e.size + kEntryCost; });
  return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

}  // extern "C"
