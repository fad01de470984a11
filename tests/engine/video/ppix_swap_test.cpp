// Swapping pictures: exchange of memory between buffers of one shape, a copy
// otherwise.
#include "engine/video/ppix_fields.hpp"
#include "ppix_test_support.hpp"

namespace {

using namespace pixtest;
using namespace luma::video;

using PixSwapTest = PixTest;

TEST_F(PixSwapTest, SameShapesExchangeMemoryAndMarks) {
  PixOwner a = newPix(4, 3);
  std::vector<uint32_t> memory(4 * 5);
  const LRect bounds = rect(0, 0, 4, 3);
  PixOwner b(ppixNewPrivate(&bounds, memory.data()));
  ppixFillRect(a.get(), nullptr, 0x0000FF);
  ppixFillRect(b.get(), nullptr, 0xFF0000);
  void *pa = ppixGetPixels(a.get());
  ppixSwapPixels(a.get(), b.get());
  EXPECT_EQ(ppixGetPixels(a.get()), memory.data());
  EXPECT_EQ(ppixGetPixels(b.get()), pa);
  EXPECT_EQ(ppixGetPixel(b.get(), 0, 0), 0xFF0000u) << "b now shows a's picture";
  // The private mark went with the memory: disposing a leaves the vector
  // alone, disposing b frees the engine's block (ASan would report either).
  EXPECT_EQ(header(a.get()).privateMark, static_cast<FourCC>(kPixMarkRand));
  EXPECT_EQ(header(b.get()).privateMark, 0u);
}

TEST_F(PixSwapTest, BuffersOfOtherShapesAreCopiedNotExchanged) {
  // Same right and bottom but another width: exchanging would hand b memory
  // too small for its picture.
  const LRect wide = rect(0, 0, 6, 3);
  const LRect narrow = rect(2, 0, 6, 3);
  PixOwner a(ppixNew(&wide));
  PixOwner b(ppixNew(&narrow));
  ppixFillRect(a.get(), nullptr, 0);
  const LRect column = rect(3, 0, 4, 3);  // a's x = 3, b's x = 1
  ppixFillRect(a.get(), &column, 0xFFFFFF);
  ppixFillRect(b.get(), nullptr, 0x0000FF);
  void *pa = ppixGetPixels(a.get());
  void *pb = ppixGetPixels(b.get());

  ppixSwapPixels(a.get(), b.get());
  EXPECT_EQ(ppixGetPixels(a.get()), pa);
  EXPECT_EQ(ppixGetPixels(b.get()), pb);
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(ppixGetPixel(b.get(), x, 1), x == 1 ? 0xFFFFFFu : 0u) << x;

  // Other row bytes (an 8-bit buffer of the same bounds) or depth: copied too.
  PixOwner c(ppixNew8(&narrow));
  ppixSwapPixels(b.get(), c.get());
  EXPECT_EQ(ppixGetPixels(b.get()), pb);
}

TEST_F(PixSwapTest, SelectedFieldsForceACopy) {
  PixOwner a = newPix(2, 2);
  PixOwner b = newPix(2, 2);
  ppixSetupFields(b.get(), 1);
  ppixSelectField(b.get(), 0);
  void *pa = ppixGetPixels(a.get());
  ppixSwapPixels(a.get(), b.get());
  EXPECT_EQ(ppixGetPixels(a.get()), pa);
}

TEST_F(PixSwapTest, FieldViewsOfBothBuffersMoveWithTheMemory) {
  PixOwner a = newPix(2, 4);
  PixOwner b = newPix(2, 4);
  ppixSetupFields(a.get(), 1);
  ppixSetupFields(b.get(), 0);
  ppixSwapPixels(a.get(), b.get());
  for (PPix pix : {a.get(), b.get()}) {
    const PPixHeader &h = header(pix);
    EXPECT_EQ(h.fieldBase, h.pixels);
    EXPECT_TRUE((h.fieldStart[0] == h.pixels && h.fieldStart[1] == h.pixels + 8) ||
                (h.fieldStart[1] == h.pixels && h.fieldStart[0] == h.pixels + 8));
  }
  EXPECT_EQ(header(a.get()).fieldStart[0], header(a.get()).pixels + 8) << "a keeps its own parity";
}

}  // namespace
