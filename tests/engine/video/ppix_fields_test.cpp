// Field views: the parity rule, selecting fields, nesting, field-matched
// buffers, and disposing a buffer in any view.
#include <array>

#include "engine/video/ppix_fields.hpp"
#include "ppix_test_support.hpp"

namespace {

using namespace pixtest;
using namespace luma::video;

using PixFieldsTest = PixTest;

TEST_F(PixFieldsTest, ParityRulePlacesFieldOneOnTheTopLine) {
  struct Case {
    int32_t height, dominance;
    bool firstAtBase;
  };
  const std::array<Case, 6> cases{{{3, 1, true}, {3, 0, false}, {4, 1, false}, {4, 0, true}, {4, 2, true}, {1, 1, true}}};
  for (const Case &c : cases) {
    PixOwner pix = newPix(5, c.height);
    auto *base = static_cast<uint8_t *>(ppixGetPixels(pix.get()));
    ASSERT_EQ(ppixSetupFields(pix.get(), c.dominance), noErr);
    const PPixHeader &h = header(pix.get());
    EXPECT_EQ(h.fieldBase, base);
    EXPECT_EQ(h.fieldStart[0], c.firstAtBase ? base : base + 20) << c.height << " lines, dominance " << c.dominance;
    EXPECT_EQ(h.fieldStart[1], c.firstAtBase ? base + 20 : base) << c.height << " lines, dominance " << c.dominance;
    EXPECT_EQ(GetPixFieldbase(pix.get()), 0);
  }
}

TEST_F(PixFieldsTest, SelectedFieldIsEveryOtherLineOfTheFrame) {
  PixOwner pix = newPix(2, 4);
  ppixFillRect(pix.get(), nullptr, 0);
  ppixSetupFields(pix.get(), 1);
  ppixSelectField(pix.get(), 0);
  EXPECT_EQ(GetPixFieldbase(pix.get()), 1);
  EXPECT_EQ(ppixGetRowbytes(pix.get()), 16);
  ppixSelectField(pix.get(), 1);  // switching fields keeps the doubled step
  EXPECT_EQ(ppixGetRowbytes(pix.get()), 16);
  ppixSelectField(pix.get(), 0);
  EXPECT_EQ(GetPixFieldbase(pix.get()), 1);

  // Working on the field: the caller halves the bounds.
  PPixHeader &h = header(pix.get());
  h.bounds.bottom = 2;
  ppixFillRect(pix.get(), nullptr, 0xFFFFFF);
  EXPECT_EQ(ppixGetPixel(pix.get(), 0, 0), 0xFFFFFFu);
  h.bounds.bottom = 4;

  ppixUnselectField(pix.get());
  EXPECT_EQ(ppixGetRowbytes(pix.get()), 8);
  EXPECT_EQ(GetPixFieldbase(pix.get()), 0);
  for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(ppixGetPixel(pix.get(), 1, y), y % 2 == 0 ? 0xFFFFFFu : 0u) << y;

  ppixCleanupFields(pix.get());
  EXPECT_EQ(h.fieldBase, nullptr);
  EXPECT_EQ(h.fieldStart[0], nullptr);
  EXPECT_EQ(h.fieldStart[1], nullptr);
  ppixCleanupFields(pix.get());  // nothing set up: nothing happens
  EXPECT_EQ(ppixGetRowbytes(pix.get()), 8);
}

TEST_F(PixFieldsTest, SelectingWithoutAFieldViewChangesNothing) {
  PixOwner pix = newPix(2, 4);
  void *pixels = ppixGetPixels(pix.get());
  ppixSelectField(pix.get(), 1);
  EXPECT_EQ(ppixGetPixels(pix.get()), pixels);
  EXPECT_EQ(ppixGetRowbytes(pix.get()), 8);
  EXPECT_EQ(GetPixFieldbase(pix.get()), 0);
  ppixSetupFields(pix.get(), 1);
  ppixSelectField(pix.get(), 2);  // not a field
  EXPECT_EQ(GetPixFieldbase(pix.get()), 0);
}

TEST_F(PixFieldsTest, NestedViewsSaveAndRestoreTheOuterOne) {
  PixOwner pix = newPix(2, 8);
  PPixHeader &h = header(pix.get());
  uint8_t *const base = h.pixels;
  ppixSetupFields(pix.get(), 0);  // 8 lines, dominance 0: field 0 at the base
  ppixSelectField(pix.get(), 1);
  const PPixHeader outer = h;

  h.bounds.bottom = 4;  // the field's height
  ASSERT_EQ(ppixSetupFields(pix.get(), 1), noErr);
  ASSERT_NE(h.fieldStack, nullptr);
  EXPECT_EQ(ScGetHandleSize(h.fieldStack), static_cast<int32_t>(sizeof(FieldState)));
  // The selected field is the nested view's frame: lines 1, 3, 5, 7 from the base.
  EXPECT_EQ(h.fieldBase, base + 8);
  EXPECT_EQ(h.rowBytes, 16);
  EXPECT_EQ(h.currentField, 0);
  EXPECT_EQ(h.fieldStart[0], base + 8 + 16);  // 4 lines, dominance 1: one line up
  EXPECT_EQ(h.fieldStart[1], base + 8);

  ppixSelectField(pix.get(), 0);
  EXPECT_EQ(h.rowBytes, 32);
  ppixSetupFields(pix.get(), 0);  // a third level
  EXPECT_EQ(ScGetHandleSize(h.fieldStack), static_cast<int32_t>(2 * sizeof(FieldState)));
  ppixCleanupFields(pix.get());
  EXPECT_EQ(ScGetHandleSize(h.fieldStack), static_cast<int32_t>(sizeof(FieldState)));
  EXPECT_EQ(h.currentField, 1);
  EXPECT_EQ(h.rowBytes, 32);

  ppixCleanupFields(pix.get());
  EXPECT_EQ(h.fieldStack, nullptr);
  EXPECT_EQ(h.fieldBase, outer.fieldBase);
  EXPECT_EQ(h.fieldStart[0], outer.fieldStart[0]);
  EXPECT_EQ(h.fieldStart[1], outer.fieldStart[1]);
  EXPECT_EQ(h.currentField, 2);
  EXPECT_EQ(h.pixels, outer.pixels);
  EXPECT_EQ(h.rowBytes, 16);
}

TEST_F(PixFieldsTest, FieldMatchHasTheSourceShapeFieldAndFieldOrder) {
  for (int32_t dominance : {0, 1}) {
    PixOwner source = newPix(3, 6);
    ppixSetupFields(source.get(), dominance);
    ppixSelectField(source.get(), 1);
    header(source.get()).bounds.bottom = 3;

    PixOwner match(ppixNewFieldMatch(source.get()));
    ASSERT_TRUE(match);
    const PPixHeader &s = header(source.get());
    const PPixHeader &m = header(match.get());
    EXPECT_EQ(m.bounds.bottom, 3);
    EXPECT_EQ(m.currentField, 2);
    EXPECT_EQ(m.rowBytes, 24);
    EXPECT_EQ(m.pixels, m.fieldStart[1]);
    EXPECT_EQ(s.fieldStart[0] < s.fieldStart[1], m.fieldStart[0] < m.fieldStart[1]) << "dominance " << dominance;
    // The doubled frame is really there: the field's top line is writable.
    ppixFillRect(match.get(), nullptr, 0xFFFFFF);
  }
  PixOwner plain = newPix(3, 6);
  PixOwner match(ppixNewFieldMatch(plain.get()));
  EXPECT_EQ(header(match.get()).bounds.bottom, 6);
  EXPECT_EQ(header(match.get()).fieldBase, nullptr);
}

TEST_F(PixFieldsTest, DisposeInAnyViewFreesTheWholeBlockAndTheStack) {
  // Under AddressSanitizer a free of the field's start, or a leaked stack,
  // fails this test.
  PPix pix = newPix(4, 4).release();
  ppixSetupFields(pix, 0);
  ppixSelectField(pix, 1);  // pixels one line into the block
  ppixSetupFields(pix, 1);  // and a saved state
  ppixSelectField(pix, 0);
  ppixDispose(pix);

  pix = newPix(4, 4).release();
  ppixSetupFields(pix, 1);
  ppixSelectField(pix, 0);
  ppixDisposeFields(pix);
}

}  // namespace
