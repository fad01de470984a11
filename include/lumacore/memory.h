/* Memory handles: relocatable blocks reached through a master pointer, and
   fixed pointer blocks. Every operation exists under its Sc name and under
   the older plain name; both do exactly the same.

   A Handle is the address of a master pointer whose first field is the data
   address (**h is the first byte); fetch *h again after any call that may
   resize the block. Handles and pointer blocks live below 2 GiB, so they fit
   the 4-byte fields of the engine's records (Handle32, Ptr32 below).
   Sizes are 32-bit signed; a negative size is refused as out of memory.
   Not thread-safe: blocks are made and freed on the main thread only. */
#ifndef LUMACORE_MEMORY_H
#define LUMACORE_MEMORY_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Start-up and shut-down. InitMemoryMgr always succeeds; MemoryTerminate
   purges every zone (purgeable, unlocked handles lose their data). */
LUMA_API OSErr InitMemoryMgr(void);
LUMA_API void MemoryTerminate(void);

/* The last memory error: 0, -108 out of memory, -109 null argument to a
   dispose or append call, -111 block not freed or null argument to a state
   call. Calls that set it clear it first; the size, copy, fill and validity
   calls leave it alone. */
LUMA_API OSErr MemError(void);

/* Handles. Size 0 gives an empty handle (no data). Blocks of 8192 bytes or
   less (the heap threshold) are zero-filled; the Clear form zero-fills any. */
LUMA_API Handle ScNewHandle(int32_t size);
LUMA_API Handle NewHandle(int32_t size);
LUMA_API Handle ScNewHandleClear(int32_t size);
LUMA_API Handle NewHandleClear(int32_t size);
LUMA_API void ScDisposeHandle(Handle h);
LUMA_API void DisposeHandle(Handle h);
LUMA_API void DisposHandle(Handle h);
/* The size in bytes; a non-empty resource handle reports its data without
   the 10-byte trailer. */
LUMA_API int32_t ScGetHandleSize(Handle h);
LUMA_API int32_t GetHandleSize(Handle h);
/* 0 on success, 1 on failure (MemError -108 or -111). The data may move. */
LUMA_API int16_t ScSetHandleSize(Handle h, int32_t newSize);
LUMA_API int16_t SetHandleSize(Handle h, int32_t newSize);

/* Handle state: locked (bit 0 of the state), purgeable (may lose its data
   when memory runs short, unless locked), resource (hides a 10-byte trailer;
   purged, it ceases to exist). A null handle sets -111. */
LUMA_API Handle ScHLock(Handle h);
LUMA_API Handle HLock(Handle h);
LUMA_API Handle ScHUnlock(Handle h);
LUMA_API Handle HUnlock(Handle h);
LUMA_API int16_t ScHGetState(Handle h);
LUMA_API int16_t HGetState(Handle h);
LUMA_API void ScHSetState(Handle h, int32_t state);
LUMA_API void HSetState(Handle h, int32_t state);
LUMA_API void ScHPurge(Handle h);
LUMA_API void HPurge(Handle h);
LUMA_API void ScHNoPurge(Handle h);
LUMA_API void HNoPurge(Handle h);
LUMA_API int16_t IsPurgeableHandle(Handle h);
LUMA_API void SetResHandle(Handle h, int32_t flag);

/* Copies and appends: 0, -108 (nothing changed), or -109 for a null
   argument or an empty source. A source may lie inside the destination. */
LUMA_API OSErr ScHandToHand(Handle *h);
LUMA_API OSErr HandToHand(Handle *h);
LUMA_API OSErr ScHandAndHand(Handle source, Handle dest);
LUMA_API OSErr HandAndHand(Handle source, Handle dest);
LUMA_API OSErr ScPtrAndHand(const void *source, Handle dest, int32_t length);
LUMA_API OSErr PtrAndHand(const void *source, Handle dest, int32_t length);
LUMA_API OSErr ScPtrToHand(const void *source, Handle *dest, int32_t length);
LUMA_API OSErr PtrToHand(const void *source, Handle *dest, int32_t length);

/* Pointer blocks: fixed, zero-filled, 16-byte aligned, from the low address
   region. ScSetPtrSize always moves the block; when no new block can be had
   (-108) the old one stays where it was. Null or a foreign address: -111. */
LUMA_API Ptr ScNewPtr(int32_t size);
LUMA_API Ptr NewPtr(int32_t size);
LUMA_API Ptr ScNewPtrClear(int32_t size);
LUMA_API Ptr NewPtrClear(int32_t size);
LUMA_API void ScDisposePtr(Ptr p);
LUMA_API void DisposePtr(Ptr p);
LUMA_API void DisposPtr(Ptr p);
LUMA_API int32_t ScGetPtrSize(Ptr p);
LUMA_API int32_t GetPtrSize(Ptr p);
LUMA_API void ScSetPtrSize(Ptr *p, int32_t newSize);
LUMA_API void SetPtrSize(Ptr *p, int32_t newSize);

/* Byte utilities. BlockMove copies overlapping ranges correctly. The
   validity checks never fault: they ask whether the bytes can be read. */
LUMA_API void ScBlockMove(const void *source, void *dest, int32_t length);
LUMA_API void BlockMove(const void *source, void *dest, int32_t length);
LUMA_API void FillMem(void *dest, int32_t length, uint8_t byte);
LUMA_API int16_t ScIsValidPtr(const void *p);
LUMA_API int16_t ScIsValidHandle(Handle h);

/* Arrays of fixed-size items held in a handle. Insert: a negative index or
   one at or past the count appends; nothing is written when the handle
   cannot grow (-108). Delete: an index out of range changes nothing. */
LUMA_API void InsertHandItem(int32_t index, Handle h, int16_t itemSize, const void *source);
LUMA_API void DeleteHandItem(int32_t index, Handle h, int16_t itemSize);

/* Dispose when not null and return null: `h = NilHandle(h);`. */
LUMA_API Handle NilHandle(Handle h);
LUMA_API Ptr NilPtr(Ptr p);

/* Requests above this many bytes (8192 by default) go to global memory,
   others to the small-block heaps. */
LUMA_API int32_t GetMaxAllocInHeap(void);
LUMA_API void SetMaxAllocInHeap(int32_t bytes);
/* The value stored at the address; 0 for a null address. */
LUMA_API int32_t ScMaxMem(const int32_t *value);

/* 1 when the address lies in the low address region that master pointers
   and pointer blocks come from, else 0 (also before the first allocation).
   The 32-bit fields below accept only such addresses. */
LUMA_API Boolean ScInLowRegion(const void *address);

LUMA_EXTERN_C_END

/* A Handle or pointer block stored in a 4-byte record field. Master pointers
   and pointer blocks live in the low region below 2 GiB, so their addresses
   fit. */

#ifdef __cplusplus
#include <cstdio>
#include <cstdlib>
#include <cstring>
namespace luma {
/* Typed 32-bit field: converts both ways. Null, or an address of the low
   region (a handle or a pointer block); any other address is refused with a
   message on standard error and an abort (a programming error, not a
   run-time condition): a stack or heap address that happens to lie below
   4 GiB would otherwise pass and be used later as a handle. */
template <class T>
class Field32 {
 public:
  Field32() = default;
  Field32(T value) : bits_(narrow(value)) {}
  Field32 &operator=(T value) {
    bits_ = narrow(value);
    return *this;
  }
  operator T() const { return reinterpret_cast<T>(static_cast<uintptr_t>(bits_)); }
  T get() const { return *this; }
  uint32_t bits() const { return bits_; }

 private:
  static uint32_t narrow(T value) {
    const auto address = reinterpret_cast<uintptr_t>(value);
    if (address != 0 && !ScInLowRegion(reinterpret_cast<const void *>(address))) {
      std::fprintf(stderr, "lumacore: address %p is no handle or pointer block of the low region: "
                   "it does not fit a 32-bit field\n", reinterpret_cast<void *>(address));
      std::abort();
    }
    return static_cast<uint32_t>(address);
  }
  uint32_t bits_ = 0;
};

/* A 32-bit field of a packed record at any offset, read or written as bytes:
   the fields of the byte layouts often sit at offsets that are not multiples
   of 4, where working on a Field32 in place would use a misaligned object. */
template <class T>
T loadField32(const void *record, size_t offset) {
  uint32_t bits = 0;
  std::memcpy(&bits, static_cast<const char *>(record) + offset, sizeof bits);
  return reinterpret_cast<T>(static_cast<uintptr_t>(bits));
}
template <class T>
void storeField32(void *record, size_t offset, T value) {
  const uint32_t bits = Field32<T>(value).bits();
  std::memcpy(static_cast<char *>(record) + offset, &bits, sizeof bits);
}
}  // namespace luma
typedef luma::Field32<Handle> Handle32;
typedef luma::Field32<Ptr> Ptr32;
#else
typedef uint32_t Handle32;
typedef uint32_t Ptr32;
#endif
LUMA_STATIC_ASSERT(sizeof(Handle32) == 4 && sizeof(Ptr32) == 4, "32-bit fields");

#endif
