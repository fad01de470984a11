// The bands of a track item: new bands, disposal, the fields, duplication,
// and what happens when no memory can be had.
#include "engine/runtime/memory_hooks.hpp"
#include "rubber_band_test_support.hpp"

namespace {

using bands_test::BandTest;
using bands_test::Pt;

// Every system allocation fails while one lives.
class NoMemory {
 public:
  NoMemory() {
    // The predicate answers true for every request, so each allocation fails until the destructor
    // clears it; copying is deleted so only one object restores it.
    luma::memory::setAllocFailPredicate([](luma::memory::SystemAlloc, size_t, void *) { return true; }, nullptr);
  }
  ~NoMemory() { luma::memory::setAllocFailPredicate(nullptr, nullptr); }
  NoMemory(const NoMemory &) = delete;
  NoMemory &operator=(const NoMemory &) = delete;
};

TEST_F(BandTest, NewBandsRunFlatOverTheItemWithLevelsFromTheirRange) {
  TrackItem item{};
  // Arguments after the item are length 900, height 50 and range 100.
  NewGainBand(&item, 900, 50, 100);
  NewPanBand(&item, 900, 128, 256);
  const Handle gain = keep(GetTrackGainBand(&item));
  const Handle pan = keep(GetTrackPanBand(&item));
  ASSERT_NE(gain, nullptr);
  ASSERT_NE(pan, nullptr);
  // The 8-byte header plus two 8-byte points.
  EXPECT_EQ(GetHandleSize(gain), 24) << "the header and exactly two points";

  // Height 50 of 100 is the middle: level 128, unity gain.
  EXPECT_EQ(header(gain).range, 100);
  EXPECT_EQ(header(gain).reserved, 0);
  EXPECT_EQ(header(gain).kind, kRubberGain);
  EXPECT_EQ(points(gain), (std::vector<Pt>{{0, 50, 128}, {900, 50, 128}}));
  // Level 128 on scale 16384 gives 16384 x 128 / 256 = 8192, and 8 times that is 65536.
  EXPECT_EQ(ValueAtPoint(450, 16384, gain) * 8, 65536);
  EXPECT_EQ(header(pan).kind, kRubberPan);
  EXPECT_EQ(points(pan), (std::vector<Pt>{{0, 128, 128}, {900, 128, 128}}));

  // A height equal to its range of 256 makes the full-range gain kind.
  NewGainBand(&item, 10, 256, 256);
  const Handle full = keep(GetTrackGainBand(&item));
  EXPECT_EQ(header(full).kind, kRubberGainFullRange);
  EXPECT_NE(full, gain) << "a new band replaces the field";

  // Range 0 keeps the height 5 but gives level 0.
  NewGainBand(&item, 10, 5, 0);
  const Handle noRange = keep(GetTrackGainBand(&item));
  EXPECT_EQ(points(noRange), (std::vector<Pt>{{0, 5, 0}, {10, 5, 0}})) << "no range: level 0, no division";
}

TEST_F(BandTest, DisposingClearsTheFieldAndSettingStoresIt) {
  TrackItem item{};
  NewGainBand(&item, 100, 128, 256);
  NewPanBand(&item, 100, 128, 256);
  DisposeGainBand(&item);
  DisposePanBand(&item);
  EXPECT_EQ(GetTrackGainBand(&item), nullptr);
  EXPECT_EQ(GetTrackPanBand(&item), nullptr);

  const Handle b = band(256, {{0, 1}, {100, 2}});
  SetTrackPanBand(&item, b);
  EXPECT_EQ(GetTrackPanBand(&item), b);
  uint32_t stored = 0;
  // The field is read as raw bytes, so this checks the handle is stored as 32 bits at that offset.
  std::memcpy(&stored, reinterpret_cast<const char *>(&item) + offsetof(TrackItem, panBand), sizeof stored);
  EXPECT_EQ(stored, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b))) << "the 32-bit field at offset 18";
  SetTrackGainBand(&item, b);
  EXPECT_EQ(GetTrackGainBand(&item), b);
  EXPECT_EQ(GetTrackGainBand(nullptr), nullptr);
  EXPECT_TRUE(CanTrackPan());
}

TEST_F(BandTest, ADuplicatedItemGetsItsOwnCopyOfEachBand) {
  TrackItem item{};
  const Handle b = band(256, {{0, 1}, {50, 9}, {100, 2}});
  SetTrackGainBand(&item, b);
  // The copy is a new handle that replaces the field; keep() makes teardown dispose it, while b is
  // still disposed through band().
  EXPECT_EQ(DupTrackGainBand(&item), noErr);
  const Handle copy = keep(GetTrackGainBand(&item));
  EXPECT_NE(copy, b);
  EXPECT_EQ(points(copy), points(b));
  // An empty pan field copies to nothing and still returns noErr.
  EXPECT_EQ(DupTrackPanBand(&item), noErr) << "no band to copy";
  EXPECT_EQ(GetTrackPanBand(&item), nullptr);
}

TEST_F(BandTest, WithoutMemoryNoBandIsStoredAndNoBandIsShared) {
  TrackItem item{};
  const Handle b = band(256, {{0, 1}, {100, 2}});
  SetTrackPanBand(&item, b);
  {
    NoMemory none;
    NewGainBand(&item, 100, 128, 256);
    // The failed copy returns memFullErr, and the pan field is cleared rather than left pointing
    // at b.
    EXPECT_EQ(DupTrackPanBand(&item), memFullErr);
  }
  EXPECT_EQ(GetTrackGainBand(&item), nullptr);
  EXPECT_EQ(GetTrackPanBand(&item), nullptr) << "the copy failed; the original stays with the other item";
  // b is still whole and still owned by the test.
  EXPECT_EQ(points(b).size(), 2u);
}

}  // namespace
