// The low address region: address space reserved once, below 2 GiB, so that
// master pointers and pointer blocks fit the 4-byte fields of the engine's
// records. The region starts with the master-pointer area (fixed place, so a
// handle is recognised by arithmetic alone); the rest is handed out in runs
// of whole pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace luma::memory::low {

inline constexpr size_t kPageBytes = 4096;

// Reserves address space below 2 GiB: the largest size from 1 GiB down to
// 64 MiB, at the first free candidate address (0x20000000 first, which is
// free in AddressSanitizer processes too), else where the kernel's own
// 32-bit placement puts it. bytes == 0 when nothing could be had.
struct Reservation {
  uintptr_t base = 0;
  size_t bytes = 0;
  bool kernelPlaced = false;  // the fallback was used
};
inline constexpr uintptr_t kCandidateAddresses[] = {0x20000000, 0x40000000, 0x10000000,
                                                    0x30000000, 0x50000000, 0x60000000};
Reservation reserveBelow2GiB();

// Reserves the region on first use. False when no low address space could
// be had; every caller then reports exhaustion.
bool ensure();

// The region's bounds; both 0 before the reservation.
uintptr_t base();
size_t bytes();
inline bool contains(const void *p, size_t length = 1) {
  const auto address = reinterpret_cast<uintptr_t>(p);
  return address >= base() && length <= bytes() && address - base() <= bytes() - length;
}

// The master-pointer area at the region's start: room for 400 blocks of
// 744 records (the record count of a 0x640000-byte heap of 16 KB blocks),
// each block 24 KB here because a record is 32 bytes. Reserved only; pages
// are touched as blocks are carved.
inline constexpr size_t kMasterBlockBytes = 24 * 1024;
inline constexpr size_t kMasterBlockLimit = 400;
inline constexpr size_t kMasterAreaBytes = kMasterBlockBytes * kMasterBlockLimit;
char *masterArea();

// A run of whole pages from the rest of the region; null when the region is
// full. In a sanitizer build a run comes and goes back hidden (poisoned):
// its user shows what it hands out. *dirtyBytes receives how many bytes from the run's start may still
// hold old data: 0 for pages that are fresh or were returned to the system,
// which read as zeros.
void *allocateRun(size_t length, size_t *dirtyBytes);
// Gives a run back; `dirtyBytes` from its start may hold data. Runs up to
// kCachedRunBytes are kept for the next request of the same length, up to
// kCacheBytes in all, so that a zone or a block that comes and goes costs
// no system call; every other run's pages go back to the system at once.
inline constexpr size_t kCachedRunBytes = 256 * 1024;
inline constexpr size_t kCacheBytes = 2 * 1024 * 1024;
void releaseRun(void *run, size_t length, size_t dirtyBytes);
// Returns the kept runs' pages to the system.
void trimCache();
// Bytes not handed out, kept runs included, and the kept runs alone.
size_t freeBytes();
size_t cachedBytes();

inline size_t roundToPages(size_t length) { return (length + kPageBytes - 1) & ~(kPageBytes - 1); }

}  // namespace luma::memory::low
