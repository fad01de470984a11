// The exported memory operations: handles, pointer blocks, the byte
// utilities and the last error. Zones and master pointers are in
// memory_zones.cpp.
#include "lumacore/memory.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/runtime/low_region.hpp"
#include "engine/runtime/memory_poison.hpp"
#include "engine/runtime/memory_zones.hpp"

using namespace luma::memory;

namespace {

OSErr gMemError = noErr;

// Keeps a handle's data from being purged while an operation works on it
// (a purge may run inside any allocation).
class BusyGuard {
 public:
  explicit BusyGuard(MasterPointer *mp) : mp_(mp), wasBusy_((mp->flags & kBusy) != 0) { mp_->flags |= kBusy; }
  ~BusyGuard() {
    if (!wasBusy_) mp_->flags &= static_cast<uint16_t>(~kBusy);
  }
  BusyGuard(const BusyGuard &) = delete;
  BusyGuard &operator=(const BusyGuard &) = delete;

 private:
  MasterPointer *mp_;
  bool wasBusy_;
};

// The data a caller sees: a non-empty resource handle hides its trailer.
uint32_t visibleSize(const MasterPointer *mp) {
  if ((mp->flags & kResource) && mp->size > 0)
    return mp->size > kResourceTrailerBytes ? mp->size - kResourceTrailerBytes : 0;
  return mp->size;
}

// A resource handle's trailer is hidden from callers while the handle holds
// it (in a sanitizer build, a caller's read or write there is reported).
void hideTrailer(const MasterPointer *mp) {
  const uint32_t visible = visibleSize(mp);
  if (mp->data && visible < mp->size) poison::hide(mp->data + visible, mp->size - visible);
}

// For an operation that works on a handle's whole data (it resizes the
// handle, or moves the bytes and a resource trailer with them): the trailer
// is shown for the scope and hidden again where it then lies.
class WholeData {
 public:
  explicit WholeData(MasterPointer *mp) : mp_(mp) {
    if (mp_->data) poison::show(mp_->data, mp_->size);
  }
  ~WholeData() { hideTrailer(mp_); }
  WholeData(const WholeData &) = delete;
  WholeData &operator=(const WholeData &) = delete;

 private:
  MasterPointer *mp_;
};

// The record behind a handle for the state calls; null, with -111, for a
// null handle or one that is not ours (nothing is then written).
MasterPointer *stateRecord(Handle h) {
  gMemError = noErr;
  if (!h || !isLiveRecord(h)) {
    gMemError = memWZErr;
    return nullptr;
  }
  return recordOf(h);
}

void setStateBit(Handle h, uint16_t bit, bool on) {
  if (MasterPointer *mp = stateRecord(h)) mp->flags = static_cast<uint16_t>(on ? mp->flags | bit : mp->flags & ~bit);
}

Handle newHandle(int32_t size, bool clear) {
  gMemError = noErr;
  if (size < 0) {
    gMemError = memFullErr;
    return nullptr;
  }
  bool released = false;
  MasterPointer *mp = takeRecord();
  if (!mp) {
    runReleaseStep();
    released = true;
    mp = takeRecord();
  }
  if (!mp) {
    gMemError = memFullErr;
    return nullptr;
  }
  if (size == 0) {
    attach(mp, &globalZone());
    return handleOf(mp);
  }
  // The record is on no list yet, so the release step cannot touch it.
  Block block = allocateBlock(static_cast<size_t>(size), BlockKind::HandleData, clear);
  if (!block.data && !released) {
    runReleaseStep();
    block = allocateBlock(static_cast<size_t>(size), BlockKind::HandleData, clear);
  }
  if (!block.data) {
    returnRecord(mp);
    gMemError = memFullErr;
    return nullptr;
  }
  mp->data = block.data;
  mp->size = static_cast<uint32_t>(size);
  attach(mp, block.zone);
  return handleOf(mp);
}

Ptr newPtr(int32_t size) {
  gMemError = noErr;
  if (size < 0) {
    gMemError = memFullErr;
    return nullptr;
  }
  // Pointer blocks are always zero-filled (heap blocks are cleared when
  // handed out, global ones are fresh or cleared pages), so the clear form
  // costs nothing more.
  Block block = allocateBlock(static_cast<size_t>(size), BlockKind::Pointer, true);
  if (!block.data) {
    runReleaseStep();
    block = allocateBlock(static_cast<size_t>(size), BlockKind::Pointer, true);
  }
  if (!block.data) {
    gMemError = memFullErr;
    return nullptr;
  }
  return block.data;
}

// Frees the handle's data; the handle becomes empty and global. The handle
// leaves its zone's list first: freeing the zone's last block destroys it.
void emptyHandle(MasterPointer *mp) {
  Zone *zone = mp->zone;
  detach(mp);
  if (mp->data) freeBlock(zone, mp->data, mp->size, BlockKind::HandleData, true);
  mp->data = nullptr;
  mp->size = 0;
  attach(mp, &globalZone());
}

// Resizes a live handle; MemError is already cleared. Size 0 empties it; an
// empty one takes a new block; otherwise its zone resizes the data in place
// or the data moves to a new block wherever a block of the new size goes.
// On failure (-108) the handle is unchanged. No release step here.
int16_t setHandleSize(MasterPointer *mp, int32_t newSize) {
  if (newSize < 0) {
    gMemError = memFullErr;
    return 1;
  }
  if (newSize == 0) {
    emptyHandle(mp);
    return 0;
  }
  const auto n = static_cast<size_t>(newSize);
  BusyGuard busy(mp);
  if (mp->data && resizeInZone(mp, n)) return 0;
  // Empty, or the zone could not resize: a new block wherever it goes.
  const Block block = allocateBlock(n, BlockKind::HandleData, false);
  if (!block.data) {
    gMemError = memFullErr;
    return 1;
  }
  Zone *oldZone = mp->zone;
  detach(mp);
  if (mp->data) {
    std::memcpy(block.data, mp->data, std::min<size_t>(mp->size, n));
    freeBlock(oldZone, mp->data, mp->size, BlockKind::HandleData, true);
  }
  mp->data = block.data;
  mp->size = static_cast<uint32_t>(n);
  attach(mp, block.zone);
  return 0;
}

// Opens a gap of `length` bytes at `offset` of the handle's data and copies
// `source` into it. The source may lie inside the handle's own data: it is
// found again after the data moves. Nothing is written when the handle
// cannot grow (MemError -108).
OSErr insertBytes(MasterPointer *mp, size_t offset, const void *source, size_t length) {
  const WholeData whole(mp);
  const size_t oldSize = mp->size;
  if (oldSize + length > INT32_MAX) {
    gMemError = memFullErr;
    return gMemError;
  }
  const auto *src = static_cast<const char *>(source);
  const bool inside = mp->data && src >= mp->data && src < mp->data + oldSize;
  const size_t sourceOffset = inside ? static_cast<size_t>(src - mp->data) : 0;
  if (setHandleSize(mp, static_cast<int32_t>(oldSize + length)) != 0) return gMemError;
  char *data = mp->data;
  std::memmove(data + offset + length, data + offset, oldSize - offset);
  char *gap = data + offset;
  if (!inside) {
    std::memcpy(gap, src, length);
  } else if (sourceOffset >= offset) {  // the source moved up with the tail
    std::memcpy(gap, data + sourceOffset + length, length);
  } else if (sourceOffset + length <= offset) {
    std::memcpy(gap, data + sourceOffset, length);
  } else {  // the source straddles the gap: its two halves are on either side
    const size_t below = offset - sourceOffset;
    std::memcpy(gap, data + sourceOffset, below);
    std::memcpy(gap + below, data + offset + length, length - below);
  }
  return noErr;
}

ReadProbe gReadProbe = ReadProbe::ProcessRead;

// Writes the bytes into a pipe and reads them back: the write fails with
// EFAULT when the source cannot be read.
bool probeThroughPipe(const void *address, void *out, size_t length) {
  static int fds[2] = {-1, -1};
  if (fds[0] < 0 && syscall(SYS_pipe2, fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    fds[0] = fds[1] = -1;
    return false;
  }
  if (syscall(SYS_write, fds[1], address, length) != static_cast<long>(length)) return false;
  return syscall(SYS_read, fds[0], out, length) == static_cast<long>(length);
}

// Reads `length` bytes at `address` into `out` without touching the address
// directly, so that an unreadable address gives false instead of a fault.
// The raw system calls keep sanitizer interceptors from reading the range.
bool probeRead(const void *address, void *out, size_t length) {
  const int savedErrno = errno;
  bool readable = false;
  bool fallBack = gReadProbe == ReadProbe::PipeWrite;
  if (!fallBack) {
    iovec local{out, length};
    iovec remote{const_cast<void *>(address), length};
    const long got = syscall(SYS_process_vm_readv, getpid(), &local, 1UL, &remote, 1UL, 0UL);
    readable = got == static_cast<long>(length);
    // Refused where reading one's own memory through the kernel is not allowed.
    fallBack = got < 0 && (errno == EPERM || errno == ENOSYS);
  }
  if (fallBack) readable = probeThroughPipe(address, out, length);
  errno = savedErrno;
  return readable;
}

}  // namespace

extern "C" {

// Nothing to prepare: the low region and the zones are made by the first
// allocation.
OSErr InitMemoryMgr(void) { return noErr; }

void MemoryTerminate(void) { purgeEveryZone(); }

OSErr MemError(void) { return gMemError; }

Handle ScNewHandle(int32_t size) { return newHandle(size, false); }
Handle ScNewHandleClear(int32_t size) { return newHandle(size, true); }

void ScDisposeHandle(Handle h) {
  gMemError = noErr;
  if (!h) {
    gMemError = nilHandleErr;
    return;
  }
  MasterPointer *mp = recordOf(h);
  if (!isLiveRecord(h) || !handleDataFreeable(mp)) {
    gMemError = memWZErr;  // not a block of ours: the record stays as it is
    return;
  }
  mp->flags &= static_cast<uint16_t>(~kLocked);
  if (mp->flags & kResource) removeFromResourceCache(h);
  Zone *zone = mp->zone;
  detach(mp);
  if (mp->data) freeBlock(zone, mp->data, mp->size, BlockKind::HandleData, true);
  returnRecord(mp);
}

int32_t ScGetHandleSize(Handle h) {
  if (!h || !isLiveRecord(h)) return 0;
  return static_cast<int32_t>(visibleSize(recordOf(h)));
}

int16_t ScSetHandleSize(Handle h, int32_t newSize) {
  gMemError = noErr;
  if (!h || !isLiveRecord(h)) {
    gMemError = memWZErr;
    return 1;
  }
  MasterPointer *mp = recordOf(h);
  const WholeData whole(mp);
  return setHandleSize(mp, newSize);
}

Handle ScHLock(Handle h) {
  setStateBit(h, kLocked, true);
  return h;
}

Handle ScHUnlock(Handle h) {
  setStateBit(h, kLocked, false);
  return h;
}

int16_t ScHGetState(Handle h) {
  const MasterPointer *mp = stateRecord(h);
  return mp && (mp->flags & kLocked) ? 1 : 0;
}

void ScHSetState(Handle h, int32_t state) { setStateBit(h, kLocked, (state & 0xFF) != 0); }
void ScHPurge(Handle h) { setStateBit(h, kPurgeable, true); }
void ScHNoPurge(Handle h) { setStateBit(h, kPurgeable, false); }

int16_t IsPurgeableHandle(Handle h) {
  const MasterPointer *mp = stateRecord(h);
  return mp && (mp->flags & (kPurgeable | kLocked)) == kPurgeable ? 1 : 0;
}

void SetResHandle(Handle h, int32_t flag) {
  setStateBit(h, kResource, (flag & 1) != 0);
  if (MasterPointer *mp = isLiveRecord(h) ? recordOf(h) : nullptr) {
    if (mp->data) poison::show(mp->data, mp->size);  // a detached handle shows its trailer again
    hideTrailer(mp);
  }
}

OSErr ScHandToHand(Handle *h) {
  gMemError = noErr;
  if (!h || !*h) {
    gMemError = nilHandleErr;
    return gMemError;
  }
  if (!isLiveRecord(*h)) {
    gMemError = memWZErr;
    return gMemError;
  }
  MasterPointer *source = recordOf(*h);
  const uint32_t size = visibleSize(source);
  BusyGuard busy(source);  // the copy's allocation may purge
  Handle copy = newHandle(static_cast<int32_t>(size), false);
  if (!copy) return gMemError;
  if (size) std::memcpy(*copy, source->data, size);
  *h = copy;
  return noErr;
}

OSErr ScHandAndHand(Handle source, Handle dest) {
  gMemError = noErr;
  if (!source || !dest) {
    gMemError = nilHandleErr;
    return gMemError;
  }
  if (!isLiveRecord(source) || !isLiveRecord(dest)) {
    gMemError = memWZErr;
    return gMemError;
  }
  MasterPointer *from = recordOf(source);
  const uint32_t length = visibleSize(from);
  if (!from->data || length == 0) {
    gMemError = nilHandleErr;
    return gMemError;
  }
  BusyGuard busy(from);
  MasterPointer *to = recordOf(dest);
  return insertBytes(to, visibleSize(to), from->data, length);
}

OSErr ScPtrAndHand(const void *source, Handle dest, int32_t length) {
  gMemError = noErr;
  if (!source || !dest) {
    gMemError = nilHandleErr;
    return gMemError;
  }
  if (!isLiveRecord(dest)) {
    gMemError = memWZErr;
    return gMemError;
  }
  if (length < 0) {
    gMemError = memFullErr;
    return gMemError;
  }
  if (length == 0) return noErr;
  MasterPointer *to = recordOf(dest);
  return insertBytes(to, visibleSize(to), source, static_cast<size_t>(length));
}

OSErr ScPtrToHand(const void *source, Handle *dest, int32_t length) {
  gMemError = noErr;
  if (!dest || (!source && length > 0)) {
    gMemError = nilHandleErr;
    return gMemError;
  }
  *dest = nullptr;
  Handle h = newHandle(length, false);
  if (!h) return gMemError;
  if (length > 0) std::memcpy(*h, source, static_cast<size_t>(length));
  *dest = h;
  return noErr;
}

Ptr ScNewPtr(int32_t size) { return newPtr(size); }
Ptr ScNewPtrClear(int32_t size) { return newPtr(size); }

void ScDisposePtr(Ptr p) {
  gMemError = noErr;
  size_t size = 0;
  Zone *zone = p ? zoneOfPointer(p, &size) : nullptr;
  if (!zone) {
    gMemError = memWZErr;
    return;
  }
  freeBlock(zone, p, size, BlockKind::Pointer, true);
}

int32_t ScGetPtrSize(Ptr p) {
  gMemError = noErr;
  size_t size = 0;
  if (!p || !zoneOfPointer(p, &size)) {
    gMemError = memWZErr;
    return 0;
  }
  return static_cast<int32_t>(size);
}

void ScSetPtrSize(Ptr *p, int32_t newSize) {
  gMemError = noErr;
  size_t oldSize = 0;
  Zone *oldZone = p && *p ? zoneOfPointer(*p, &oldSize) : nullptr;
  if (!oldZone) {
    gMemError = memWZErr;
    return;
  }
  // A pointer block never resizes in place. When the new block cannot be
  // had, the old one stays where it is, untouched.
  Ptr moved = newPtr(newSize);
  if (!moved) return;
  // The release step inside newPtr may have freed blocks, but not this one:
  // pointer blocks are never purged.
  std::memcpy(moved, *p, std::min<size_t>(oldSize, static_cast<size_t>(newSize)));
  freeBlock(oldZone, *p, oldSize, BlockKind::Pointer, true);
  *p = moved;
}

void ScBlockMove(const void *source, void *dest, int32_t length) {
  if (source && dest && length > 0) std::memmove(dest, source, static_cast<size_t>(length));
}

void FillMem(void *dest, int32_t length, uint8_t byte) {
  if (dest && length > 0) std::memset(dest, byte, static_cast<size_t>(length));
}

int16_t ScIsValidPtr(const void *p) {
  char byte;
  return p && probeRead(p, &byte, 1) ? 1 : 0;
}

int16_t ScIsValidHandle(Handle h) {
  // The master pointer's first field is the full data address.
  Ptr data = nullptr;
  if (!h || !probeRead(h, &data, sizeof data)) return 0;
  char byte;
  return !data || probeRead(data, &byte, 1) ? 1 : 0;
}

void InsertHandItem(int32_t index, Handle h, int16_t itemSize, const void *source) {
  gMemError = noErr;
  if (!h || !source) {
    gMemError = nilHandleErr;
    return;
  }
  if (!isLiveRecord(h)) {
    gMemError = memWZErr;
    return;
  }
  if (itemSize < 0) {
    gMemError = memFullErr;
    return;
  }
  if (itemSize == 0) return;
  MasterPointer *mp = recordOf(h);
  const auto item = static_cast<uint32_t>(itemSize);
  const uint32_t count = visibleSize(mp) / item;
  // -1, any other negative index and an index at or past the count append.
  const uint32_t at = index < 0 || static_cast<uint32_t>(index) >= count ? count : static_cast<uint32_t>(index);
  insertBytes(mp, size_t{at} * item, source, item);
}

void DeleteHandItem(int32_t index, Handle h, int16_t itemSize) {
  gMemError = noErr;
  if (!h) {
    gMemError = nilHandleErr;
    return;
  }
  if (!isLiveRecord(h)) {
    gMemError = memWZErr;
    return;
  }
  if (itemSize <= 0) return;
  MasterPointer *mp = recordOf(h);
  const WholeData whole(mp);
  const auto item = static_cast<uint32_t>(itemSize);
  const uint32_t count = visibleSize(mp) / item;
  if (index < 0 || static_cast<uint32_t>(index) >= count) return;  // no such item: nothing to delete
  // Rotate the item to the very end (past a resource trailer) and cut it off;
  // when the handle cannot shrink, rotate it back so that nothing changed.
  char *first = mp->data + size_t{static_cast<uint32_t>(index)} * item;
  char *end = mp->data + mp->size;
  std::rotate(first, first + item, end);
  if (setHandleSize(mp, static_cast<int32_t>(mp->size - item)) != 0) {
    std::rotate(first, end - item, end);
  }
}

Handle NilHandle(Handle h) {
  if (h) ScDisposeHandle(h);
  return nullptr;
}

Ptr NilPtr(Ptr p) {
  if (p) ScDisposePtr(p);
  return nullptr;
}

int32_t GetMaxAllocInHeap(void) { return maxAllocInHeap(); }
void SetMaxAllocInHeap(int32_t bytes) { setMaxAllocInHeap(bytes); }

int32_t ScMaxMem(const int32_t *value) { return value ? *value : 0; }

Boolean ScInLowRegion(const void *address) { return luma::memory::low::contains(address) ? 1 : 0; }

}  // extern "C"

void luma::memory::setReadProbe(ReadProbe probe) { gReadProbe = probe; }

extern "C" {

// The older names.
Handle NewHandle(int32_t size) { return ScNewHandle(size); }
Handle NewHandleClear(int32_t size) { return ScNewHandleClear(size); }
void DisposeHandle(Handle h) { ScDisposeHandle(h); }
void DisposHandle(Handle h) { ScDisposeHandle(h); }
int32_t GetHandleSize(Handle h) { return ScGetHandleSize(h); }
int16_t SetHandleSize(Handle h, int32_t newSize) { return ScSetHandleSize(h, newSize); }
Handle HLock(Handle h) { return ScHLock(h); }
Handle HUnlock(Handle h) { return ScHUnlock(h); }
int16_t HGetState(Handle h) { return ScHGetState(h); }
void HSetState(Handle h, int32_t state) { ScHSetState(h, state); }
void HPurge(Handle h) { ScHPurge(h); }
void HNoPurge(Handle h) { ScHNoPurge(h); }
OSErr HandToHand(Handle *h) { return ScHandToHand(h); }
OSErr HandAndHand(Handle source, Handle dest) { return ScHandAndHand(source, dest); }
OSErr PtrAndHand(const void *source, Handle dest, int32_t length) { return ScPtrAndHand(source, dest, length); }
OSErr PtrToHand(const void *source, Handle *dest, int32_t length) { return ScPtrToHand(source, dest, length); }
Ptr NewPtr(int32_t size) { return ScNewPtr(size); }
Ptr NewPtrClear(int32_t size) { return ScNewPtrClear(size); }
void DisposePtr(Ptr p) { ScDisposePtr(p); }
void DisposPtr(Ptr p) { ScDisposePtr(p); }
int32_t GetPtrSize(Ptr p) { return ScGetPtrSize(p); }
void SetPtrSize(Ptr *p, int32_t newSize) { ScSetPtrSize(p, newSize); }
void BlockMove(const void *source, void *dest, int32_t length) { ScBlockMove(source, dest, length); }

}  // extern "C"
