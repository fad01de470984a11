// Pixel buffers: their shape and memory, who frees the memory, the
// low-memory refusal, and the row-byte arithmetic.
#include <array>
#include <vector>

#include "engine/video/ppix_memory.hpp"
#include "ppix_test_support.hpp"

namespace {

using namespace pixtest;
using luma::video::header;

using PixBuffersTest = PixTest;

TEST_F(PixBuffersTest, NewBufferIsBottomUpZeroedAlignedWithTwoSpareLines) {
  // rect takes left, top, right and bottom, so this is 3 pixels wide and 5 high.
  const LRect bounds = rect(10, 20, 13, 25);  // 3 x 5, not at the origin
  PixOwner pix(ppixNew(&bounds));
  ASSERT_TRUE(pix);
  LRect got{};
  ppixGetBounds(pix.get(), &got);
  EXPECT_EQ(std::memcmp(&got, &bounds, sizeof got), 0);
  // Three 32-bit pixels make 12 bytes per line.
  EXPECT_EQ(ppixGetRowbytes(pix.get()), 12);
  EXPECT_EQ(ppixGetDepth(pix.get()), 32);
  EXPECT_EQ(ppixGetPixelFormat(pix.get()), 0);
  EXPECT_EQ(ppixGetPixelAspectRatio(pix.get()), 0u);
  EXPECT_EQ(GetPixFieldbase(pix.get()), 0);
  auto *pixels = static_cast<uint8_t *>(ppixGetPixels(pix.get()));
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pixels) % 64, 0u);
  // Every byte of height + 2 lines is there and zero (ASan checks the reach).
  for (int i = 0; i < 12 * 7; ++i) ASSERT_EQ(pixels[i], 0) << i;
  // Lines are stored bottom-up, so the top line is the last of the 5, at 4 * 12 = 48 bytes, and
  // the next line down lies 12 bytes earlier, at 36.
  EXPECT_EQ(ppixTopLine(pixels, 12, 5), pixels + 48);
  EXPECT_EQ(ppixNextLine(pixels + 48, 12), pixels + 36);
  // Locking succeeds and does not move the pixels.
  EXPECT_EQ(ppixLockPixels(pix.get()), 0);
  EXPECT_EQ(ppixGetPixels(pix.get()), pixels);

  // The aspect ratio is stored and returned unchanged.
  ppixSetPixelAspectRatio(pix.get(), 0x028A02D0);
  EXPECT_EQ(ppixGetPixelAspectRatio(pix.get()), 0x028A02D0u);
}

TEST_F(PixBuffersTest, EightBitBufferHasRowBytesOfTheWidthUnrounded) {
  const LRect bounds = rect(0, 0, 7, 3);
  PixOwner pix(ppixNew8(&bounds));
  ASSERT_TRUE(pix);
  EXPECT_EQ(ppixGetDepth(pix.get()), 8);
  EXPECT_EQ(ppixGetRowbytes(pix.get()), 7);
  // Byte 34 is the last of 5 lines of 7 bytes (3 picture lines plus 2 spare), so AddressSanitizer
  // would flag the write if the spare lines were missing.
  static_cast<uint8_t *>(ppixGetPixels(pix.get()))[7 * 5 - 1] = 1;  // last spare byte
}

TEST_F(PixBuffersTest, NegativeShapesAndNullBoundsMakeNothing) {
  // Left is past right, so the width is negative.
  const LRect inverted = rect(5, 0, 0, 5);
  EXPECT_EQ(ppixNew(&inverted), nullptr);
  EXPECT_EQ(ppixNew8(&inverted), nullptr);
  EXPECT_EQ(ppixNew(nullptr), nullptr);
  const LRect huge = rect(0, 0, 40000, 40000);  // 6.4 GB does not fit a 32-bit size
  EXPECT_EQ(ppixNew(&huge), nullptr);
  // Disposing a null buffer is accepted and returns 0.
  EXPECT_EQ(ppixDispose(nullptr), 0);
}

TEST_F(PixBuffersTest, LowMemoryRefusesWithoutAllocatingAndSetsSlot294) {
  SetAGlobal(kSlotMinFreePixAlloc, 1'000'000);
  // need = (100 + 2) * 100 * 4 = 40800 bytes.
  struct Case {
    const char *what;
    uint64_t physical, swap;
    bool refused;
  };
  // The second case leaves exactly minimum plus need, 1,000,000 + 40,800, and is accepted; the
  // third has 600,000 + 440,799 = 1,040,799, one byte short, which shows swap counts toward free
  // memory.
  const std::array<Case, 4> cases{{
      {"more than enough", 2'000'000, 0, false},
      {"exactly the minimum left", 1'040'800, 0, false},
      {"one byte short of the minimum", 600'000, 440'799, true},
      {"less than the need", 40'000, 0, true},
  }};
  for (const Case &c : cases) {
    // Slot 294 is cleared before each case, so a 1 can only come from that case's refusal.
    SetAGlobal(luma::video::kSlotPixLowMemory, 0);
    platform::ScopedMemoryFigures figures({4'000'000'000, c.physical, 0, c.swap});
    PixOwner pix = newPix(100, 100);
    EXPECT_EQ(pix == nullptr, c.refused) << c.what;
    EXPECT_EQ(GetAGlobal(luma::video::kSlotPixLowMemory), c.refused ? 1 : 0) << c.what;
  }
  // 8-bit and private buffers skip the check.
  platform::ScopedMemoryFigures none({4'000'000'000, 0, 0, 0});
  const LRect bounds = rect(0, 0, 100, 100);
  EXPECT_TRUE(PixOwner(ppixNew8(&bounds)));
  // 100 lines plus 2 spare of 100 pixels each.
  std::vector<uint32_t> memory(100 * 102);
  EXPECT_TRUE(PixOwner(ppixNewPrivate(&bounds, memory.data())));
}

TEST_F(PixBuffersTest, PrivateMemorySurvivesDispose) {
  // 4 by 3 pixels plus 2 spare lines make 20 entries.
  std::vector<uint32_t> memory(4 * 5, 0x11223344);
  const LRect bounds = rect(0, 0, 4, 3);
  PPix pix = ppixNewPrivate(&bounds, memory.data());
  ASSERT_NE(pix, nullptr);
  EXPECT_EQ(ppixGetPixels(pix), memory.data());
  EXPECT_EQ(header(pix).privateMark, static_cast<FourCC>(kPixMarkRand));
  ppixFillRect(pix, nullptr, 0);
  EXPECT_EQ(ppixDispose(pix), 0);
  // Filling with 0 stores 0xFF000000 in the first pixel, and the caller can still read it after
  // dispose.
  EXPECT_EQ(memory[0], 0xFF000000u) << "memory is still the caller's to read";
  // Entry 19 lies in the spare lines, past the 12 pixels of the picture, so the fill leaves it
  // alone.
  EXPECT_EQ(memory[19], 0x11223344u);
}

// The external allocator of slots 286 and 287, recording its calls.
struct ExternalAllocator {
  // Each block owns one allocated buffer; moving an inner vector when blocks grows keeps its data
  // pointer, so handed-out pixels stay valid.
  static inline std::vector<std::vector<uint8_t>> blocks;
  static inline std::vector<void *> released;
  // Recorded before the refusal check, so a refused request still shows its size.
  static inline int32_t lastBytes = 0;
  static inline bool refuse = false;
  static void *allocate(int32_t bytes) {
    lastBytes = bytes;
    if (refuse) return nullptr;
    blocks.emplace_back(bytes);
    return blocks.back().data();
  }
  static void release(void *pixels) { released.push_back(pixels); }
};

TEST_F(PixBuffersTest, AllocatorBuffersComeFromSlot286AndGoBackThroughSlot287) {
  const LRect bounds = rect(0, 0, 6, 4);
  EXPECT_EQ(ppixNewFromAllocator(&bounds), nullptr) << "no allocator set";

  SetAGlobal(kSlotPixelAllocator, reinterpret_cast<intptr_t>(&ExternalAllocator::allocate));
  ExternalAllocator::refuse = true;
  EXPECT_EQ(ppixNewFromAllocator(&bounds), nullptr) << "the allocator refused";
  // 6 pixels at 4 bytes make 24 bytes per line, times 4 lines plus 2 spare, giving 144 bytes.
  EXPECT_EQ(ExternalAllocator::lastBytes, 6 * 4 * 6);

  ExternalAllocator::refuse = false;
  PPix pix = ppixNewFromAllocator(&bounds);
  ASSERT_NE(pix, nullptr);
  void *pixels = ppixGetPixels(pix);
  EXPECT_EQ(pixels, ExternalAllocator::blocks.back().data());
  EXPECT_EQ(header(pix).allocMark, static_cast<FourCC>(kPixMarkRand));
  ppixDispose(pix);  // no release function: the memory is left alone
  EXPECT_TRUE(ExternalAllocator::released.empty());

  // Once a release function is set, dispose hands it exactly the pixel pointer the allocator gave
  // out.
  SetAGlobal(luma::video::kSlotPixelRelease, reinterpret_cast<intptr_t>(&ExternalAllocator::release));
  pix = ppixNewFromAllocator(&bounds);
  pixels = ppixGetPixels(pix);
  ppixDispose(pix);
  ASSERT_EQ(ExternalAllocator::released.size(), 1u);
  EXPECT_EQ(ExternalAllocator::released[0], pixels);
}

// Lines are padded to whole 4-byte words: 5 pixels at 24 bits are 15 bytes, padded to 16, and 33
// one-bit pixels are 5 bytes, padded to 8. This differs from the unpadded 7 bytes per line of an
// 8-bit buffer above. An unsupported depth such as 12, or a negative width, gives 0.
TEST_F(PixBuffersTest, CalcRowBytesOfEachDepth) {
  struct Case {
    int32_t width, depth, rowBytes;
  };
  const std::array<Case, 16> cases{{
      {5, 32, 20},
      {5, 24, 16},
      {5, 16, 12},
      {5, 8, 8},
      {5, 4, 4},
      {5, 1, 4},
      {33, 1, 8},
      {9, 4, 8},
      {4, 8, 4},
      {0, 24, 0},
      {1, 24, 4},
      // 60000 bytes would be negative as a 16-bit value; the full count is kept.
      {20000, 24, 60000},
      {20000, 16, 40000},
      {640, 32, 2560},
      {5, 12, 0},
      {-1, 8, 0},
  }};
  for (const Case &c : cases)
    EXPECT_EQ(CalcRowBytes(c.width, c.depth), c.rowBytes) << c.width << " pixels at " << c.depth << " bits";

  const LRect bounds = rect(0, 0, 720, 480);
  // The expected size is 480 lines of 2880 bytes plus 160 bytes, with no spare lines counted.
  EXPECT_EQ(CalcPPixSize(&bounds), 720 * 4 * 480 + 160);
}

}  // namespace
