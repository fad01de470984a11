// Pointer blocks, the low address region (handles and pointer blocks fit
// 32-bit fields), the validity probes and the byte utilities.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/runtime/low_region.hpp"
#include "engine/runtime/memory_poison.hpp"
#include "memory_test_support.hpp"

namespace {

using memtest::MemoryTest;
using PointerTest = MemoryTest;
// 1 << 31 is 2147483648; every handle and block address checked here, and the end of the low
// region, must not pass it.
constexpr uintptr_t kTwoGiB = uintptr_t{1} << 31;

// Both ScNewPtr and ScNewPtrClear are expected to return zeroed data; 8184 and 8185 fall on either
// side of 8192 once the 8-byte hidden header is added, and size 0 still yields a non-null block.
TEST_F(PointerTest, NewPtrGivesFixedZeroFilledBlocksWithTheirSize) {
  for (int32_t size : {0, 1, 100, 8184, 8185, 100000}) {
    for (bool clear : {false, true}) {
      Ptr p = clear ? ScNewPtrClear(size) : ScNewPtr(size);
      ASSERT_NE(p, nullptr) << size;
      EXPECT_EQ(MemError(), noErr);
      EXPECT_EQ(ScGetPtrSize(p), size);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << "pointer blocks are 16-byte aligned";
      bool zero = true;
      for (int32_t i = 0; i < size; ++i) zero = zero && p[i] == 0;
      EXPECT_TRUE(zero) << size;
      // Writing the whole block checks that it spans its size; at size 0 nothing is written.
      std::memset(p, 0x77, static_cast<size_t>(size));
      ScDisposePtr(p);
      EXPECT_EQ(MemError(), noErr);
    }
  }
}

// The 8 bytes before a pointer block hold two 32-bit words, the zone id and the size: the 40-byte
// block carries the id zoneOfPtr reports for it, and the 40000-byte block carries 0.
TEST_F(PointerTest, HiddenHeaderNamesTheZoneAndTheSize) {
  Ptr small = ScNewPtr(40);
  Ptr large = ScNewPtr(40000);
  // The header is hidden from callers (poisoned in a sanitizer build): it is
  // read as the manager reads it.
  using Words = std::array<uint32_t, 2>;
  const Words smallHeader = luma::memory::poison::load<Words>(small - 8);
  const Words largeHeader = luma::memory::poison::load<Words>(large - 8);
  luma::memory::ZoneView view;
  ASSERT_TRUE(luma::memory::zoneOfPtr(small, &view));
  EXPECT_EQ(smallHeader[0], view.id);
  EXPECT_EQ(smallHeader[1], 40u);
  EXPECT_EQ(largeHeader[0], 0u) << "0 names the global zone";
  EXPECT_EQ(largeHeader[1], 40000u);
  ScDisposePtr(small);
  ScDisposePtr(large);
}

// ScSetPtrSize takes the address of the pointer and stores a new block there on every call, the
// same-size case included, keeping min(from, to) bytes: 1000 to 50000 keeps 1000, and 50000 to 10
// keeps 10.
TEST_F(PointerTest, SetPtrSizeAlwaysMovesAndKeepsTheSmallerSize) {
  struct Case {
    const char *what;
    int32_t from;
    int32_t to;
  };
  const Case cases[] = {
      {"grow small", 100, 200}, {"shrink small", 200, 50}, {"small to large", 1000, 50000},
      {"large to small", 50000, 10}, {"same size", 64, 64},
  };
  for (const Case &c : cases) {
    Ptr p = ScNewPtr(c.from);
    // The same static_cast is used when writing and when checking, so values of i * 3 that do not
    // fit in char still compare equal.
    for (int32_t i = 0; i < c.from; ++i) p[i] = static_cast<char>(i * 3);
    Ptr before = p;
    ScSetPtrSize(&p, c.to);
    EXPECT_EQ(MemError(), noErr) << c.what;
    EXPECT_NE(p, before) << c.what;
    EXPECT_EQ(ScGetPtrSize(p), c.to) << c.what;
    bool kept = true;
    for (int32_t i = 0; i < std::min(c.from, c.to); ++i) kept = kept && p[i] == static_cast<char>(i * 3);
    EXPECT_TRUE(kept) << c.what;
    ScDisposePtr(p);
  }
}

// Only the exact start of a live block is accepted: a stack address, an address 16 bytes into a
// block and small or large blocks freed already all give memWZErr, and ScGetPtrSize, unlike
// ScGetHandleSize, sets memWZErr as well as returning 0.
TEST_F(PointerTest, DisposePtrRefusesWhatIsNoBlockOfOurs) {
  char local[32] = {};
  ScDisposePtr(local + 16);
  EXPECT_EQ(MemError(), memWZErr);
  Ptr p = ScNewPtr(100);
  ScDisposePtr(p + 16);
  EXPECT_EQ(MemError(), memWZErr) << "an address inside a block";
  ScDisposePtr(p);
  EXPECT_EQ(MemError(), noErr);
  ScDisposePtr(p);
  EXPECT_EQ(MemError(), memWZErr) << "a block freed already";
  Ptr large = ScNewPtr(50000);
  ScDisposePtr(large);
  ScDisposePtr(large);
  EXPECT_EQ(MemError(), memWZErr) << "a large block freed already";
  EXPECT_EQ(ScGetPtrSize(local + 16), 0);
  EXPECT_EQ(MemError(), memWZErr);
  DisposePtr(nullptr);
  EXPECT_EQ(MemError(), memWZErr);
  DisposPtr(nullptr);
  EXPECT_EQ(MemError(), memWZErr);
}

// Each handle, whether empty, 10 or 9000 bytes, converts to a 4-byte Handle32 whose bits are the
// low 32 bits of its address, and converts back to the same handle.
TEST_F(PointerTest, HandlesAndPointerBlocksFitThirtyTwoBitFields) {
  std::vector<Handle> handles;
  for (int32_t size : {0, 10, 9000}) handles.push_back(ScNewHandle(size));
  const auto region = luma::memory::lowRegionView();  // reserved by the first allocation
  ASSERT_NE(region.base, 0u) << "the low region could be reserved";
  EXPECT_LE(region.base + region.bytes, kTwoGiB);
  for (Handle h : handles) {
    ASSERT_NE(h, nullptr);
    EXPECT_LT(reinterpret_cast<uintptr_t>(h), kTwoGiB);
    Handle32 field = h;
    static_assert(sizeof field == 4);
    EXPECT_EQ(field.bits(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)));
    Handle back = field;
    EXPECT_EQ(back, h);
    EXPECT_EQ(*back, *h) << "**h reaches the data through the field";
  }
  // For blocks up to 1 << 20 = 1048576 bytes, the end address, not only the start, must stay below
  // 2 GiB.
  for (int32_t size : {0, 10, 9000, 1 << 20}) {
    Ptr p = ScNewPtr(size);
    ASSERT_NE(p, nullptr);
    EXPECT_LT(reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(size), kTwoGiB);
    Ptr32 field;
    field = p;
    EXPECT_EQ(field.get(), p);
    ScDisposePtr(p);
  }
  for (Handle h : handles) ScDisposeHandle(h);
}

// Null and addresses inside the region are accepted, and storeField32 at offset 2 of an 8-byte
// record round-trips through loadField32; each refused address makes ScInLowRegion return 0 and
// ends the process with the message when built into Ptr32 or passed to storeField32.
TEST_F(PointerTest, ThirtyTwoBitFieldsRefuseAddressesOutsideTheLowRegion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Handle h = ScNewHandle(10);
  Handle large = ScNewHandle(9000);  // its data comes from the process heap
  Ptr p = ScNewPtr(10);
  const Handle32 none = nullptr;
  EXPECT_EQ(none.bits(), 0u) << "null is always accepted";
  const Handle32 handle = h;
  EXPECT_EQ(handle.get(), h);
  const Ptr32 block = p;
  EXPECT_EQ(block.get(), p);
  char record[8] = {};
  luma::storeField32(record, 2, h);
  EXPECT_EQ(luma::loadField32<Handle>(record, 2), h);

  const auto region = luma::memory::lowRegionView();
  int local = 0;
  std::vector<char> processHeap(16);
  struct Case {
    const char *what;
    void *address;
  };
  // The region is the half-open range from base to base + bytes: base + bytes itself is refused,
  // while base and base + bytes - 1 are accepted further down.
  const Case refused[] = {
      {"a local", &local},
      {"the process heap", processHeap.data()},
      {"a large handle's data", *large},
      {"a low address below the region", reinterpret_cast<void *>(uintptr_t{0x1000})},
      {"the first byte past the region", reinterpret_cast<void *>(region.base + region.bytes)},
  };
  const char *message = "no handle or pointer block of the low region";
  for (const Case &c : refused) {
    EXPECT_EQ(ScInLowRegion(c.address), 0) << c.what;
    EXPECT_DEATH(Ptr32{static_cast<Ptr>(c.address)}, message) << c.what;
    EXPECT_DEATH(luma::storeField32(record, 2, static_cast<Handle>(c.address)), message) << c.what;
  }
  EXPECT_EQ(ScInLowRegion(reinterpret_cast<void *>(region.base)), 1);
  EXPECT_EQ(ScInLowRegion(reinterpret_cast<void *>(region.base + region.bytes - 1)), 1);
  ScDisposePtr(p);
  ScDisposeHandle(large);
  ScDisposeHandle(h);
}

TEST_F(PointerTest, ReservationFallsBackToTheKernelsLowPlacement) {
  // Occupy one page at every candidate address (where it is not taken
  // already, by the manager's own region among others): no fixed placement
  // can succeed, and the kernel's 32-bit placement must serve.
  const long page = sysconf(_SC_PAGESIZE);
  std::vector<void *> blockers;
  for (uintptr_t address : luma::memory::low::kCandidateAddresses) {
    // MAP_FIXED_NOREPLACE fails rather than replacing an existing mapping, so candidates already
    // taken are skipped and only the pages this test mapped are kept for unmapping.
    void *p = mmap(reinterpret_cast<void *>(address), static_cast<size_t>(page), PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (p != MAP_FAILED) blockers.push_back(p);
  }
  // With every candidate blocked, the reservation must be marked kernelPlaced, end at or below 2
  // GiB and hold at least 64 << 20 = 67108864 bytes.
  const auto reservation = luma::memory::low::reserveBelow2GiB();
  ASSERT_NE(reservation.bytes, 0u);
  EXPECT_TRUE(reservation.kernelPlaced);
  EXPECT_LE(reservation.base + reservation.bytes, kTwoGiB);
  EXPECT_GE(reservation.bytes, size_t{64} << 20);
  munmap(reinterpret_cast<void *>(reservation.base), reservation.bytes);
  for (void *p : blockers) munmap(p, static_cast<size_t>(page));
}

// A 4 << 20 = 4194304-byte block takes at least that much from the region's free bytes, gives back
// exactly that amount when disposed, and leaves none of its pages resident.
TEST_F(PointerTest, LargeBlocksGoBackToTheSystem) {
  Ptr first = ScNewPtr(16);  // the region exists from the first allocation on
  const size_t freeBefore = luma::memory::lowRegionView().freeBytes;
  const int32_t size = 4 << 20;
  Ptr p = ScNewPtr(size);
  ASSERT_NE(p, nullptr);
  // The check allows more than size to be taken from the free bytes.
  EXPECT_LE(luma::memory::lowRegionView().freeBytes, freeBefore - size);
  std::memset(p, 1, size);
  const long page = sysconf(_SC_PAGESIZE);
  // mincore needs a page-aligned start, so the block address is rounded down to its page.
  char *run = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(p) & ~static_cast<uintptr_t>(page - 1));
  ScDisposePtr(p);
  EXPECT_EQ(luma::memory::lowRegionView().freeBytes, freeBefore);
  // One entry per page of the range, plus one spare.
  std::vector<unsigned char> resident(static_cast<size_t>(size / page + 1));
  ASSERT_EQ(mincore(run, static_cast<size_t>(size), resident.data()), 0);
  size_t residentPages = 0;
  // Only the lowest bit of each mincore entry marks a resident page.
  for (unsigned char r : resident) residentPages += r & 1;
  EXPECT_EQ(residentPages, 0u) << "the pages of a freed block are returned";
  ScDisposePtr(first);
}

// A freed 100000-byte run stays cached, is handed out again at the same address for the same
// length, comes back cleared despite the 0x55 fill, and MemoryTerminate empties the cache.
TEST_F(PointerTest, MidSizeRunsAreKeptForReuseUntilMemoryTerminate) {
  Ptr p = ScNewPtr(100000);
  std::memset(p, 0x55, 100000);
  ScDisposePtr(p);
  EXPECT_GE(luma::memory::lowRegionView().cachedBytes, 100000u);
  Ptr again = ScNewPtr(100000);
  EXPECT_EQ(again, p) << "the kept run serves the same length again";
  bool zero = true;
  for (int i = 0; i < 100000; ++i) zero = zero && again[i] == 0;
  EXPECT_TRUE(zero) << "a reused run is cleared";
  ScDisposePtr(again);
  MemoryTerminate();
  EXPECT_EQ(luma::memory::lowRegionView().cachedBytes, 0u);
}

// gone is a page that was mapped and then unmapped, and guarded is a page with no access; the
// probes must answer 0 for both without faulting.
TEST_F(PointerTest, ValidityProbesNeverFault) {
  const long page = sysconf(_SC_PAGESIZE);
  void *gone = mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(gone, MAP_FAILED);
  munmap(gone, static_cast<size_t>(page));
  void *guarded = mmap(nullptr, static_cast<size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(guarded, MAP_FAILED);
  int local = 0;
  Handle h = ScNewHandle(10);
  Handle empty = ScNewHandle(0);
  // Used as a handle, this one-word record is readable but its master pointer leads to the
  // unmapped page, so the probe must check the data it points to as well.
  Ptr fakeRecord[1] = {static_cast<Ptr>(gone)};  // a master pointer to nowhere

  struct Case {
    const char *what;
    int16_t got;
    int16_t expected;
  };
  const Case cases[] = {
      {"null pointer", ScIsValidPtr(nullptr), 0},
      {"a local", ScIsValidPtr(&local), 1},
      {"handle data", ScIsValidPtr(*h), 1},
      {"unmapped page", ScIsValidPtr(gone), 0},
      {"guard page", ScIsValidPtr(guarded), 0},
      {"address 1", ScIsValidPtr(reinterpret_cast<void *>(1)), 0},
      {"null handle", ScIsValidHandle(nullptr), 0},
      {"live handle", ScIsValidHandle(h), 1},
      {"empty handle", ScIsValidHandle(empty), 1},
      {"handle in an unmapped page", ScIsValidHandle(static_cast<Handle>(gone)), 0},
      {"master pointer to an unmapped page", ScIsValidHandle(fakeRecord), 0},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  luma::memory::setReadProbe(luma::memory::ReadProbe::PipeWrite);
  // The initializers run the probes while PipeWrite is set; ProcessRead is restored on the next
  // line, before the stored results are compared.
  const Case throughPipe[] = {
      {"pipe: null pointer", ScIsValidPtr(nullptr), 0},
      {"pipe: a local", ScIsValidPtr(&local), 1},
      {"pipe: unmapped page", ScIsValidPtr(gone), 0},
      {"pipe: guard page", ScIsValidPtr(guarded), 0},
      {"pipe: live handle", ScIsValidHandle(h), 1},
      {"pipe: empty handle", ScIsValidHandle(empty), 1},
      {"pipe: master pointer to an unmapped page", ScIsValidHandle(fakeRecord), 0},
      {"pipe: a local, again (the pipe was drained)", ScIsValidPtr(&local), 1},
  };
  luma::memory::setReadProbe(luma::memory::ReadProbe::ProcessRead);
  for (const Case &c : throughPipe) EXPECT_EQ(c.got, c.expected) << c.what;
  munmap(guarded, static_cast<size_t>(page));
  ScDisposeHandle(h);
  ScDisposeHandle(empty);
}

// ScBlockMove(source, destination, count) copies correctly across an overlap in either direction:
// "abcde" moved up by 2 gives "ababcdeh", and "cdefg" moved down by 2 gives "cdefgfgh".
TEST_F(PointerTest, BlockMoveHandlesOverlapAndFillMemFills) {
  char up[] = "abcdefgh";
  ScBlockMove(up, up + 2, 5);
  EXPECT_STREQ(up, "ababcdeh");
  char down[] = "abcdefgh";
  BlockMove(down + 2, down, 5);
  EXPECT_STREQ(down, "cdefgfgh");
  char fill[] = "abcdefgh";
  FillMem(fill + 1, 3, 'x');
  EXPECT_STREQ(fill, "axxxefgh");
  // A zero or negative count and a null destination each leave the buffer unchanged.
  FillMem(fill, 0, 'y');
  FillMem(fill, -5, 'y');
  ScBlockMove(fill, nullptr, 4);
  EXPECT_STREQ(fill, "axxxefgh");
}

}  // namespace
