// The copy routine through ppixCopy: whole-buffer moves, clipping, blending,
// the two scalers, the three mask kinds, copies within one buffer, and
// results that do not depend on the number of worker threads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/video/pixel_scale.hpp"
#include "lumacore/pixel_copy.h"
#include "lumacore/worker_threads.h"
#include "pixel_convert_reference.hpp"
#include "ppix_test_support.hpp"

namespace {

using namespace pixtest;
namespace fs = std::filesystem;

// Writes pixel (x, y) from the top-left.
void put(PPix pix, int32_t x, int32_t y, uint32_t value) { luma::video::pixView(pix).line32(y)[x] = value; }

// A recognisable value per position: x in the low byte, y in the next.
uint32_t at(int32_t x, int32_t y) { return 0xFF000000u | (uint32_t(y) << 8) | uint32_t(x); }

// Gives every pixel the unique value at(x, y), counted from the top-left of storage. Optional
// bounds move only the coordinate origin that copies use, not the storage.
PixOwner patterned(int32_t w, int32_t h, const LRect *bounds = nullptr) {
  const LRect r = bounds ? *bounds : rect(0, 0, w, h);
  PixOwner pix(ppixNew(&r));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) put(pix.get(), x, y, at(x, y));
  return pix;
}

// Fills every pixel with one value, so untouched destination pixels are easy to tell apart.
PixOwner filled(int32_t w, int32_t h, uint32_t value) {
  PixOwner pix = newPix(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) put(pix.get(), x, y, value);
  return pix;
}

using PixCopyTest = PixTest;

// Null rectangles mean the whole of each buffer. Copying a buffer onto itself must leave each
// pixel unchanged.
TEST_F(PixCopyTest, WholeBufferOntoItselfLeavesItUnchanged) {
  PixOwner pix = patterned(10, 10);
  ASSERT_EQ(ppixCopy(pix.get(), pix.get(), nullptr, nullptr, 0, nullptr), 0);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(word(pix.get(), x, y), at(x, y));
}

TEST_F(PixCopyTest, WholeBufferMoveKeepsPictureOrientation) {
  PixOwner src = patterned(6, 4), dst = filled(6, 4, 0);
  ASSERT_EQ(ppixCopy(src.get(), dst.get(), nullptr, nullptr, 0, nullptr), 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(word(dst.get(), x, y), at(x, y));
}

// The blend level sits in the low bits of the flags beside kCopyBlend. At 128, white over black
// gives (255 x 128 + 127) / 255 = 128 per colour channel. Alpha gives 128 + 127 = 255, hence
// 0xFF808080. Without kCopyBlend the level bits are ignored.
TEST_F(PixCopyTest, BlendLevels) {
  struct Case {
    const char *what;
    int32_t flags;
    uint32_t want;
  };
  const Case cases[] = {
      {"white over black at 128", kCopyBlend | 128, 0xFF808080u},
      {"level 0 copies nothing", kCopyBlend | 0, 0xFF000000u},
      {"level 255 is a plain copy", kCopyBlend | 255, 0xFFFFFFFFu},
      {"no blend flag copies", 128, 0xFFFFFFFFu},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PixOwner white = filled(5, 3, 0xFFFFFFFF), black = filled(5, 3, 0xFF000000);
    ASSERT_EQ(ppixCopy(white.get(), black.get(), nullptr, nullptr, c.flags, nullptr), 0);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(word(black.get(), x, y), c.want);
  }
}

// When either rectangle pokes outside its buffer, the same amount is cut from both. In "both cut",
// destination column -1 drops source column 1 and source column 4 drops destination column 2. That
// leaves destination columns 0 and 1 reading source columns 2 and 3.
TEST_F(PixCopyTest, ClippingCutsBothRectanglesByTheSameAmount) {
  struct Case {
    const char *what;
    LRect src, dst;
    // The source position of each destination column/row, -1 for untouched.
    std::vector<int> columns, rows;
  };
  const Case cases[] = {
      {"source half outside on the right", rect(2, 0, 6, 4), rect(0, 0, 4, 4), {2, 3, -1, -1}, {0, 1, 2, 3}},
      {"source half outside on the left", rect(-2, 0, 2, 4), rect(0, 0, 4, 4), {-1, -1, 0, 1}, {0, 1, 2, 3}},
      {"source half outside at the top", rect(0, -3, 4, 1), rect(0, 0, 4, 4), {0, 1, 2, 3}, {-1, -1, -1, 0}},
      {"destination half outside at the bottom", rect(0, 0, 4, 4), rect(0, 2, 4, 6), {0, 1, 2, 3}, {-1, -1, 0, 1}},
      {"both cut", rect(1, 1, 5, 5), rect(-1, 0, 3, 4), {2, 3, -1, -1}, {1, 2, 3, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PixOwner src = patterned(4, 4), dst = filled(4, 4, 0);
    // The destination starts at 0, so any pixel outside the clipped area must still read 0.
    ASSERT_EQ(ppixCopy(src.get(), dst.get(), &c.src, &c.dst, 0, nullptr), 0);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        const bool written = c.columns[x] >= 0 && c.rows[y] >= 0;
        ASSERT_EQ(word(dst.get(), x, y), written ? at(c.columns[x], c.rows[y]) : 0u) << x << "," << y;
      }
    }
  }
}

// Copy rectangles are given in each buffer's bounds coordinates, while word() reads from the
// storage's top-left. So (101, 51) in the source is stored pixel (1, 1), and (-9, -10) in the
// destination is stored pixel (1, 0).
TEST_F(PixCopyTest, RectanglesAreInBoundsCoordinates) {
  const LRect srcBounds = rect(100, 50, 104, 53), dstBounds = rect(-10, -10, -6, -7);
  PixOwner src = patterned(4, 3, &srcBounds);
  PixOwner dst(ppixNew(&dstBounds));
  const LRect from = rect(101, 51, 103, 53), to = rect(-9, -10, -7, -8);
  ASSERT_EQ(ppixCopy(src.get(), dst.get(), &from, &to, 0, nullptr), 0);
  EXPECT_EQ(word(dst.get(), 1, 0), at(1, 1));
  EXPECT_EQ(word(dst.get(), 2, 1), at(2, 2));
  EXPECT_EQ(word(dst.get(), 0, 0), 0u);
  EXPECT_EQ(word(dst.get(), 3, 2), 0u);
}

// With no rectangles and different sizes, the whole source is scaled onto the whole destination.
// Shrinking without kCopyInterpolate picks nearest pixels, and a 1x1 source repeats into every
// destination pixel.
TEST_F(PixCopyTest, FastScalerPicksNearestPixels) {
  PixOwner src = patterned(5, 4);
  PixOwner dst = filled(3, 2, 0);
  ASSERT_EQ(ppixCopy(src.get(), dst.get(), nullptr, nullptr, 0, nullptr), 0);
  // 5 -> 3 takes columns 0, 2, 4; 4 -> 2 takes lines 0 and 3.
  const int cols[3] = {0, 2, 4}, rows[2] = {0, 3};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(word(dst.get(), x, y), at(cols[x], rows[y]));

  PixOwner one = filled(1, 1, 0x12345678), nine = filled(3, 3, 0);
  ASSERT_EQ(ppixCopy(one.get(), nine.get(), nullptr, nullptr, 0, nullptr), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(word(nine.get(), x, y), 0x12345678u);
}

// The footprint is clipped in source terms, so a scaled copy leaves a destination pixel alone when
// its source pixel would lie outside.
TEST_F(PixCopyTest, ScaledCopyClipsTheSourceFootprint) {
  // 4 -> 2 across a source rectangle half outside: destination column 0
  // reads source column 2 (inside), column 1 would read column 5 (outside).
  PixOwner src = patterned(4, 1), dst = filled(2, 1, 0);
  const LRect from = rect(2, 0, 6, 1);
  ASSERT_EQ(ppixCopy(src.get(), dst.get(), &from, nullptr, 0, nullptr), 0);
  EXPECT_EQ(word(dst.get(), 0, 0), at(2, 0));
  EXPECT_EQ(word(dst.get(), 1, 0), 0u);
}

// Enlarging always interpolates. The middle of three pixels between 0x00000000 and 0xFF6432FF
// takes each channel's rounded mean: 255 gives 0x80, 0x64 gives 0x32, 0x32 gives 0x19. Shrinking 4
// to 2 picks columns 0 and 3 unless kCopyInterpolate is set. With it set, pairs are averaged:
// (0x10 + 0x20) / 2 = 0x18 and (0x40 + 0x80) / 2 = 0x60.
TEST_F(PixCopyTest, EnlargingOrTheFlagInterpolates) {
  PixOwner src = newPix(2, 1);
  put(src.get(), 0, 0, 0x00000000);
  put(src.get(), 1, 0, 0xFF6432FF);
  PixOwner wide = filled(3, 1, 0);
  ASSERT_EQ(ppixCopy(src.get(), wide.get(), nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(word(wide.get(), 1, 0), 0x80321980u);

  // Reducing 4 -> 2: nearest pixels without the flag, averages with it.
  PixOwner four = newPix(4, 1);
  const uint32_t values[4] = {0x00000010, 0x00000020, 0x00000040, 0x00000080};
  for (int x = 0; x < 4; ++x) put(four.get(), x, 0, values[x]);
  PixOwner two = filled(2, 1, 0);
  ASSERT_EQ(ppixCopy(four.get(), two.get(), nullptr, nullptr, 0, nullptr), 0);
  EXPECT_EQ(word(two.get(), 0, 0), 0x10u);
  EXPECT_EQ(word(two.get(), 1, 0), 0x80u);
  ASSERT_EQ(ppixCopy(four.get(), two.get(), nullptr, nullptr, kCopyInterpolate, nullptr), 0);
  EXPECT_EQ(word(two.get(), 0, 0), 0x18u);
  EXPECT_EQ(word(two.get(), 1, 0), 0x60u);
}

// The three mask kinds select the same pixels: a 4 x 3 source rectangle at
// (1, 1) whose mask takes the pixels marked 1.
constexpr int kMaskPattern[3][4] = {{1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 0, 0}};

// Expects stored destination (x, y) to hold source (x + 1, y + 1) where the pattern is 1, and the
// background colour elsewhere.
void expectMasked(PPix dst, uint32_t background) {
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(word(dst, x, y), kMaskPattern[y][x] ? at(x + 1, y + 1) : background) << x << "," << y;
}

// One-bit masks are most-significant-bit first, with each row padded to 2 bytes, so row y starts
// at byte 2y and pixel x is bit 0x80 >> x.
TEST_F(PixCopyTest, OneBitMaskRowsPaddedTo16Bits) {
  PixOwner src = patterned(6, 5), dst = filled(4, 3, 7);
  uint8_t bits[3 * 2] = {};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      if (kMaskPattern[y][x]) bits[2 * y] |= uint8_t(0x80 >> x);
  const LRect from = rect(1, 1, 5, 4);
  ASSERT_EQ(ppixCopy(src.get(), dst.get(), &from, nullptr, kCopyMaskBits, bits), 0);
  expectMasked(dst.get(), 7);
}

// Any nonzero byte in an 8-bit mask buffer selects its pixel. A mask buffer that is not 8-bit
// makes the copy fail with -50.
TEST_F(PixCopyTest, EightBitBufferMask) {
  PixOwner src = patterned(6, 5), dst = filled(4, 3, 7);
  const LRect maskBounds = rect(0, 0, 4, 3);
  PixOwner mask(ppixNew8(&maskBounds));
  const luma::video::PixView view = luma::video::pixView(mask.get());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) view.line(y)[x] = kMaskPattern[y][x] ? uint8_t(200) : uint8_t(0);
  const LRect from = rect(1, 1, 5, 4);
  ASSERT_EQ(ppixCopy(src.get(), dst.get(), &from, nullptr, kCopyMaskPix8, mask.get()), 0);
  expectMasked(dst.get(), 7);

  // A 32-bit buffer is not a mask.
  PixOwner notMask = newPix(4, 3);
  EXPECT_EQ(ppixCopy(src.get(), dst.get(), &from, nullptr, kCopyMaskPix8, notMask.get()), -50);
}

// Region masks are in source coordinates, which is why each selected cell is offset by the
// rectangle's origin (1, 1). A region equal to the source rectangle masks nothing. The union of
// single cells rebuilds the pattern.
TEST_F(PixCopyTest, RegionMaskInSourceCoordinates) {
  PixOwner src = patterned(6, 5), dst = filled(4, 3, 7);
  const LRect from = rect(1, 1, 5, 4);
  RgnHandle region = rgnNewRect(&from);  // exactly the source rectangle: ignored
  ASSERT_EQ(ppixCopy(src.get(), dst.get(), &from, nullptr, 0, region), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(word(dst.get(), x, y), at(x + 1, y + 1));
  rgnDispose(region);

  PixOwner dst2 = filled(4, 3, 7);
  region = rgnNewRect(nullptr);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      if (!kMaskPattern[y][x]) continue;
      const LRect cell = rect(x + 1, y + 1, x + 2, y + 2);
      RgnHandle one = rgnNewRect(&cell);
      ASSERT_EQ(rgnUnion(region, one), 0);
      rgnDispose(one);
    }
  }
  ASSERT_EQ(ppixCopy(src.get(), dst2.get(), &from, nullptr, 0, region), 0);
  rgnDispose(region);
  expectMasked(dst2.get(), 7);
}

// Mask bit 0x40 is the second pixel, so only that pixel blends. In the doubled copy, the source
// pixel's bit covers both destination pixels 2 and 3. Pixel 2 is only checked as written, because
// the enlargement interpolates it.
TEST_F(PixCopyTest, MaskedBlendAndScaledMask) {
  PixOwner white = filled(2, 1, 0xFFFFFFFF), black = filled(2, 1, 0xFF000000);
  const uint8_t bits[2] = {0x40, 0};  // the second pixel only
  ASSERT_EQ(ppixCopy(white.get(), black.get(), nullptr, nullptr, kCopyBlend | kCopyMaskBits | 128, bits), 0);
  EXPECT_EQ(word(black.get(), 0, 0), 0xFF000000u);
  EXPECT_EQ(word(black.get(), 1, 0), 0xFF808080u);

  // Doubling 2 -> 4 with the mask of the source: each source pixel's bit
  // covers the destination pixels it is stretched over.
  PixOwner src = patterned(2, 1), dst = filled(4, 1, 0);
  ASSERT_EQ(ppixCopy(src.get(), dst.get(), nullptr, nullptr, kCopyMaskBits, bits), 0);
  EXPECT_EQ(word(dst.get(), 0, 0), 0u);
  EXPECT_EQ(word(dst.get(), 1, 0), 0u);
  EXPECT_NE(word(dst.get(), 2, 0), 0u);
  EXPECT_EQ(word(dst.get(), 3, 0), at(1, 0));
}

// Each case first copies from a separate identical buffer to get the expected result. It then
// copies within one buffer, which must read every source pixel before it is overwritten, in either
// direction of overlap, blended or enlarged.
TEST_F(PixCopyTest, OverlappingCopyWithinOneBufferReadsTheOriginalPixels) {
  struct Case {
    const char *what;
    LRect from, to;
    int32_t flags;
  };
  const Case cases[] = {
      {"one pixel right and down", rect(0, 0, 7, 5), rect(1, 1, 8, 6), 0},
      {"one pixel left and up", rect(1, 1, 8, 6), rect(0, 0, 7, 5), 0},
      {"blended", rect(0, 0, 7, 5), rect(1, 0, 8, 5), kCopyBlend | 100},
      {"enlarged over itself", rect(0, 0, 4, 3), rect(0, 0, 8, 6), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PixOwner pix = patterned(8, 6), snapshot = patterned(8, 6), want = patterned(8, 6);
    ASSERT_EQ(ppixCopy(snapshot.get(), want.get(), &c.from, &c.to, c.flags, nullptr), 0);
    ASSERT_EQ(ppixCopy(pix.get(), pix.get(), &c.from, &c.to, c.flags, nullptr), 0);
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(word(pix.get(), x, y), word(want.get(), x, y)) << x << "," << y;
  }
}

// Non-32-bit and null sources fail with -50. A zero-width rectangle is a no-op that succeeds.
// Coordinates spanning 2^31 fail rather than overflow the width.
TEST_F(PixCopyTest, RefusesBuffersThatAreNot32Bit) {
  const LRect r = rect(0, 0, 4, 4);
  PixOwner eight(ppixNew8(&r)), full = newPix(4, 4);
  EXPECT_EQ(ppixCopy(eight.get(), full.get(), nullptr, nullptr, 0, nullptr), -50);
  EXPECT_EQ(ppixCopy(nullptr, full.get(), nullptr, nullptr, 0, nullptr), -50);
  const LRect empty = rect(2, 2, 2, 4);
  EXPECT_EQ(ppixCopy(full.get(), full.get(), &empty, nullptr, 0, nullptr), 0);
  // Coordinates whose differences could overflow are refused.
  const LRect huge = rect(-(1 << 30), 0, 1 << 30, 4);
  EXPECT_EQ(ppixCopy(full.get(), full.get(), &huge, nullptr, 0, nullptr), -50);
}

// The same jobs with one processor and with two: identical bytes, and equal
// to a plain per-pixel reference.
class PixCopyThreadsTest : public PixTest {
 protected:
  void SetUp() override {
    PixTest::SetUp();
    // Each test process gets its own temporary folder for the worker configuration file.
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The pool is shut down before its configuration folder is removed, including when a test
    // stopped early.
    TerminateMP();
    fs::remove_all(dir_);
  }
  // Writes a NumCPUs override, points the config-path global at it and starts the pool. The path
  // pointer comes from the fixture's member string, which lives as long as the test. The
  // worker-count check proves that the override took effect.
  void startPool(int processors) {
    std::ofstream(config_) << "[override]\nNumCPUs=" << processors << "\n";
    SetAGlobal(kSlotConfigPath, reinterpret_cast<intptr_t>(config_.c_str()));
    InitMP();
    ASSERT_EQ(GetAGlobal(kSlotWorkerCount), processors);
  }

  // The process id in the name keeps test processes that run at the same time out of each other's
  // folders.
  fs::path dir_ = fs::temp_directory_path() / ("scendra-pixcopy-" + std::to_string(getpid()));
  std::string config_ = (dir_ / "SCEN60.INI").string();
};

// The first index where two results differ, or -1.
template <typename T>
ptrdiff_t firstDifference(const std::vector<T> &a, const std::vector<T> &b) {
  // Results of different sizes report index 0 as the first difference.
  if (a.size() != b.size()) return 0;
  const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin());
  return mismatch.first == a.end() ? -1 : mismatch.first - a.begin();
}

// Flattens the buffer line by line and drops any row padding, so results of equal size compare
// directly.
std::vector<uint32_t> pixelsOf(PPix pix) {
  const luma::video::PixView v = luma::video::pixView(pix);
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < v.height; ++y) out.insert(out.end(), v.line32(y), v.line32(y) + v.width);
  return out;
}

TEST_F(PixCopyThreadsTest, OneAndTwoWorkersGiveTheSameBytes) {
  constexpr int32_t W = 640, H = 360;
  std::mt19937 rng(5);
  PixOwner src = newPix(W, H), base = newPix(2 * W, 2 * H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) put(src.get(), x, y, rng());
  for (int32_t y = 0; y < 2 * H; ++y)
    for (int32_t x = 0; x < 2 * W; ++x) put(base.get(), x, y, rng());
  // The mask has 16-bit-padded rows: (640 + 15) / 16 x 2 = 80 bytes per line, for H lines.
  std::vector<uint8_t> bits((W + 15) / 16 * 2 * H);
  for (uint8_t &b : bits) b = static_cast<uint8_t>(rng());

  struct Job {
    const char *what;
    int32_t dw, dh, flags;
    const void *mask;
  };
  const Job jobs[] = {
      {"plain", W, H, 0, nullptr},
      {"blend", W, H, kCopyBlend | 77, nullptr},
      {"masked blend", W, H, kCopyBlend | 200 | kCopyMaskBits, bits.data()},
      {"fast half", W / 2, H / 2, 0, nullptr},
      {"box half", W / 2, H / 2, kCopyInterpolate, nullptr},
      {"double", 2 * W, 2 * H, 0, nullptr},
      {"odd sizes", 2 * W - 3, H - 7, 0, nullptr},
  };
  for (const Job &job : jobs) {
    SCOPED_TRACE(job.what);
    std::vector<uint32_t> results[2];
    for (int processors = 1; processors <= 2; ++processors) {
      startPool(processors);
      const LRect to = rect(0, 0, job.dw, job.dh);
      PixOwner dst(ppixNew(&to));
      const LRect whole = rect(0, 0, job.dw, job.dh);
      // The destination is first filled with the top-left of the random base, which is 2W x 2H so
      // that it covers the largest job. Blends then have known pixels underneath.
      ASSERT_EQ(ppixCopy(base.get(), dst.get(), &whole, nullptr, 0, nullptr), 0);
      ASSERT_EQ(ppixCopy(src.get(), dst.get(), nullptr, nullptr, job.flags, job.mask), 0);
      results[processors - 1] = pixelsOf(dst.get());
      TerminateMP();
    }
    // One worker and two workers must give identical bytes for every job.
    ASSERT_EQ(firstDifference(results[0], results[1]), -1);
    // Only unmasked jobs that do not enlarge and do not interpolate have a nearest-pixel
    // reference. They are checked pixel by pixel, blended through the reference tables at level
    // 77.
    const bool nearest = job.dw <= W && job.dh <= H && (job.flags == 0 || job.flags == (kCopyBlend | 77));
    if (nearest) {
      // Nearest pixel (the identity at the same size), blended by the tables.
      const uint32_t xs = luma::video::scale::fastStep(W, job.dw), ys = luma::video::scale::fastStep(H, job.dh);
      for (int32_t y = 0; y < job.dh; ++y) {
        for (int32_t x = 0; x < job.dw; ++x) {
          const uint32_t s = word(src.get(), luma::video::scale::fastIndex(xs, x), luma::video::scale::fastIndex(ys, y));
          const uint32_t d = word(base.get(), x, y);
          const uint32_t want = job.flags == 0 ? s : pixref::blended(s, d, 77);
          ASSERT_EQ(results[0][static_cast<size_t>(y * job.dw + x)], want) << x << "," << y;
        }
      }
    }
  }

  // Whole lines moved in blocks, one per band: the frame three lines down.
  std::vector<uint32_t> shifted[2];
  // The source is copied three lines down over the base. Its last three lines are clipped off, and
  // the first three lines keep the base.
  for (int processors = 1; processors <= 2; ++processors) {
    startPool(processors);
    PixOwner dst = newPix(W, H);
    const LRect whole = rect(0, 0, W, H), down = rect(0, 3, W, H + 3);
    ASSERT_EQ(ppixCopy(base.get(), dst.get(), &whole, nullptr, 0, nullptr), 0);
    ASSERT_EQ(ppixCopy(src.get(), dst.get(), nullptr, &down, 0, nullptr), 0);
    shifted[processors - 1] = pixelsOf(dst.get());
    TerminateMP();
  }
  ASSERT_EQ(firstDifference(shifted[0], shifted[1]), -1);
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const uint32_t want = y < 3 ? word(base.get(), x, y) : word(src.get(), x, y - 3);
      ASSERT_EQ(shifted[0][static_cast<size_t>(y * W + x)], want) << x << "," << y;
    }
  }

  // The banded conversions.
  std::vector<uint16_t> packed[2];
  std::vector<uint32_t> unpacked[2];
  // The 32-to-16 and 16-to-32 conversions run in bands across the workers. Both passes are
  // compared between pool sizes, and the packed result is also checked against the 5-5-5
  // reference.
  for (int processors = 1; processors <= 2; ++processors) {
    startPool(processors);
    auto &p = packed[processors - 1];
    auto &u = unpacked[processors - 1];
    p.resize(W * H);
    u.resize(W * H);
    DepthCon32To16(ppixGetPixels(src.get()), p.data(), W, H, W * 4, W * 2);
    DepthCon16To32(p.data(), u.data(), W, H, W * 2, W * 4);
    TerminateMP();
  }
  EXPECT_EQ(firstDifference(packed[0], packed[1]), -1);
  EXPECT_EQ(firstDifference(unpacked[0], unpacked[1]), -1);
  const auto *stored = static_cast<const uint32_t *>(ppixGetPixels(src.get()));
  for (size_t i = 0; i < packed[0].size(); ++i) ASSERT_EQ(packed[0][i], pixref::to555(stored[i])) << i;
}

}  // namespace
