#include "engine/runtime/low_region.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <utility>

#include "engine/runtime/memory_poison.hpp"
#ifdef LUMA_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace luma::memory::low {
namespace {

constexpr uintptr_t kTwoGiB = uintptr_t{1} << 31;
constexpr size_t kMiB = size_t{1} << 20;

// Largest first; the region must hold the master-pointer area and leave room
// for a fair number of runs.
constexpr size_t kCandidateSizes[] = {1024 * kMiB, 512 * kMiB, 256 * kMiB, 128 * kMiB, 64 * kMiB};

struct State {
  bool tried = false;
  uintptr_t base = 0;
  size_t bytes = 0;
  // Free page runs of the run area, by address (for merging) and by size
  // then address (for best fit). Both hold byte offsets and lengths.
  std::map<uintptr_t, size_t> freeByAddress;
  std::set<std::pair<size_t, uintptr_t>> freeBySize;
  size_t freeBytes = 0;
  // Runs given back but kept with their pages, oldest first.
  struct Kept {
    uintptr_t offset;
    size_t length;
    size_t dirtyBytes;
  };
  Kept kept[16] = {};
  size_t keptCount = 0;
  size_t keptBytes = 0;
  // Sanitizer builds: the run area is poisoned up to this offset. Runs
  // come and go back poisoned; the part of the area that was never handed
  // out is poisoned a window ahead of the highest run so far, so that the
  // cost follows the memory used rather than the region's size.
  size_t hiddenTo = 0;
};

constexpr size_t kHiddenAheadBytes = 16 * kMiB;

State &state() {
  static State s;
  return s;
}

// A fixed placement that never replaces an existing mapping. NORESERVE: the
// pages cost nothing until touched.
void *reserveAt(uintptr_t hint, size_t length) {
  void *p = mmap(reinterpret_cast<void *>(hint), length, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (reinterpret_cast<uintptr_t>(p) != hint) {  // a kernel that took the flag as a hint only
    munmap(p, length);
    return nullptr;
  }
  return p;
}

// The kernel's own low placement (first 2 GiB), when no hint is free.
void *reserve32(size_t length) {
  void *p = mmap(nullptr, length, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_32BIT, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (reinterpret_cast<uintptr_t>(p) + length > kTwoGiB) {
    munmap(p, length);
    return nullptr;
  }
  return p;
}

}  // namespace

Reservation reserveBelow2GiB() {
  for (size_t length : kCandidateSizes) {
    for (uintptr_t hint : kCandidateAddresses) {
      if (hint + length > kTwoGiB) continue;
      if (void *p = reserveAt(hint, length)) return {reinterpret_cast<uintptr_t>(p), length, false};
    }
  }
  for (size_t length : kCandidateSizes) {
    if (void *p = reserve32(length)) return {reinterpret_cast<uintptr_t>(p), length, true};
  }
  return {};
}

namespace {

// May throw std::bad_alloc; leaves both maps as they were when it does.
void insertFree(State &s, uintptr_t offset, size_t length) {
  auto [it, inserted] = s.freeByAddress.emplace(offset, length);
  try {
    s.freeBySize.emplace(length, offset);
  } catch (...) {
    if (inserted) s.freeByAddress.erase(it);
    throw;
  }
}

void eraseFree(State &s, std::map<uintptr_t, size_t>::iterator it) {
  s.freeBySize.erase({it->second, it->first});
  s.freeByAddress.erase(it);
}

// Best fit from the free runs; length is whole pages.
void *takeFromMaps(State &s, size_t length) {
  auto fit = s.freeBySize.lower_bound({length, 0});
  if (fit == s.freeBySize.end()) return nullptr;
  const auto [runLength, offset] = *fit;
  if (runLength == length) {
    eraseFree(s, s.freeByAddress.find(offset));
  } else {
    // Keep the remainder in the same map nodes: handing out a run never
    // allocates, so it cannot fail half-way.
    auto byAddress = s.freeByAddress.extract(offset);
    byAddress.key() = offset + length;
    byAddress.mapped() = runLength - length;
    s.freeByAddress.insert(std::move(byAddress));
    auto bySize = s.freeBySize.extract(fit);
    bySize.value() = {runLength - length, offset + length};
    s.freeBySize.insert(std::move(bySize));
  }
  s.freeBytes -= length;
  return reinterpret_cast<void *>(s.base + offset);
}

// Merges the run into the free runs; its pages go back to the system.
void returnToMaps(State &s, void *run, size_t length) {
  // The pages go back to the system now; the range stays reserved and reads
  // as zeros when it is handed out again.
  madvise(run, length, MADV_DONTNEED);
  s.freeBytes += length;
  const uintptr_t offset = reinterpret_cast<uintptr_t>(run) - s.base;
  auto next = s.freeByAddress.find(offset + length);
  auto prev = s.freeByAddress.lower_bound(offset);
  if (prev != s.freeByAddress.begin()) {
    prev = std::prev(prev);
    if (prev->first + prev->second != offset) prev = s.freeByAddress.end();
  } else {
    prev = s.freeByAddress.end();
  }
  // Merging reuses the neighbours' map nodes; only a run without free
  // neighbours needs new nodes.
  if (prev != s.freeByAddress.end()) {
    size_t merged = prev->second + length;
    if (next != s.freeByAddress.end()) {
      merged += next->second;
      eraseFree(s, next);
    }
    auto bySize = s.freeBySize.extract({prev->second, prev->first});
    prev->second = merged;
    bySize.value() = {merged, prev->first};
    s.freeBySize.insert(std::move(bySize));
  } else if (next != s.freeByAddress.end()) {
    const size_t merged = next->second + length;
    auto bySize = s.freeBySize.extract({next->second, next->first});
    auto byAddress = s.freeByAddress.extract(next);
    byAddress.key() = offset;
    byAddress.mapped() = merged;
    s.freeByAddress.insert(std::move(byAddress));
    bySize.value() = {merged, offset};
    s.freeBySize.insert(std::move(bySize));
  } else {
    try {
      insertFree(s, offset, length);
    } catch (const std::bad_alloc &) {
      // No process memory for the bookkeeping: the range stays out of use
      // (its pages are already back with the system).
      s.freeBytes -= length;
    }
  }
}

// Keeps the window ahead of a run that ends at `end` (an offset) poisoned.
void hideAhead(State &s, size_t end) {
  if constexpr (poison::kActive) {
    const size_t to = std::min(end + kHiddenAheadBytes, s.bytes);
    if (to <= s.hiddenTo) return;
    poison::hide(reinterpret_cast<void *>(s.base + s.hiddenTo), to - s.hiddenTo);
    s.hiddenTo = to;
  }
}

void dropKept(State &s, size_t index) {
  const State::Kept run = s.kept[index];
  for (size_t i = index + 1; i < s.keptCount; ++i) s.kept[i - 1] = s.kept[i];
  --s.keptCount;
  s.keptBytes -= run.length;
}

}  // namespace

bool ensure() {
  State &s = state();
  if (s.tried) return s.base != 0;
  s.tried = true;
  const Reservation reservation = reserveBelow2GiB();
  if (!reservation.bytes) return false;
  s.base = reservation.base;
  s.bytes = reservation.bytes;
  try {
    insertFree(s, kMasterAreaBytes, s.bytes - kMasterAreaBytes);
  } catch (const std::bad_alloc &) {
    munmap(reinterpret_cast<void *>(s.base), s.bytes);
    s.base = 0;
    s.bytes = 0;
    return false;
  }
  s.freeBytes = s.bytes - kMasterAreaBytes;
  // Nothing is handed out yet: the master-pointer area (records are shown as
  // they are taken) and the runs stay hidden until they are.
  poison::hide(reinterpret_cast<void *>(s.base), kMasterAreaBytes);
  s.hiddenTo = kMasterAreaBytes;
  hideAhead(s, kMasterAreaBytes);
#ifdef LUMA_ADDRESS_SANITIZER
  // The leak checker does not look into our own mapping: the data of large
  // handles is reached only through the master pointers, so their area is
  // made a root for it.
  __lsan_register_root_region(reinterpret_cast<void *>(s.base), kMasterAreaBytes);
#endif
  return true;
}

uintptr_t base() { return state().base; }
size_t bytes() { return state().bytes; }
char *masterArea() { return reinterpret_cast<char *>(state().base); }

void *allocateRun(size_t length, size_t *dirtyBytes) {
  *dirtyBytes = 0;
  if (!ensure() || length == 0) return nullptr;
  State &s = state();
  length = roundToPages(length);
  for (size_t i = s.keptCount; i-- > 0;) {
    if (s.kept[i].length != length) continue;
    const State::Kept run = s.kept[i];
    dropKept(s, i);
    s.freeBytes -= length;
    *dirtyBytes = run.dirtyBytes;
    return reinterpret_cast<void *>(s.base + run.offset);
  }
  void *run = takeFromMaps(s, length);
  if (!run && s.keptCount) {
    trimCache();
    run = takeFromMaps(s, length);
  }
  if (run) hideAhead(s, reinterpret_cast<uintptr_t>(run) - s.base + length);
  return run;
}

void releaseRun(void *run, size_t length, size_t dirtyBytes) {
  if (!run || length == 0) return;
  State &s = state();
  length = roundToPages(length);
  poison::hide(run, length);
  if (length > kCachedRunBytes) {
    returnToMaps(s, run, length);
    return;
  }
  // Oldest kept runs make room.
  while (s.keptCount && (s.keptCount == std::size(s.kept) || s.keptBytes + length > kCacheBytes)) {
    const State::Kept oldest = s.kept[0];
    dropKept(s, 0);
    s.freeBytes -= oldest.length;
    returnToMaps(s, reinterpret_cast<void *>(s.base + oldest.offset), oldest.length);
  }
  s.kept[s.keptCount++] = {reinterpret_cast<uintptr_t>(run) - s.base, length, std::min(dirtyBytes, length)};
  s.keptBytes += length;
  s.freeBytes += length;
}

void trimCache() {
  State &s = state();
  while (s.keptCount) {
    const State::Kept oldest = s.kept[0];
    dropKept(s, 0);
    s.freeBytes -= oldest.length;
    returnToMaps(s, reinterpret_cast<void *>(s.base + oldest.offset), oldest.length);
  }
}

size_t freeBytes() { return state().freeBytes; }
size_t cachedBytes() { return state().keptBytes; }

}  // namespace luma::memory::low
