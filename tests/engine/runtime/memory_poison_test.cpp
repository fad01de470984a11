// Sanitizer builds only: what the manager has not handed out is poisoned, so
// AddressSanitizer reports a caller that touches it.
#include <cstring>
#include <vector>

#include "engine/runtime/memory_poison.hpp"
#include "memory_test_support.hpp"

#ifndef LUMA_ADDRESS_SANITIZER
#error "these tests are built only with AddressSanitizer"
#endif

namespace {

using memtest::MemoryTest;

class PoisonTest : public MemoryTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MemoryTest::SetUp();
  }
  // One byte, through a volatile access so that it is really made.
  static void touch(char *p) { *static_cast<volatile char *>(p) = 1; }
  static char peek(const char *p) { return *static_cast<const volatile char *>(p); }
};

constexpr const char *kPoisoned = "use-after-poison";

TEST_F(PoisonTest, WritePastTheEndOfASmallHandleIsReported) {
  Handle h = ScNewHandle(10);
  ASSERT_NE(h, nullptr);
  touch(*h + 9);  // the last byte is the caller's
  EXPECT_DEATH(touch(*h + 10), kPoisoned);
  EXPECT_DEATH(touch(*h - 1), kPoisoned) << "the chunk header before the data";
  ScDisposeHandle(h);
}

TEST_F(PoisonTest, FreedPointerBlocksAreReported) {
  for (int32_t size : {40, 100000}) {  // a heap-zone block and a run of the region
    Ptr p = ScNewPtr(size);
    ASSERT_NE(p, nullptr);
    ScDisposePtr(p);
    EXPECT_DEATH(peek(p), kPoisoned) << size;
  }
}

TEST_F(PoisonTest, HiddenHeaderAndTailOfPointerBlocksAreReported) {
  Ptr small = ScNewPtr(40);
  Ptr large = ScNewPtr(40000);
  EXPECT_DEATH(peek(small - 8), kPoisoned);
  EXPECT_DEATH(peek(large - 8), kPoisoned);
  EXPECT_DEATH(touch(large + 40000), kPoisoned) << "the rest of the run's last page";
  EXPECT_EQ(ScGetPtrSize(small), 40) << "the manager still reads the hidden header";
  EXPECT_EQ(ScGetPtrSize(large), 40000);
  ScDisposePtr(small);
  ScDisposePtr(large);
}

TEST_F(PoisonTest, WriteIntoTheOldDataOfAMovedHandleIsReported) {
  struct Case {
    const char *what;
    int32_t from;
    int32_t to;
    const char *report;
  };
  const Case cases[] = {
      {"heap zone to global memory", 10, 20000, kPoisoned},
      {"within global memory", 20000, 400000, "heap-use-after-free"},
  };
  for (const Case &c : cases) {
    std::vector<Handle> filler;  // a neighbour keeps a small block from growing in place
    Handle h = ScNewHandle(c.from);
    filler.push_back(ScNewHandle(c.from));
    char *old = *h;
    ASSERT_EQ(ScSetHandleSize(h, c.to), 0) << c.what;
    ASSERT_NE(*h, old) << c.what << ": the data moved";
    touch(*h + c.to - 1);
    EXPECT_DEATH(touch(old), c.report) << c.what;
    ScDisposeHandle(h);
    for (Handle f : filler) ScDisposeHandle(f);
  }
}

TEST_F(PoisonTest, ShrunkHandleHidesWhatItGaveUp) {
  Handle h = ScNewHandle(100);
  ASSERT_EQ(ScSetHandleSize(h, 20), 0);
  touch(*h + 19);
  EXPECT_DEATH(touch(*h + 20), kPoisoned);
  ASSERT_EQ(ScSetHandleSize(h, 60), 0);
  touch(*h + 59);  // grown again: shown and cleared
  EXPECT_EQ((*h)[40], 0);
  ScDisposeHandle(h);
}

TEST_F(PoisonTest, ResourceTrailerIsHiddenUntilTheHandleIsDetached) {
  Handle h = ScNewHandle(30);
  SetResHandle(h, 1);
  ASSERT_EQ(ScGetHandleSize(h), 20);
  touch(*h + 19);
  EXPECT_DEATH(peek(*h + 20), kPoisoned);
  const char item[4] = {'a', 'b', 'c', 'd'};
  ASSERT_EQ(ScPtrAndHand(item, h, 4), noErr);  // the trailer moves behind the new bytes
  EXPECT_EQ((*h)[23], 'd');
  EXPECT_DEATH(peek(*h + 24), kPoisoned);
  SetResHandle(h, 0);
  EXPECT_EQ(ScGetHandleSize(h), 34);
  touch(*h + 33);  // detached: the trailer is the caller's data
  ScDisposeHandle(h);
}

TEST_F(PoisonTest, DisposedHandleIsReported) {
  Handle h = ScNewHandle(10);
  ScDisposeHandle(h);
  EXPECT_DEATH(peek(reinterpret_cast<const char *>(h)), kPoisoned) << "its master pointer is free";
  EXPECT_FALSE(luma::memory::isLiveHandle(h)) << "the manager still reads free records";
}

TEST_F(PoisonTest, PurgedHandleDataIsReported) {
  Handle h = ScNewHandle(64);
  ScHPurge(h);
  char *old = *h;
  MemoryTerminate();  // purges every purgeable handle
  ASSERT_EQ(*h, nullptr);
  EXPECT_DEATH(peek(old), kPoisoned);
  ScDisposeHandle(h);
}

}  // namespace
