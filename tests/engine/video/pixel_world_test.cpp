// The world table: kinds of worlds, ownership, a full table, and neutral
// answers for ids that name no world.
#include <array>

#include "engine/video/pixel_world.hpp"
#include "engine/video/ppix_memory.hpp"
#include "platform/surface.hpp"
#include "ppix_test_support.hpp"

namespace {

using namespace pixtest;

// Each test starts from a freshly started world table, and the table is shut down afterwards,
// which also disposes any worlds the test left behind.
class PixelWorldTest : public PixTest {
 protected:
  void SetUp() override {
    PixTest::SetUp();
    ASSERT_EQ(pwInit(), 0);
  }
  void TearDown() override { pwShutdown(); }
};

// The table's address is kept in a global slot; it must stay put across a repeated start and be
// cleared only by shutdown.
TEST_F(PixelWorldTest, TableLivesInSlot233UntilShutdown) {
  const intptr_t table = GetAGlobal(kSlotWorldTable);
  ASSERT_NE(table, 0);
  EXPECT_EQ(pwInit(), 0);
  EXPECT_EQ(GetAGlobal(kSlotWorldTable), table) << "a second start keeps the table and its worlds";
  PWorld owned = 0;
  const LRect bounds = rect(0, 0, 8, 8);
  ASSERT_EQ(NewPWorld(&owned, &bounds), 0);
  pwShutdown();  // disposes the owned buffer (a leak check would see it otherwise)
  EXPECT_EQ(GetAGlobal(kSlotWorldTable), 0);
  EXPECT_EQ(pwGetPPix(owned), nullptr);
  // A start after a shutdown must succeed again.
  EXPECT_EQ(pwInit(), 0);
}

TEST_F(PixelWorldTest, TheTwoHundredAndFirstWorldIsRefused) {
  const LRect bounds = rect(0, 0, 1, 1);
  // Ids are handed out from 1 upward in order until all 200 entries are taken.
  for (PWorld expected = 1; expected <= 200; ++expected) {
    PWorld id = -1;
    ASSERT_EQ(NewPWorld(&id, &bounds), 0);
    ASSERT_EQ(id, expected);
  }
  // No memory at all: a buffer made despite the full table would be refused
  // and noted in slot 294.
  platform::ScopedMemoryFigures none({1 << 20, 0, 0, 0});
  SetAGlobal(luma::video::kSlotPixLowMemory, 0);
  PWorld id = -1;
  // A pix world with no buffer pointer asks for a new buffer; it is refused with 1 and id 0, and
  // slot 294 stays 0, so the full table is checked before any allocation.
  EXPECT_EQ(pwNew(&id, &bounds, nullptr, kPWorldPix), 1);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(GetAGlobal(luma::video::kSlotPixLowMemory), 0) << "no buffer was attempted";

  const WindowRef window = 7;
  const DeviceContextRef dc = 9;
  id = -1;
  // Window and off-screen kinds report memFullErr instead and leave the id as it was.
  EXPECT_EQ(pwNew(&id, &bounds, &window, kPWorldWindow), memFullErr);
  EXPECT_EQ(pwNew(&id, &bounds, &dc, kPWorldOffscreen), memFullErr);
  EXPECT_EQ(id, -1) << "the id is written only on success";
  // Registering a window into the full table yields 0, the id that names no world.
  EXPECT_EQ(RegPWorldWnd(window), 0);

  // A freed entry is the next one taken.
  pwDispose(57);
  // Entry 57 is the only free one, so the next registration takes it.
  EXPECT_EQ(RegPWorldWnd(window), 57);
}

TEST_F(PixelWorldTest, IdsThatNameNoWorldGiveNeutralAnswers) {
  PWorld freed = 0;
  const WindowRef window = 3;
  ASSERT_EQ(pwNew(&freed, nullptr, &window, kPWorldWindow), 0);
  pwDispose(freed);
  // Covers zero, a negative id, one past the 200 entries, the largest 16-bit id and a disposed
  // entry.
  for (PWorld id : std::array<PWorld, 5>{0, -1, 201, INT16_MAX, freed}) {
    // An unknown id reports that double buffering is needed, the same answer a window world gives.
    EXPECT_EQ(pwGetNeedsDoubleBuffering(id), 1) << id;
    EXPECT_EQ(pwGetDepth(id), 0) << id;
    EXPECT_EQ(pwGetPPix(id), nullptr) << id;
    EXPECT_EQ(pwGetWnd(id), 0u) << id;
    EXPECT_EQ(pwGetOnscreenInfo(id), 0u) << id;
    EXPECT_EQ(pwIsPixWorld(id), 0) << id;
    EXPECT_EQ(pwIsOffscreenWithPort(id), 0) << id;
    LRect bounds = rect(1, 2, 3, 4);
    pwGetBounds(id, &bounds);
    EXPECT_EQ(bounds.right, 0) << id;
    // The setters, the fill and dispose are called only to show they accept these ids.
    pwSetOnscreenInfo(id, 5);
    pwFillRect(id, nullptr, 0);
    pwDispose(id);
  }
}

TEST_F(PixelWorldTest, KindsOfWorlds) {
  // Window and off-screen worlds report the screen depth from this slot, while a pix world reports
  // its own buffer's 32 bits.
  SetAGlobal(kSlotScreenDepth, 16);
  PixOwner picture = newPix(4, 3);
  PPix pix = picture.get();
  PWorld wrapped = 0, window = 0, offscreen = 0;
  const WindowRef windowRef = 12;
  // The surface itself is 32 bits deep, yet the off-screen world still reports the screen's 16.
  const platform::SurfaceId surface = platform::createSurface(5, 6, 32);
  ASSERT_EQ(pwNew(&wrapped, nullptr, &pix, kPWorldPix), 0);
  ASSERT_EQ(pwNew(&window, nullptr, &windowRef, kPWorldWindow), 0);
  ASSERT_EQ(pwNew(&offscreen, nullptr, &surface, kPWorldOffscreen), 0);

  struct Row {
    PWorld id;
    Boolean isPix, doubleBuffered, offscreenPort;
    int32_t depth;
    WindowRef window;
    DeviceContextRef dc;
  };
  const std::array<Row, 3> rows{{{wrapped, 1, 0, 0, 32, 0, 0},
                                 {window, 0, 1, 0, 16, windowRef, 0},
                                 {offscreen, 0, 0, 1, 16, 0, surface}}};
  for (const Row &r : rows) {
    EXPECT_EQ(pwIsPixWorld(r.id), r.isPix) << r.id;
    EXPECT_EQ(pwGetNeedsDoubleBuffering(r.id), r.doubleBuffered) << r.id;
    EXPECT_EQ(pwIsOffscreenWithPort(r.id), r.offscreenPort) << r.id;
    EXPECT_EQ(pwGetDepth(r.id), r.depth) << r.id;
    EXPECT_EQ(pwGetWnd(r.id), r.window) << r.id;
    EXPECT_EQ(pwGetOnscreenInfo(r.id), r.dc) << r.id;
  }
  EXPECT_EQ(pwGetPPix(wrapped), pix);
  // A window world has no buffer of its own.
  EXPECT_EQ(GetPWorldBits(window), nullptr);

  LRect bounds{};
  pwGetBounds(wrapped, &bounds);
  EXPECT_EQ(bounds.right, 4);
  pwGetBounds(offscreen, &bounds);
  EXPECT_EQ(bounds.bottom, 6) << "an off-screen world is as large as its surface";

  pwSetOnscreenInfo(window, 44);
  EXPECT_EQ(pwGetOnscreenInfo(window), 44u);
  pwSetOnscreenInfo(wrapped, 44);
  EXPECT_EQ(pwGetOnscreenInfo(wrapped), 0u) << "a pix world has no device context";

  // The wrapped buffer is not the world's: it survives the world.
  DisposePWorld(wrapped);
  // Filling the buffer after the world is gone shows it is still valid; PixOwner frees it at the
  // end of the test.
  ppixFillRect(pix, nullptr, 0);
  // Kind 3 is none of the three known kinds and is refused with -50.
  EXPECT_EQ(pwNew(&wrapped, nullptr, &pix, 3), -50) << "no such kind";
  platform::destroySurface(surface);
}

// A disposed entry is reused by the next registration, and the new world must not inherit the
// earlier world's kind flags.
TEST_F(PixelWorldTest, RegisteredWorldsNeverKeepTheFlagsOfAnEarlierOne) {
  const DeviceContextRef dc = 1;
  PWorld offscreen = 0;
  ASSERT_EQ(pwNew(&offscreen, nullptr, &dc, kPWorldOffscreen), 0);
  pwDispose(offscreen);
  const PWorld window = RegPWorldWnd(5);
  ASSERT_EQ(window, offscreen) << "the same entry again";
  EXPECT_EQ(pwIsOffscreenWithPort(window), 0);
  EXPECT_EQ(pwGetNeedsDoubleBuffering(window), 1);
  pwDispose(window);

  PixOwner picture = newPix(2, 2);
  // With 0 the world only borrows the buffer; PixOwner still frees it.
  const PWorld bits = RegPWorldBits(picture.get(), 0);
  ASSERT_EQ(bits, window);
  EXPECT_EQ(pwGetNeedsDoubleBuffering(bits), 0);
  pwDispose(bits);

  // An owned registration takes the buffer with it.
  const PWorld owned = RegPWorldBits(picture.release(), 1);
  EXPECT_EQ(pwIsPixWorld(owned), 1);
  pwDispose(owned);
}

// With no free memory the 64 by 64 buffer is refused, and neither the id nor a table entry is
// given out.
TEST_F(PixelWorldTest, NewWorldFailsForLowMemory) {
  platform::ScopedMemoryFigures none({1 << 20, 0, 0, 0});
  PWorld id = -1;
  const LRect bounds = rect(0, 0, 64, 64);
  EXPECT_EQ(NewPWorld(&id, &bounds), memFullErr);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(pwGetPPix(1), nullptr) << "no entry was taken";
}

}  // namespace
