// Handles: creation, sizes, state bits, copies and appends, item arrays, and
// the error codes each operation leaves in MemError.
#include <cstring>
#include <functional>
#include <string>

#include "memory_test_support.hpp"

namespace {

using memtest::MemoryTest;
using HandleTest = MemoryTest;

// A 100-byte handle comes back with a live master pointer and the exact size asked for, and both
// creating and disposing it leave MemError at noErr.
TEST_F(HandleTest, NewHandleGivesDataOfTheSizeAsked) {
  Handle h = ScNewHandle(100);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_NE(*h, nullptr);
  EXPECT_EQ(ScGetHandleSize(h), 100);
  // Writing all 100 bytes checks that the data really spans the reported size, not just its first
  // bytes.
  std::memset(*h, 0x5A, 100);
  ScDisposeHandle(h);
  EXPECT_EQ(MemError(), noErr);
}

// A zero-size handle has a record but no data: its master pointer stays null until ScSetHandleSize
// gives it 100 bytes.
TEST_F(HandleTest, NewHandleZeroIsEmptyAndGlobalThenTakesData) {
  Handle h = ScNewHandle(0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(ScGetHandleSize(h), 0);
  EXPECT_EQ(zoneId(h), 0u) << "an empty handle belongs to the global zone";
  // ScSetHandleSize returns 0 on success; the refused calls in the later tests return 1.
  EXPECT_EQ(ScSetHandleSize(h, 100), 0);
  EXPECT_NE(*h, nullptr);
  EXPECT_EQ(ScGetHandleSize(h), 100);
  EXPECT_NE(zoneId(h), 0u) << "100 bytes come from a heap zone";
  ScDisposeHandle(h);
}

TEST_F(HandleTest, NewHandleClearZeroFillsSmallAndLarge) {
  // Sizes run from 1 byte to 100000, with 8192 and 8193 one byte apart so that both sides of that
  // size are covered.
  for (int32_t size : {1, 100, 8192, 8193, 100000}) {
    Handle h = ScNewHandleClear(size);
    ASSERT_NE(h, nullptr) << size;
    bool zero = true;
    // The flag is folded over every byte, so one nonzero byte anywhere fails the case for that
    // size.
    for (int32_t i = 0; i < size; ++i) zero = zero && (*h)[i] == 0;
    EXPECT_TRUE(zero) << size;
    ScDisposeHandle(h);
  }
}

// One handle is traced through 1000, 3000, 10 and 0 bytes: growth keeps the first 1000 pattern
// bytes and zero-fills the 2000 added, shrinking keeps the first 10, and 0 returns it to the state
// of a fresh ScNewHandle(0).
TEST_F(HandleTest, SetHandleSizeKeepsDataAndZeroEmptiesTheHandle) {
  Handle h = patterned(1000, 7);
  ASSERT_NE(h, nullptr);
  // The zone is read before growing so that the grown handle can be compared against it.
  const uintptr_t zone = zoneId(h);
  EXPECT_EQ(ScSetHandleSize(h, 3000), 0);
  EXPECT_EQ(ScGetHandleSize(h), 3000);
  EXPECT_TRUE(hasPattern(*h, 1000, 7));
  EXPECT_EQ(zoneId(h), zone) << "growth within the threshold stays in its heap zone";
  bool tailZero = true;
  for (int i = 1000; i < 3000; ++i) tailZero = tailZero && (*h)[i] == 0;
  EXPECT_TRUE(tailZero) << "heap-zone blocks grow zero-filled";
  EXPECT_EQ(ScSetHandleSize(h, 10), 0);
  EXPECT_TRUE(hasPattern(*h, 10, 7));
  // Size 0 releases the data: the master pointer becomes null and the zone id goes back to 0.
  EXPECT_EQ(ScSetHandleSize(h, 0), 0);
  EXPECT_EQ(*h, nullptr);
  EXPECT_EQ(ScGetHandleSize(h), 0);
  EXPECT_EQ(zoneId(h), 0u);
  ScDisposeHandle(h);
}

// The state word and the purgeable flag are checked apart: HGetState reports 1 when locked and 0
// when unlocked, HLock and HUnlock return the handle they were given, and only ScHPurge and
// ScHNoPurge switch purgeability.
TEST_F(HandleTest, LockStateAndPurgeBits) {
  Handle h = ScNewHandle(16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ScHGetState(h), 0);
  EXPECT_EQ(ScHLock(h), h);
  EXPECT_EQ(ScHGetState(h), 1);
  EXPECT_EQ(ScHUnlock(h), h);
  EXPECT_EQ(ScHGetState(h), 0);
  ScHSetState(h, 0x01);
  EXPECT_EQ(ScHGetState(h), 1);
  // 0x100 has a low byte of 0x00, so this clears the lock set by the call before it.
  ScHSetState(h, 0x100);  // only the low byte counts
  EXPECT_EQ(ScHGetState(h), 0);

  // None of the ScHSetState calls above made the handle purgeable.
  EXPECT_EQ(IsPurgeableHandle(h), 0);
  ScHPurge(h);
  EXPECT_EQ(IsPurgeableHandle(h), 1);
  ScHLock(h);
  EXPECT_EQ(IsPurgeableHandle(h), 0) << "a locked handle is not purgeable";
  EXPECT_EQ(ScHGetState(h), 1) << "the state reports the locked bit only";
  ScHUnlock(h);
  // Unlocking first means the 0 on the next line comes from ScHNoPurge alone, not from the lock.
  ScHNoPurge(h);
  EXPECT_EQ(IsPurgeableHandle(h), 0);
  ScDisposeHandle(h);
}

// Marking a handle as a resource hides a 10-byte trailer from ScGetHandleSize, so 30 bytes read as
// 20; clearing the mark shows all 30 again.
TEST_F(HandleTest, ResourceHandleHidesItsTrailer) {
  Handle h = ScNewHandle(30);  // 20 bytes of resource, 10 of trailer
  ASSERT_NE(h, nullptr);
  SetResHandle(h, 1);
  EXPECT_EQ(ScGetHandleSize(h), 20);
  SetResHandle(h, 0);
  EXPECT_EQ(ScGetHandleSize(h), 30);
  // The mark is set again so that the dispose below takes the resource-handle path.
  SetResHandle(h, 1);
  ScDisposeHandle(h);
  EXPECT_EQ(MemError(), noErr);
  ASSERT_EQ(memtest::uncached().size(), 1u) << "disposing a resource handle leaves the resource cache";
  // After disposal h is only compared as a value, never dereferenced: it is the single entry
  // uncached() holds.
  EXPECT_EQ(memtest::uncached()[0], h);

  // An empty handle has no room for the trailer, so its size reads 0 rather than 0 minus 10.
  Handle empty = ScNewHandle(0);
  SetResHandle(empty, 1);
  EXPECT_EQ(ScGetHandleSize(empty), 0);
  ScDisposeHandle(empty);
}

// A lock does not block disposal: the record is freed and isLiveHandle no longer accepts the
// handle.
TEST_F(HandleTest, DisposingALockedHandleWorks) {
  Handle h = ScNewHandle(64);
  ScHLock(h);
  ScDisposeHandle(h);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_FALSE(luma::memory::isLiveHandle(h));
}

// fake is a four-word array of null pointers that no allocation made; each call refuses it with
// memWZErr, ScHLock still returns its argument, ScSetHandleSize returns 1, and the words are all
// still null afterward, so none of the calls wrote through it.
TEST_F(HandleTest, CallsOnWhatIsNoHandleAreRefusedWithoutWriting) {
  Ptr notAHandle[4] = {};
  const Handle fake = reinterpret_cast<Handle>(notAHandle);
  ScDisposeHandle(fake);
  EXPECT_EQ(MemError(), memWZErr);
  EXPECT_EQ(ScHLock(fake), fake);
  EXPECT_EQ(MemError(), memWZErr);
  ScHPurge(fake);
  EXPECT_EQ(MemError(), memWZErr);
  SetResHandle(fake, 1);
  EXPECT_EQ(MemError(), memWZErr);
  EXPECT_EQ(ScSetHandleSize(fake, 10), 1);
  EXPECT_EQ(MemError(), memWZErr);
  // Only the return value is checked here, since ScGetHandleSize leaves MemError as it was.
  EXPECT_EQ(ScGetHandleSize(fake), 0);
  for (Ptr word : notAHandle) EXPECT_EQ(word, nullptr);
  // A real handle disposed twice is refused on the second call in the same way.
  Handle h = ScNewHandle(8);
  ScDisposeHandle(h);
  ScDisposeHandle(h);
  EXPECT_EQ(MemError(), memWZErr) << "a second dispose finds a free record";
}

// ScHandToHand replaces the handle in place with a new one holding the same bytes; changing the
// copy's first byte leaves the original's pattern intact, and an empty handle copies to a distinct
// empty handle.
TEST_F(HandleTest, HandToHandMakesAnIndependentCopy) {
  Handle original = patterned(500, 3);
  Handle copy = original;
  EXPECT_EQ(ScHandToHand(&copy), noErr);
  ASSERT_NE(copy, original);
  EXPECT_EQ(ScGetHandleSize(copy), 500);
  EXPECT_TRUE(hasPattern(*copy, 500, 3));
  (*copy)[0] = 99;
  EXPECT_TRUE(hasPattern(*original, 500, 3));

  Handle empty = ScNewHandle(0);
  Handle emptyCopy = empty;
  EXPECT_EQ(ScHandToHand(&emptyCopy), noErr);
  EXPECT_NE(emptyCopy, empty);
  EXPECT_EQ(ScGetHandleSize(emptyCopy), 0);
  for (Handle h : {original, copy, empty, emptyCopy}) ScDisposeHandle(h);
}

// Each append grows the destination by the source length: 3 + 3 = 6 bytes, then the 2 bytes of
// source make 8.
TEST_F(HandleTest, AppendsAddAtTheEnd) {
  Handle dest = ScNewHandle(0);
  const char text[] = "abc";
  EXPECT_EQ(ScPtrAndHand(text, dest, 3), noErr);
  EXPECT_EQ(ScPtrAndHand(text, dest, 3), noErr);
  ASSERT_EQ(ScGetHandleSize(dest), 6);
  EXPECT_EQ(std::string(*dest, 6), "abcabc");

  Handle source = ScNewHandle(0);
  ScPtrAndHand("xy", source, 2);
  EXPECT_EQ(ScHandAndHand(source, dest), noErr);
  EXPECT_EQ(std::string(*dest, 8), "abcabcxy");

  // Appending dest to itself copies its 8 bytes once, giving 16.
  EXPECT_EQ(ScHandAndHand(dest, dest), noErr) << "a handle appended to itself";
  EXPECT_EQ(std::string(*dest, 16), "abcabcxyabcabcxy");

  // Bytes 2 to 5 of the 16-byte data are "cabc", so the result is 20 bytes ending in that run,
  // even though the source lies inside the block being grown.
  EXPECT_EQ(ScPtrAndHand(*dest + 2, dest, 4), noErr) << "a source inside the destination's own data";
  EXPECT_EQ(std::string(*dest, 20), "abcabcxyabcabcxycabc");

  Handle made = nullptr;
  // ScPtrToHand makes a new handle holding a copy of the 5 bytes and stores it through the address
  // given.
  EXPECT_EQ(ScPtrToHand("hello", &made, 5), noErr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::string(*made, 5), "hello");
  for (Handle h : {dest, source, made}) ScDisposeHandle(h);
}

// "data" plus the 10-byte trailer make 14 bytes that read as 4 once marked; the 2 appended bytes
// go in before the trailer, so the visible size becomes 6 and the raw 16 bytes still end with the
// unchanged trailer.
TEST_F(HandleTest, AppendToAResourceHandleKeepsTheTrailerLast) {
  Handle h = ScNewHandle(0);
  ScPtrAndHand("data", h, 4);
  ScPtrAndHand("TRAILER..!", h, 10);
  SetResHandle(h, 1);
  ASSERT_EQ(ScGetHandleSize(h), 4);
  EXPECT_EQ(ScPtrAndHand("++", h, 2), noErr);
  EXPECT_EQ(ScGetHandleSize(h), 6);
  EXPECT_EQ(std::string(*h, 6), "data++");
  SetResHandle(h, 0);  // detached, the trailer is the caller's to read
  EXPECT_EQ(std::string(*h, 16), "data++TRAILER..!");
  ScDisposeHandle(h);
}

// Items of 4 bytes: "AAAA", "BBBB", "CCCC".
Handle threeItems() {
  Handle h = ScNewHandle(0);
  // The twelve bytes form three 4-byte items with indices 0 to 2.
  ScPtrAndHand("AAAABBBBCCCC", h, 12);
  return h;
}

// With three items, an index from 0 to 2 inserts before that item, while the count 3, anything
// larger and any negative index all append; every case ends with 16 bytes.
TEST_F(HandleTest, InsertHandItemPlacesTheItem) {
  struct Case {
    const char *what;
    int32_t index;
    const char *expected;
  };
  const Case cases[] = {
      {"-1 appends", -1, "AAAABBBBCCCCNEW!"},
      {"0 shifts all three", 0, "NEW!AAAABBBBCCCC"},
      {"1 goes between", 1, "AAAANEW!BBBBCCCC"},
      {"the count appends", 3, "AAAABBBBCCCCNEW!"},
      {"beyond the count appends", 50, "AAAABBBBCCCCNEW!"},
      {"another negative appends", -7, "AAAABBBBCCCCNEW!"},
  };
  for (const Case &c : cases) {
    Handle h = threeItems();
    // InsertHandItem returns nothing, so MemError carries its result.
    InsertHandItem(c.index, h, 4, "NEW!");
    EXPECT_EQ(MemError(), noErr) << c.what;
    ASSERT_EQ(ScGetHandleSize(h), 16) << c.what;
    EXPECT_EQ(std::string(*h, 16), c.expected) << c.what;
    ScDisposeHandle(h);
  }
}

TEST_F(HandleTest, InsertHandItemFromTheHandleItself) {
  Handle h = threeItems();
  InsertHandItem(0, h, 4, *h + 8);  // "CCCC" lies after the gap and moves with it
  // Inserting at 0 opens a gap at offsets 0 to 3, and "CCCC" moves from offset 8 to 12, yet it is
  // still what gets copied.
  EXPECT_EQ(std::string(*h, 16), "CCCCAAAABBBBCCCC");
  InsertHandItem(2, h, 4, *h + 6);  // "AABB" straddles the gap
  // Offsets 6 to 9 of "CCCCAAAABBBBCCCC" are "AABB", and item 2 begins at offset 8, so "AA" sits
  // before the gap and "BB" after it; the result is "CCCCAAAA" + "AABB" + "BBBBCCCC".
  EXPECT_EQ(std::string(*h, 20), "CCCCAAAAAABBBBBBCCCC");
  ScDisposeHandle(h);
}

// An index from 0 to 2 removes those 4 bytes and leaves 8; a negative index, or one at or beyond
// the count of 3, leaves all 12 bytes and still reports noErr.
TEST_F(HandleTest, DeleteHandItemRemovesAndIgnoresIndicesOutOfRange) {
  struct Case {
    const char *what;
    int32_t index;
    const char *expected;
  };
  const Case cases[] = {
      {"first", 0, "BBBBCCCC"},
      {"middle", 1, "AAAACCCC"},
      {"last", 2, "AAAABBBB"},
      {"negative is ignored", -1, "AAAABBBBCCCC"},
      {"the count is ignored", 3, "AAAABBBBCCCC"},
      {"far beyond is ignored", 1000, "AAAABBBBCCCC"},
  };
  for (const Case &c : cases) {
    Handle h = threeItems();
    DeleteHandItem(c.index, h, 4);
    EXPECT_EQ(MemError(), noErr) << c.what;
    const std::string expected = c.expected;
    // The expected size comes from the string: 8 bytes when an item was removed, 12 when the index
    // was ignored.
    ASSERT_EQ(ScGetHandleSize(h), static_cast<int32_t>(expected.size())) << c.what;
    EXPECT_EQ(std::string(*h, expected.size()), expected) << c.what;
    ScDisposeHandle(h);
  }
}

// NilHandle and NilPtr dispose their argument and return null, so assigning the result clears the
// caller's variable; a null argument just returns null.
TEST_F(HandleTest, NilHandleAndNilPtrDisposeAndReturnNull) {
  Handle h = ScNewHandle(10);
  h = NilHandle(h);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(NilHandle(nullptr), nullptr);
  Ptr p = ScNewPtr(10);
  p = NilPtr(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(NilPtr(nullptr), nullptr);
}

// Every call that sets MemError clears it first; a null argument gives the
// operation's own code.
TEST_F(HandleTest, NullArgumentsSetTheirCodes) {
  struct Case {
    const char *what;
    std::function<void()> call;
    OSErr expected;
  };
  // empty has a record but no data, full has 4 bytes and none is null; the lambdas capture them by
  // reference.
  Handle empty = ScNewHandle(0);
  Handle full = ScNewHandle(4);
  Handle none = nullptr;
  // Among the single-handle calls, a null handle gives memWZErr except in ScDisposeHandle, which
  // gives nilHandleErr; the copy, append and item calls give nilHandleErr, and ScHandAndHand
  // treats an empty source like a null one.
  const Case cases[] = {
      {"DisposeHandle(null)", [] { ScDisposeHandle(nullptr); }, nilHandleErr},
      {"SetHandleSize(null)", [] { EXPECT_EQ(ScSetHandleSize(nullptr, 5), 1); }, memWZErr},
      {"HLock(null)", [] { EXPECT_EQ(ScHLock(nullptr), nullptr); }, memWZErr},
      {"HUnlock(null)", [] { ScHUnlock(nullptr); }, memWZErr},
      {"HPurge(null)", [] { ScHPurge(nullptr); }, memWZErr},
      {"HNoPurge(null)", [] { ScHNoPurge(nullptr); }, memWZErr},
      {"HGetState(null)", [] { EXPECT_EQ(ScHGetState(nullptr), 0); }, memWZErr},
      {"HSetState(null)", [] { ScHSetState(nullptr, 1); }, memWZErr},
      {"HandToHand(null)", [&] { EXPECT_EQ(ScHandToHand(&none), nilHandleErr); }, nilHandleErr},
      {"HandAndHand(null source)", [&] { EXPECT_EQ(ScHandAndHand(nullptr, full), nilHandleErr); }, nilHandleErr},
      {"HandAndHand(null dest)", [&] { EXPECT_EQ(ScHandAndHand(full, nullptr), nilHandleErr); }, nilHandleErr},
      {"HandAndHand(empty source)", [&] { EXPECT_EQ(ScHandAndHand(empty, full), nilHandleErr); }, nilHandleErr},
      {"PtrAndHand(null pointer)", [&] { EXPECT_EQ(ScPtrAndHand(nullptr, full, 2), nilHandleErr); }, nilHandleErr},
      {"PtrAndHand(null handle)", [] { EXPECT_EQ(ScPtrAndHand("ab", nullptr, 2), nilHandleErr); }, nilHandleErr},
      {"PtrToHand(null address)", [] { EXPECT_EQ(ScPtrToHand("ab", nullptr, 2), nilHandleErr); }, nilHandleErr},
      {"InsertHandItem(null)", [] { InsertHandItem(0, nullptr, 4, "abcd"); }, nilHandleErr},
      {"DeleteHandItem(null)", [] { DeleteHandItem(0, nullptr, 4); }, nilHandleErr},
      {"DisposePtr(null)", [] { ScDisposePtr(nullptr); }, memWZErr},
      {"GetPtrSize(null)", [] { EXPECT_EQ(ScGetPtrSize(nullptr), 0); }, memWZErr},
      {"SetPtrSize(null)", [] { ScSetPtrSize(nullptr, 5); }, memWZErr},
  };
  for (const Case &c : cases) {
    ScNewHandle(-1);  // leaves -108 behind, to show the call clears it first
    c.call();
    // A call that failed to clear the memFullErr left by ScNewHandle(-1) would still show it here
    // and fail the comparison.
    EXPECT_EQ(MemError(), c.expected) << c.what;
  }
  ScDisposeHandle(empty);
  ScDisposeHandle(full);
}

// MemError is set to nilHandleErr first, and the size, move, fill and validity calls that follow
// must leave it there, ScGetHandleSize(nullptr) included, which just returns 0.
TEST_F(HandleTest, SizeAndUtilityCallsLeaveMemErrorAlone) {
  Handle h = ScNewHandle(8);
  ScDisposeHandle(nullptr);
  ASSERT_EQ(MemError(), nilHandleErr);
  EXPECT_EQ(ScGetHandleSize(h), 8);
  EXPECT_EQ(ScGetHandleSize(nullptr), 0);
  char buffer[8] = "1234567";
  // The buffer contents are not checked here, only that these calls leave MemError alone.
  ScBlockMove(buffer, buffer + 1, 4);
  FillMem(buffer, 2, 'z');
  EXPECT_EQ(ScIsValidPtr(buffer), 1);
  EXPECT_EQ(ScIsValidHandle(h), 1);
  EXPECT_EQ(MemError(), nilHandleErr);
  ScDisposeHandle(h);
}

// Each negative length is refused with memFullErr, and the 16-byte patterned handle h must keep
// its size and pattern after every case, whether or not that case uses it.
TEST_F(HandleTest, NegativeSizesAreRefusedAsOutOfMemory) {
  Handle h = patterned(16, 1);
  const struct {
    const char *what;
    std::function<void()> call;
  } cases[] = {
      {"NewHandle(-1)", [] { EXPECT_EQ(ScNewHandle(-1), nullptr); }},
      {"NewHandleClear(-1)", [] { EXPECT_EQ(ScNewHandleClear(-1), nullptr); }},
      {"SetHandleSize(h, -1)", [&] { EXPECT_EQ(ScSetHandleSize(h, -1), 1); }},
      {"PtrAndHand(length -1)", [&] { EXPECT_EQ(ScPtrAndHand("x", h, -1), memFullErr); }},
      {"PtrToHand(length -1)",
       [] {
         // made starts as a non-null value that is never dereferenced, so the check below shows
         // that a refused ScPtrToHand stores null into it.
         Handle made = reinterpret_cast<Handle>(1);
         EXPECT_EQ(ScPtrToHand("x", &made, -1), memFullErr);
         EXPECT_EQ(made, nullptr);
       }},
      {"InsertHandItem(item size -1)", [&] { InsertHandItem(0, h, -1, "x"); }},
      {"NewPtr(-1)", [] { EXPECT_EQ(ScNewPtr(-1), nullptr); }},
      {"NewPtrClear(-1)", [] { EXPECT_EQ(ScNewPtrClear(-1), nullptr); }},
  };
  for (const auto &c : cases) {
    c.call();
    EXPECT_EQ(MemError(), memFullErr) << c.what;
    EXPECT_EQ(ScGetHandleSize(h), 16) << c.what;
    EXPECT_TRUE(hasPattern(*h, 16, 1)) << c.what;
  }
  ScDisposeHandle(h);
}

TEST_F(HandleTest, OlderNamesDoTheSame) {
  Handle h = NewHandle(10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SetHandleSize(h, 20), 0);
  EXPECT_EQ(GetHandleSize(h), 20);
  HLock(h);
  EXPECT_EQ(HGetState(h), 1);
  // Setting the state to 0 unlocks h before the purge calls and the disposal.
  HSetState(h, 0);
  HPurge(h);
  EXPECT_EQ(IsPurgeableHandle(h), 1);
  HNoPurge(h);
  Handle copy = h;
  EXPECT_EQ(HandToHand(&copy), noErr);
  EXPECT_EQ(HandAndHand(h, copy), noErr);
  EXPECT_EQ(PtrAndHand("ab", copy, 2), noErr);
  // h holds 20 bytes, so the copy starts at 20, appending h makes 40 and the 2 bytes from
  // PtrAndHand make 42.
  EXPECT_EQ(GetHandleSize(copy), 42);
  Handle made = nullptr;
  EXPECT_EQ(PtrToHand("ab", &made, 2), noErr);
  DisposeHandle(h);
  DisposHandle(copy);
  DisposeHandle(made);
  EXPECT_EQ(MemError(), noErr);
  Handle cleared = NewHandleClear(4);
  EXPECT_EQ((*cleared)[3], 0);
  HUnlock(cleared);
  DisposeHandle(cleared);
}

// ScMaxMem returns the int32_t it is pointed at, here 123456, and returns 0 for a null pointer
// instead of reading through it.
TEST_F(HandleTest, MaxMemReadsTheValueAndNeverANullAddress) {
  const int32_t value = 123456;
  EXPECT_EQ(ScMaxMem(&value), 123456);
  EXPECT_EQ(ScMaxMem(nullptr), 0);
}

// Handles live as long as the program: a large handle's data, reached only
// through its master pointer, must not read as a leak when the program ends.
// The leak checker of the sanitizer build decides this at exit.
TEST_F(HandleTest, LargeHandlesKeptUntilExitAreNoLeaks) {
  // Being static, the handle stays reachable until the process ends and is never disposed; its
  // 100000 bytes are reachable only through the master pointer it points to.
  static Handle keptForTheProcess = NewHandle(100000);
  ASSERT_NE(keptForTheProcess, nullptr);
  EXPECT_EQ(GetHandleSize(keptForTheProcess), 100000);
}

}  // namespace
