// The frame cache: lookups, the copies in and out of entries, reuse, the
// purge call with its spared small entries, and the purges.
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <numeric>

#include "frame_cache_test_support.hpp"

namespace {

using namespace cachetest;
namespace cache = luma::media::cache;
namespace fmem = luma::media::fmem;

// The file id that most entries are keyed by.
constexpr int32_t kFile = 1;

std::vector<uint8_t> audioBytes(int32_t bytes, uint8_t seed) {
  std::vector<uint8_t> data(static_cast<size_t>(bytes));
  // Bytes count up from the seed and wrap at 256, so seconds at different positions hold different
  // data.
  std::iota(data.begin(), data.end(), seed);
  return data;
}

// Adds one audio second whose bytes are seeded by its position; true when the cache took it.
bool addAudio(int32_t key, int32_t position, int32_t length, int32_t bytes, int32_t flags = 0x0200) {
  const std::vector<uint8_t> data = audioBytes(bytes, static_cast<uint8_t>(position));
  return AddAudioSec(key, position, flags, length, data.data(), bytes) != 0;
}

TEST_F(FrameCacheTest, RemoveLRUFrameSparesTheThumbnailAndTakesTheOldestFullFrame) {
  ASSERT_TRUE(addWhole(kFile, 1, 60, 45, 24));    // thumbnail
  ASSERT_TRUE(addWhole(kFile, 2, 320, 240, 24));  // 230,400 bytes
  ASSERT_TRUE(addWhole(kFile, 3, 320, 240, 24));
  ASSERT_TRUE(addAudio(kFile, 9, kAudioSecondPeaks, 3600));
  // keysInOrder lists newest first; each entry counts its bytes plus 40.
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{9, 3, 2, 1}));

  // The thumbnail, key 1, is spared, so the oldest full frame, key 2, goes: 320 × 240 × 3 + 40 =
  // 230,440 bytes freed.
  EXPECT_EQ(RemoveLRUFrame(100000), 230440);
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{9, 3, 1}));
  EXPECT_EQ(find(kFile, 2, 320, 240, 24), 0u);
  EXPECT_EQ(CacheTotal(), (60 * 45 * 3 + 40) + (320 * 240 * 3 + 40) + (3600 + 40));
}

TEST_F(FrameCacheTest, LookupsMatchFileKeySizeAndDepthAndMoveTheHitToTheFront) {
  ASSERT_TRUE(addWhole(kFile, 5, 32, 24, 32));
  ASSERT_TRUE(addWhole(kFile, 6, 32, 24, 24));
  struct Row {
    const char *what;
    int32_t fileID, key, width, height;
    int16_t depth;
    int32_t foundKey;  // 0: no hit
  } rows[] = {
      {"depth 24 finds the depth-32 entry", kFile, 5, 32, 24, 24, 5},
      {"depth 32 finds depth 32", kFile, 5, 32, 24, 32, 5},
      {"depth 32 never takes a packed entry", kFile, 6, 32, 24, 32, 0},
      {"depth 24 finds depth 24", kFile, 6, 32, 24, 24, 6},
      {"another file", 2, 5, 32, 24, 32, 0},
      {"another key", kFile, 7, 32, 24, 32, 0},
      {"another height", kFile, 5, 32, 25, 32, 0},
      {"another width", kFile, 5, 31, 24, 32, 0},
  };
  // Entry 5 is stored at depth 32 and entry 6 packed at 24: a depth-24 request takes either, while
  // a depth-32 request takes only the first.
  for (const Row &row : rows) {
    const FrameRef hit = find(row.fileID, row.key, row.width, row.height, row.depth);
    EXPECT_EQ(hit != 0, row.foundKey != 0) << row.what;
    if (hit != 0) {
      EXPECT_EQ(cache::entryOf(hit)->key, row.foundKey) << row.what;
      EXPECT_EQ(keysInOrder().front(), row.foundKey) << row.what << ": the hit is first";
    }
  }
  // A null rectangle finds nothing.
  EXPECT_EQ(FindFrame(kFile, 5, nullptr, 32), 0u);
}

TEST_F(FrameCacheTest, FramesComeBackAsTheyWentInAtBothDepths) {
  PPix source = picture(64, 48, 3);
  const LRect rect{8, 4, 40, 36};
  for (const int16_t depth : {int16_t{24}, int16_t{32}}) {
    ASSERT_TRUE(AddFrame(kFile, depth, &rect, depth, source)) << depth;
    // The key equals the depth here; the 32 × 32 region is stored as 3,072 bytes packed and 4,096
    // at depth 32.
    const FrameRef entry = find(kFile, depth, 32, 32, depth);
    ASSERT_NE(entry, 0u) << depth;
    EXPECT_EQ(cache::entryOf(entry)->size, 32 * 32 * depth / 8) << depth;
    PPix out = filled(64, 48, 0);
    GetFrame(entry, 8, 4, out);
    for (int32_t y = 0; y < 48; ++y) {
      for (int32_t x = 0; x < 64; ++x) {
        const bool inside = x >= 8 && x < 40 && y >= 4 && y < 36;
        uint32_t want = inside ? pixelAt(source, x, y) : 0;
        if (inside && depth == 24) want |= 0xFF000000u;  // packed frames come back opaque
        ASSERT_EQ(pixelAt(out, x, y), want) << "depth " << depth << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(FrameCacheTest, GetFrameIsClippedToThePicture) {
  constexpr int32_t kW = 32, kH = 24, kPicW = 20, kPicH = 10;
  constexpr uint32_t kFill = 0x11223344;
  struct Row {
    int32_t x, y;
    int16_t depth;
  } rows[] = {{10, 5, 32}, {-7, -3, 32}, {0, 0, 32}, {-5, 4, 24}, {25, 0, 32}, {-40, 0, 24}, {0, -30, 32}};
  // Each depth gets a whole 32 × 24 frame of pattern 5, keyed by its depth.
  for (const int16_t depth : {int16_t{24}, int16_t{32}}) ASSERT_TRUE(addWhole(kFile, depth, kW, kH, depth, 5));
  for (const Row &row : rows) {
    PPix out = filled(kPicW, kPicH, kFill);
    const auto *bottom = static_cast<const uint8_t *>(ppixGetPixels(out));
    const int32_t rowBytes = ppixGetRowbytes(out);
    // Snapshot of the two rows beyond the picture's last line, taken before the copy.
    const std::vector<uint8_t> spareBefore(bottom + kPicH * rowBytes, bottom + (kPicH + 2) * rowBytes);
    GetFrame(find(kFile, row.depth, kW, kH, row.depth), row.x, row.y, out);
    for (int32_t y = 0; y < kPicH; ++y) {
      for (int32_t x = 0; x < kPicW; ++x) {
        // Output pixel x shows frame pixel x − row.x: at (−7, −3) the corner takes frame pixel (7,
        // 3), and at (25, 0) the frame starts past the 20-wide picture and covers nothing.
        const int32_t fx = x - row.x, fy = y - row.y;
        const bool covered = fx >= 0 && fx < kW && fy >= 0 && fy < kH;
        uint32_t want = covered ? patternPixel(5, fx, fy) : kFill;
        if (covered && row.depth == 24) want |= 0xFF000000u;
        ASSERT_EQ(pixelAt(out, x, y), want) << "at " << row.x << "," << row.y << " pixel " << x << "," << y;
      }
    }
    // The buffer's two spare lines above the top line stay as they were.
    EXPECT_EQ(std::vector<uint8_t>(bottom + kPicH * rowBytes, bottom + (kPicH + 2) * rowBytes), spareBefore)
        << "at " << row.x << "," << row.y;
  }
}

TEST_F(FrameCacheTest, AddFrameRefusesWhatItCannotKeep) {
  PPix pix = picture(16, 16, 1);
  struct Row {
    const char *what;
    LRect rect;
    int16_t depth;
  } rows[] = {
      {"depth 16", {0, 0, 16, 16}, 16},  {"depth 0", {0, 0, 16, 16}, 0},
      {"past the right", {0, 0, 17, 16}, 32}, {"above the top", {0, -1, 16, 16}, 32},
      {"empty", {4, 4, 4, 8}, 32},       {"upside down", {0, 8, 16, 4}, 24},
  };
  // Depths other than 24 and 32 are refused, as are rectangles that leave the 16 × 16 picture,
  // have no width, or have top greater than bottom.
  for (const Row &row : rows) EXPECT_FALSE(AddFrame(kFile, 1, &row.rect, row.depth, pix)) << row.what;
  const LRect whole{0, 0, 16, 16};
  EXPECT_FALSE(AddFrame(kFile, 1, nullptr, 32, pix));
  EXPECT_FALSE(AddFrame(kFile, 1, &whole, 32, nullptr));
  EXPECT_EQ(CacheTotal(), 0);

  // With the cache stopped, adds and lookups all fail.
  KillFrameQueue();
  EXPECT_FALSE(AddFrame(kFile, 1, &whole, 32, pix));
  EXPECT_FALSE(addAudio(kFile, 1, 3600, 10));
  EXPECT_EQ(FindFrame(kFile, 1, &whole, 32), 0u);
}

TEST_F(FrameCacheTest, AudioSecondsAreFoundByKeyPositionLengthAndMaskedFlags) {
  // Stored with flags 0x8300; lookups compare flags only under a mask, so 0x8300 and 0x0300 both
  // match, while 0x0380 and 0x0200 do not.
  ASSERT_TRUE(addAudio(3 | (50 << 16), 10, 3600, 3600, 0x8300));
  ASSERT_TRUE(addWhole(kFile, 77, 8, 8, 32));
  struct Row {
    const char *what;
    int32_t key, position, flags, length;
    bool found;
  } rows[] = {
      {"same", 3 | (50 << 16), 10, 0x0300, 3600, true},
      {"bits outside the mask", 3 | (50 << 16), 10, 0x8300, 3600, true},
      {"a waveform second of the same bytes", 3 | (50 << 16), 10, 0x0380, 3600, false},
      {"mono", 3 | (50 << 16), 10, 0x0200, 3600, false},
      {"another speed", 3 | (100 << 16), 10, 0x0300, 3600, false},
      {"another position", 3 | (50 << 16), 11, 0x0300, 3600, false},
      {"another length", 3 | (50 << 16), 10, 0x0300, 1800, false},
  };
  for (const Row &row : rows) {
    EXPECT_EQ(FindAudioSec(row.key, row.position, row.flags, row.length) != 0, row.found) << row.what;
  }
  const FrameRef entry = FindAudioSec(3 | (50 << 16), 10, 0x0300, 3600);
  EXPECT_EQ(keysInOrder().front(), 10);
  std::vector<uint8_t> out(5000, 0xEE);
  // CopyAudioSec copies the smaller of the stored 3,600 bytes and the room given, so out[3600]
  // keeps its 0xEE.
  EXPECT_EQ(CopyAudioSec(entry, out.data(), 5000), 3600);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 3600, audioBytes(3600, 10).begin()));
  EXPECT_EQ(out[3600], 0xEE);
  EXPECT_EQ(CopyAudioSec(entry, out.data(), 100), 100);
  EXPECT_EQ(CopyAudioSec(find(kFile, 77, 8, 8, 32), out.data(), 100), 0);  // a video entry

  // A null source or a negative byte count is refused.
  EXPECT_FALSE(AddAudioSec(kFile, 1, 0, 3600, nullptr, 10));
  EXPECT_FALSE(AddAudioSec(kFile, 1, 0, 3600, out.data(), -1));
}

TEST_F(FrameCacheTest, EntriesAreUnlinkedRelinkedAndPurgedByHand) {
  for (int32_t key = 1; key <= 3; ++key) ASSERT_TRUE(addWhole(kFile, key, 8, 8, 32));
  const FrameRef oldest = find(kFile, 1, 8, 8, 32);
  // DeleteFrame only unlinks the entry, so it can be linked again.
  DeleteFrame(oldest);
  DeleteFrame(oldest);  // no longer linked: nothing to do
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{3, 2}));
  // Two 8 × 8 depth-32 entries: 2 × (256 + 40) = 592 bytes.
  EXPECT_EQ(CacheTotal(), 2 * (8 * 8 * 4 + 40));
  InsertFrame(oldest);
  InsertFrame(oldest);  // already first: stays first, once
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{1, 3, 2}));

  const uint32_t freeBefore = PurgeFSpace();
  // PurgeFrame also frees memory: the 64-byte entry block and 256 bytes of pixels, 320 bytes in
  // all.
  PurgeFrame(find(kFile, 3, 8, 8, 32));
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(PurgeFSpace(), freeBefore + 64 + 256) << "the entry's block and its data";

  // The list's ends and no entry at all are left alone.
  for (const FrameRef notAnEntry : {static_cast<FrameRef>(GetAGlobal(kSlotFrameCacheList)),
                                    static_cast<FrameRef>(GetAGlobal(kSlotFrameCacheLRU)), FrameRef{0}}) {
    PurgeFrame(notAnEntry);
    DeleteFrame(notAnEntry);
    InsertFrame(notAnEntry);
  }
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{1, 2}));
}

TEST_F(FrameCacheTest, AReusedEntryLeavesTheListWhole) {
  // One entry of a type may be made afresh; later ones reuse the oldest of
  // the same size among the older half.
  SetAGlobal(kSlotFrameCacheTypeLimit, 1);
  ASSERT_TRUE(addWhole(kFile, 1, 32, 24, 24, 1));
  ASSERT_TRUE(addWhole(kFile, 2, 32, 24, 24, 2));
  const FrameRef first = find(kFile, 1, 32, 24, 24);
  find(kFile, 2, 32, 24, 24);  // key 1 is the oldest again
  ASSERT_TRUE(addWhole(kFile, 3, 32, 24, 24, 3));
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{3, 2}));
  // The reused entry keeps its reference and takes key 3 and its pixels, so the total stays at two
  // entries, 2 × (2,304 + 40) = 4,688.
  EXPECT_EQ(find(kFile, 3, 32, 24, 24), first) << "the oldest entry was reused";
  EXPECT_EQ(find(kFile, 1, 32, 24, 24), 0u);
  EXPECT_EQ(CacheTotal(), 2 * (32 * 24 * 3 + 40));
  PPix out = filled(32, 24, 0);
  GetFrame(find(kFile, 3, 32, 24, 24), 0, 0, out);
  // The copy shows pattern 3, opaque because the frame is packed.
  EXPECT_EQ(pixelAt(out, 31, 23), patternPixel(3, 31, 23) | 0xFF000000u);

  // No entry of the size among those examined: a new one.
  ASSERT_TRUE(addWhole(kFile, 4, 16, 16, 24));
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{4, 3, 2}));
}

TEST_F(FrameCacheTest, ATypeLimitBelowZeroIsNoLimit) {
  // Read as a limit, -1 would send every entry after the second to reuse.
  SetAGlobal(kSlotFrameCacheTypeLimit, -1);
  for (int32_t key = 1; key <= 4; ++key) ASSERT_TRUE(addWhole(kFile, key, 16, 16, 24));
  // All four entries were made new; none replaced another.
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{4, 3, 2, 1}));
}

TEST_F(FrameCacheTest, ShortMemoryReusesAnEntryOfTheSameSizeInsteadOfPurging) {
  useFrameMemory(64000);
  // Each 40 x 40 frame takes 6,400 bytes and a 64-byte block for its entry.
  for (int32_t key = 1; key <= 9; ++key) ASSERT_TRUE(addWhole(kFile, key, 40, 40, 32, key));
  // Nine entries of 6,400 + 64 = 6,464 bytes use 58,176; the check makes sure little is left
  // before the tenth.
  ASSERT_LE(PurgeFSpace(), 6400u + 72);
  ASSERT_TRUE(addWhole(kFile, 10, 40, 40, 32, 10));
  // Key 1, the oldest, gave its entry to key 10.
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

TEST_F(FrameCacheTest, RemoveLRUFrameSparesSmallEntriesUpToAQuarterOfTheMemory) {
  useFrameMemory(1000000);  // a quarter: 250,000 bytes
  // 10 thumbnails (81,400 bytes counted) stay whatever is asked.
  for (int32_t key = 1; key <= 10; ++key) ASSERT_TRUE(addWhole(kFile, key, 60, 45, 24));
  EXPECT_EQ(RemoveLRUFrame(0), 0);
  EXPECT_EQ(keysInOrder().size(), 10u);

  // 40 thumbnails pass the quarter at the 31st: the walk starts again from
  // the oldest and takes them until 50,000 bytes are freed.
  for (int32_t key = 11; key <= 40; ++key) ASSERT_TRUE(addWhole(kFile, key, 60, 45, 24));
  // 30 thumbnails make 244,200 bytes and 31 make 252,340, past 250,000; counting from the oldest,
  // 6 free 48,840, short of 50,000, and 7 free 56,980.
  EXPECT_EQ(RemoveLRUFrame(0), 7 * 8140);
  EXPECT_EQ(keysInOrder().back(), 8);
  EXPECT_EQ(keysInOrder().size(), 33u);

  // Peak seconds are spared like thumbnails; other audio is not.
  PurgeAll();
  ASSERT_TRUE(addAudio(kFile, 1, kAudioSecondPeaks, 3600));
  ASSERT_TRUE(addAudio(kFile, 2, 1800, 3600));
  ASSERT_TRUE(addWhole(kFile, 3, 101, 76, 24));
  ASSERT_TRUE(addWhole(kFile, 4, 100, 200, 24));  // narrow: a thumbnail
  // Freed are the 1,800-length audio second, 3,600 + 40 bytes, and the 101-wide frame, 23,028 + 40
  // bytes; the peak second and the 100-wide frame stay.
  EXPECT_EQ(RemoveLRUFrame(0), (3600 + 40) + (101 * 76 * 3 + 40));
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{4, 1}));
}

TEST_F(FrameCacheTest, RemoveLRUFrameOfTheLargestRequestFreesEverythingItMay) {
  for (int32_t key = 1; key <= 3; ++key) ASSERT_TRUE(addWhole(kFile, key, 320, 240, 24));
  // Three 320 × 240 frames count 3 × 230,440 = 691,320 bytes.
  const int32_t total = CacheTotal();
  // bytes + 50000 in 32 bits would wrap negative and free nothing.
  EXPECT_EQ(RemoveLRUFrame(INT32_MAX), total);
  EXPECT_EQ(CacheTotal(), 0);
}

TEST_F(FrameCacheTest, PurgesByFileSizeAndType) {
  // Refills the same six entries before each purge, so each row starts alike.
  const auto fill = [this] {
    PurgeAll();
    ASSERT_TRUE(addWhole(kFile, 1, 101, 76, 24));               // big
    ASSERT_TRUE(addWhole(kFile, 2, 100, 76, 24));               // thumbnail
    ASSERT_TRUE(addWhole(2, 3, 101, 76, 32));                   // big, another file
    ASSERT_TRUE(addAudio(kFile | (50 << 16), 4, 3600, 3600));  // the file at half speed
    ASSERT_TRUE(addAudio(2, 5, 1800, 1800));
    ASSERT_TRUE(addAudio(7 << 16, 6, 3600, 3600));  // a mix key: no file
  };
  // Purging file 1 takes its half-speed audio too, as the low 16 bits carry the file; file 0
  // matches nothing, not even the mix key 7 << 16. Big frames are the two that are 101 wide,
  // PurgeBigAudio takes key 5 alone, and type 2 matches nothing.
  struct Row {
    const char *what;
    std::function<void()> purge;
    std::vector<int32_t> left;
  } rows[] = {
      {"PurgeFileFrames(1)", [] { PurgeFileFrames(kFile); }, {6, 5, 3}},
      {"PurgeFileFrames(0)", [] { PurgeFileFrames(0); }, {6, 5, 4, 3, 2, 1}},
      {"PurgeBigFrames", PurgeBigFrames, {6, 5, 4, 2}},
      {"PurgeBigAudio", PurgeBigAudio, {6, 4, 3, 2, 1}},
      {"PurgeTypeFrames(1)", [] { PurgeTypeFrames(kFrameCacheVideo); }, {6, 5, 4}},
      {"PurgeTypeFrames(4)", [] { PurgeTypeFrames(kFrameCacheAudio); }, {3, 2, 1}},
      {"PurgeTypeFrames(2)", [] { PurgeTypeFrames(2); }, {6, 5, 4, 3, 2, 1}},
      {"PurgeAll", PurgeAll, {}},
  };
  for (const Row &row : rows) {
    fill();
    row.purge();
    EXPECT_EQ(keysInOrder(), row.left) << row.what;
  }
  PurgeAll();
  EXPECT_EQ(PurgeFSpace(), 4000000u - 2 * 64) << "only the list's ends are left";
}

TEST_F(FrameCacheTest, ANewEntryThatDoesNotFitPurgesTheOldestAndCompactsTheRest) {
  useFrameMemory(600000);
  // Frames of 48,000 and 80,000 bytes, each after its 64-byte entry block;
  // none is narrow enough to be spared as a thumbnail.
  const auto widthOf = [](int32_t key) { return key == 9 ? 250 : key % 2 ? 120 : 200; };
  // Odd keys take 120 × 100 × 4 = 48,000 bytes, even keys 200 × 100 × 4 = 80,000, and key 9 takes
  // 250 × 200 × 4 = 200,000.
  const auto heightOf = [](int32_t key) { return key == 9 ? 200 : 100; };
  for (int32_t key = 1; key <= 8; ++key) ASSERT_TRUE(addWhole(kFile, key, widthOf(key), heightOf(key), 32, key));
  // Touching key 1, and then key 3 below, leaves 2, 4, 5 and 6 as the oldest, in that order.
  find(kFile, 1, 120, 100, 32);
  const FrameRef third = cache::entryOf(find(kFile, 3, 120, 100, 32))->data;
  // Key 3's data offset before the add, so that its move can be seen.
  const int64_t thirdWas = fmem::offsetOf(third);

  // 200,000 bytes: the four oldest (keys 2, 4, 5, 6) go, and key 3 moves
  // down into the gap of key 2 so that the gaps join.
  ASSERT_TRUE(addWhole(kFile, 9, 250, 200, 32, 9));
  EXPECT_EQ(keysInOrder(), (std::vector<int32_t>{9, 3, 1, 8, 7}));
  EXPECT_LT(fmem::offsetOf(third), thirdWas);
  // Every frame left, moved or not, still reads back its own pattern.
  for (const int32_t key : {1, 3, 7, 8, 9}) {
    const int32_t width = widthOf(key), height = heightOf(key);
    PPix out = filled(width, height, 0);
    GetFrame(find(kFile, key, width, height, 32), 0, 0, out);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) ASSERT_EQ(pixelAt(out, x, y), patternPixel(key, x, y)) << key;
  }
}

TEST_F(FrameCacheTest, PurgeAllGivesThePagesBackToTheSystem) {
  useFrameMemory(8 << 20);
  // Four 320 × 240 depth-32 frames of 307,200 bytes each, so that pages are touched.
  for (int32_t key = 1; key <= 4; ++key) ASSERT_TRUE(addWhole(kFile, key, 320, 240, 32));
  const FrameRef head = static_cast<FrameRef>(GetAGlobal(kSlotFrameCacheList));
  // The memory's base is the head's address less its offset.
  const uint8_t *base = fmem::address(head) - fmem::offsetOf(head);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  constexpr size_t kSpan = 1 << 20;
  const auto residentPages = [&] {
    // mincore marks each resident page with bit 0 of its byte; the span checked starts one page
    // past the base and covers 1 MiB.
    std::vector<unsigned char> resident(kSpan / page);
    EXPECT_EQ(mincore(const_cast<uint8_t *>(base) + page, kSpan, resident.data()), 0);
    return std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
  };
  EXPECT_GT(residentPages(), 0);
  PurgeAll();
  // PurgeAll hands every page of the span back, so none stays resident.
  EXPECT_EQ(residentPages(), 0);
}

}  // namespace
