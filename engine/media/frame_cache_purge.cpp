// Giving up entries: the purges by file, size and type, and the frame
// memory's purge call with its spared small entries.
#include "engine/media/frame_cache.hpp"
#include "lumacore/media_files.h"

namespace luma::media::cache {
namespace {

// The file a key names: audio keys carry a speed or a mix number in their
// high 16 bits.
int16_t fileOfKey(int32_t fileID) { return static_cast<int16_t>(fileID & 0xFFFF); }

bool isBigFrame(const CacheEntry &e) { return e.type == kFrameCacheVideo && e.width > 100 && e.height > 75; }

// Thumbnails and the peak seconds that draw waveforms: many small entries
// that are cheap to keep and slow to make again.
bool isSpared(const CacheEntry &e) {
  return (e.type == kFrameCacheVideo && !isBigFrame(e)) ||
         (e.type == kFrameCacheAudio && e.height == kAudioSecondPeaks);
}

}  // namespace
}  // namespace luma::media::cache

using namespace luma::media;
using namespace luma::media::cache;

extern "C" {

void PurgeFileFrames(int16_t fileID) {
  if (fileID <= 0) return;
  purgeWhere([&](const CacheEntry &e) { return fileOfKey(e.fileID) == fileID; });
}

void UnCacheFrames(void) {
  purgeWhere([](const CacheEntry &e) { return GetFileFramesTemporary(fileOfKey(e.fileID)) != 0; });
}

void PurgeBigFrames(void) { purgeWhere(isBigFrame); }

void PurgeBigAudio(void) {
  purgeWhere([](const CacheEntry &e) { return e.type == kFrameCacheAudio && e.height != kAudioSecondPeaks; });
}

void PurgeTypeFrames(int16_t typeMask) {
  purgeWhere([&](const CacheEntry &e) { return (e.type & typeMask) != 0; });
}

void PurgeAll(void) {
  purgeWhere([](const CacheEntry &) { return true; });
  fmem::returnFreePages();
}

int32_t RemoveLRUFrame(int32_t bytes) {
  // 64-bit sums: a request near 2^31 plus the margin must not wrap.
  const int64_t target = int64_t{bytes} + kPurgeExtra;
  const int64_t spareLimit = GetFHeapSize() / 4;
  int64_t freed = 0, spared = 0;
  bool sparing = true;
  const auto purgeOldest = [&](FrameRef entry, const CacheEntry &e) {
    if (freed >= target) return false;
    if (sparing && isSpared(e)) {
      spared += e.size + kEntryCost;
      // Past a quarter of the memory, small entries are no longer spared:
      // the walk starts again from the oldest.
      if (spared > spareLimit) sparing = false;
      return sparing;
    }
    freed += e.size + kEntryCost;
    PurgeFrame(entry);
    return true;
  };
  walkFromOldest(purgeOldest);
  if (!sparing) walkFromOldest(purgeOldest);
  return static_cast<int32_t>(freed);
}

}  // extern "C"
