// Storing into the frame cache and copying out of it: the choice between a
// new entry and a reused one, and the frame and audio copies.
#include <algorithm>
#include <cstring>

#include "engine/media/frame_cache.hpp"
#include "engine/media/frame_cache_pixels.hpp"
#include "lumacore/globals.h"

namespace luma::media::cache {
namespace {

int32_t entriesOfType(int16_t type) {
  int32_t count = 0;
  forEachEntry([&](FrameRef, const CacheEntry &e) { count += e.type == type ? 1 : 0; });
  return count;
}

// Clears an unlinked entry but for its data block.
void clearEntry(CacheEntry &record, FrameRef data) {
  record = CacheEntry{};
  record.data = data;
}

// A new unlinked entry with a data block of `bytes`, or 0 when the memory
// cannot hold both (after purging the least recently used entries).
FrameRef newEntry(int64_t bytes) {
  const FrameRef entry = fmem::allocate(sizeof(CacheEntry));
  if (entry == 0) return 0;
  const FrameRef data = fmem::allocate(bytes);
  if (data == 0) {
    fmem::release(entry);
    return 0;
  }
  clearEntry(*recordAt(entry), data);
  return entry;
}

// Among the `examined` least recently used entries of the type, the first
// whose data block holds exactly `bytes`: unlinked, then cleared but for its
// data block. Clearing first would lose the links that unlinking follows.
FrameRef reuseEntry(int16_t type, int64_t bytes, int32_t examined) {
  FrameRef reused = 0;
  walkFromOldest([&](FrameRef entry, const CacheEntry &e) {
    if (e.type != type) return true;
    if (examined-- <= 0) return false;
    if (fmem::requestedSize(e.data) != bytes) return true;
    reused = entry;
    return false;
  });
  if (reused == 0) return 0;
  DeleteFrame(reused);
  CacheEntry &record = *entryOf(reused);
  clearEntry(record, record.data);
  return reused;
}

// An unlinked, cleared entry of the type with a data block of `bytes`:
// fresh while the memory has room (and the type is within the limit of
// slot 176), else a reused one of that size when there is one.
FrameRef takeEntry(int16_t type, int64_t bytes) {
  const int32_t count = entriesOfType(type);
  const intptr_t limit = GetAGlobal(kSlotFrameCacheTypeLimit);
  const bool overLimit = limit > 0 && count > limit;
  if (!overLimit && PurgeFSpace() > bytes + kNewEntrySlack) return newEntry(bytes);
  const FrameRef reused = reuseEntry(type, bytes, count / 2);
  return reused != 0 ? reused : newEntry(bytes);
}

}  // namespace
}  // namespace luma::media::cache

using namespace luma::media;
using namespace luma::media::cache;

extern "C" {

Boolean AddFrame(int32_t fileID, int32_t key, const LRect *rect, int16_t depth, PPix pix) {
  const int32_t pixelBytes = packedPixelBytes(depth);
  if (listHead() == 0 || rect == nullptr || pix == nullptr || *pix == nullptr || pixelBytes == 0) return 0;
  const luma::video::PixView picture = luma::video::pixView(pix);
  if (picture.depth != 32 || picture.base == nullptr) return 0;
  if (rect->left < 0 || rect->top < 0 || rect->right > picture.width || rect->bottom > picture.height ||
      rect->left >= rect->right || rect->top >= rect->bottom) {
    return 0;
  }
  const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  // Up to 32767 x 32767 x 4 bytes: beyond 32 bits, which no frame memory holds.
  const int64_t bytes = int64_t{width} * height * pixelBytes;
  if (bytes > GetFHeapSize()) return 0;
  const FrameRef entry = takeEntry(kFrameCacheVideo, bytes);
  if (entry == 0) return 0;
  CacheEntry &record = *entryOf(entry);
  record.fileID = fileID;
  record.type = kFrameCacheVideo;
  record.size = static_cast<int32_t>(bytes);
  record.key = key;
  record.height = height;
  record.width = width;
  record.depth = depth;
  packFrame(picture, *rect, depth, fmem::address(record.data));
  InsertFrame(entry);
  return 1;
}

void GetFrame(FrameRef entry, int32_t x, int32_t y, PPix pix) {
  const CacheEntry *record = entryOf(entry);
  if (record == nullptr || record->type != kFrameCacheVideo || pix == nullptr || *pix == nullptr) return;
  const luma::video::PixView picture = luma::video::pixView(pix);
  if (picture.depth != 32 || picture.base == nullptr) return;
  unpackFrame(fmem::address(record->data), record->width, record->height, record->depth, picture, x, y);
  InsertFrame(entry);
}

Boolean AddAudioSec(int32_t fileID, int32_t position, int32_t flags, int32_t length, const void *data,
                    int32_t bytes) {
  if (listHead() == 0 || bytes < 0 || (data == nullptr && bytes > 0)) return 0;
  const FrameRef entry = takeEntry(kFrameCacheAudio, bytes);
  if (entry == 0) return 0;
  CacheEntry &record = *entryOf(entry);
  record.fileID = fileID;
  record.type = kFrameCacheAudio;
  record.size = bytes;
  record.key = position;
  record.height = length;
  record.width = flags & kAudioSecFlagsMask;
  if (bytes > 0) std::memcpy(fmem::address(record.data), data, static_cast<size_t>(bytes));
  InsertFrame(entry);
  return 1;
}

int32_t CopyAudioSec(FrameRef entry, void *buffer, int32_t bytes) {
  const CacheEntry *record = entryOf(entry);
  if (record == nullptr || record->type != kFrameCacheAudio || buffer == nullptr || bytes <= 0) return 0;
  const int32_t copied = std::min(bytes, record->size);
  std::memcpy(buffer, fmem::address(record->data), static_cast<size_t>(copied));
  return copied;
}

}  // extern "C"
