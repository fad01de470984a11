// Sanitizer builds only: the frame memory's bytes that no caller holds are
// poisoned, so AddressSanitizer reports a caller that reads past its block or
// keeps the address of a freed one.
#include <gtest/gtest.h>

#include "engine/media/frame_memory.hpp"
#include "engine/runtime/memory_poison.hpp"
#include "lumacore/globals.h"

#ifndef LUMA_ADDRESS_SANITIZER
#error "these tests are built only with AddressSanitizer"
#endif

namespace {

namespace fmem = luma::media::fmem;

constexpr const char *kPoisoned = "use-after-poison";

class FrameMemoryPoisonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetupGlobals();
    ASSERT_EQ(InitFMem(64 * 16), 0);
  }
  void TearDown() override { KillFMem(); }
  static char peek(const uint8_t *p) { return static_cast<char>(*static_cast<const volatile uint8_t *>(p)); }
};

TEST_F(FrameMemoryPoisonTest, PaddingFreedBlocksAndUnusedBytesAreReported) {
  const FrameRef first = fmem::allocate(64);
  const FrameRef second = fmem::allocate(10);
  const uint8_t *freed = fmem::address(first);
  peek(fmem::address(second) + 9);  // the last byte asked for
  EXPECT_DEATH(peek(fmem::address(second) + 10), kPoisoned) << "the padding";
  EXPECT_DEATH(peek(fmem::address(second) + 14 * 64), kPoisoned) << "never handed out";
  fmem::release(first);
  EXPECT_DEATH(peek(freed), kPoisoned) << "a freed block";

  // The rest of the memory in one block: the second block moves down to 0
  // and keeps its padding hidden there.
  ASSERT_NE(fmem::allocate(64 * 15), 0u);
  ASSERT_EQ(fmem::offsetOf(second), 0);
  peek(fmem::address(second) + 9);
  EXPECT_DEATH(peek(fmem::address(second) + 10), kPoisoned) << "the padding of a moved block";
}

}  // namespace
