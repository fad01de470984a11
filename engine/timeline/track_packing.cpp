// Size tables of the track, item and band records for the project file's
// packing descriptors: the byte size of each field in order, ended by 0.
#include <algorithm>
#include <array>
#include <span>

#include "lumacore/tracks.h"

namespace {

// Item fields as the project file lists them: clipID, itemOptions, start,
// end, the two bands, the two key longs, four key shorts and the key type,
// the garbage matte, eleven transition bytes, three shorts, the border
// colour, three points, the settings and icon handles, the filter list, two
// carried longs, motion, the keying long, fieldOptions, opacity, three
// bytes, clipH, a carried short, keyOption, motionDisabled, a carried byte,
// and the hold range.
constexpr std::array<int32_t, kItemPackingEntries> kItemSizes{
    4, 2, 4, 4, 4, 4, 4, 4, 2, 2, 2, 2, 2, 32, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,
    2, 2, 4, 8, 8, 8, 4, 4, 4, 4, 4, 4, 4, 2, 2, 1, 1, 1, 4, 2, 1, 1, 1, 4, 4};
// Older projects end the record with one 17-byte block from clipH on.
constexpr int32_t kOldTailBytes = 17;

constexpr std::array<int32_t, kTrackPackingEntries> kTrackSizes{4, 1, 1, 1, 1, 4, 2, 2, 2, 2, 2, 2};
constexpr std::array<int32_t, kBandHeaderPackingEntries> kBandHeaderSizes{2, 2, 1, 1, 2};
constexpr std::array<int32_t, kBandPointPackingEntries> kBandPointSizes{4, 2, 2};

constexpr int32_t sum(std::span<const int32_t> sizes) {
  int32_t total = 0;
  for (int32_t s : sizes) total += s;
  return total;
}
static_assert(sum(kItemSizes) == sizeof(TrackItem), "the item table covers the record");
static_assert(sum(std::span(kItemSizes).first(kItemPackingEntriesOld - 1)) + kOldTailBytes == sizeof(TrackItem),
              "the older item table covers the record");
static_assert(sum(kTrackSizes) == sizeof(TrackRec), "the track table covers the record");
static_assert(sum(kBandHeaderSizes) == 8 && sum(kBandPointSizes) == 8, "band tables");

// Writes the table and its closing 0; gives the entry count.
int32_t writeTable(int32_t *sizes, std::span<const int32_t> table) {
  if (!sizes) return 0;
  std::ranges::copy(table, sizes);
  sizes[table.size()] = 0;
  return static_cast<int32_t>(table.size());
}

}  // namespace

extern "C" {

int32_t FindTrackPacking(int32_t *sizes) { return writeTable(sizes, kTrackSizes); }

int32_t FindTrackRecPacking(int32_t *sizes, const TrackItem *, int32_t version) {
  if (version >= kItemPackingNewVersion) return writeTable(sizes, kItemSizes);
  const int32_t count = writeTable(sizes, std::span(kItemSizes).first(kItemPackingEntriesOld - 1));
  if (!sizes) return 0;
  sizes[count] = kOldTailBytes;
  sizes[count + 1] = 0;
  return count + 1;
}

int32_t FindRubberHandPacking(int32_t *sizes, Handle band) {
  if (!band || !*band || ScGetHandleSize(band) == 0) return writeTable(sizes, {});
  return writeTable(sizes, kBandHeaderSizes);
}

int32_t FindRubberHandPtsPacking(int32_t *sizes, int32_t count, const void *) {
  if (!sizes) return 0;
  const int32_t points = std::max(count, 1);
  for (int32_t p = 0; p < points; ++p)
    std::ranges::copy(kBandPointSizes, sizes + p * kBandPointPackingEntries);
  sizes[points * kBandPointPackingEntries] = 0;
  return points * kBandPointPackingEntries;
}

}  // extern "C"
