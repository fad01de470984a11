/*
 * Allocates the scratch block and each lookup table, storing each address in its global slot
 * straight away. A table is filled only when its allocation succeeded, so after a partial failure
 * the remaining slots hold 0. freeAudioTables clears each slot and frees what it held.
 */
#include "engine/audio/audio_tables.hpp"

#include <algorithm>
#include <cmath>

#include "lumacore/globals.h"
#include "lumacore/memory.h"

namespace luma::audio {
namespace {

template <class Table>
Table *newTable(int32_t slot) {
  auto *table = reinterpret_cast<Table *>(ScNewPtr(sizeof(Table)));
  SetAGlobal(slot, reinterpret_cast<intptr_t>(table));
  return table;
}

constexpr int32_t kSlots[] = {kSlotAudioScratch, kSlotAudioGainTable, kSlotAudioLimiterTable, kSlotAudioPeakTable,
                              kSlotAudioLevelTable};

// Example: row 3, sample 125 gives 3 x -3 / 10 = 0, so 256; row 20, sample 138 gives 256 + 20 =
// 276.
int16_t gainEntry(int32_t row, int32_t sample) {
  // sign(s - 128) x floor(g x |s - 128| / 10) is the product divided toward zero.
  return static_cast<int16_t>(256 + row * (sample - 128) / 10);
}

// Index 640 or below maps to 0, 641 to 1, and 895 and above to 255.
uint8_t limiterEntry(int32_t index) { return static_cast<uint8_t>(std::clamp(index - 640, 0, 255)); }

int8_t compressedPeakEntry(int32_t index) {
  const int32_t s = index - 128;
  const double sign = s < 0 ? -1.0 : 1.0;
  // Example: index 255 gives 127, index 128 gives 0, and index 0 gives -127 after truncation.
  return static_cast<int8_t>(std::trunc(sign * 127.0 * std::pow(std::abs(s) / 127.0, 0.6)));
}

int8_t linearPeakEntry(int32_t index) { return static_cast<int8_t>(index - 128); }

}  // namespace

bool buildAudioTables() {
  const Ptr scratch = ScNewPtr(kAudioScratchBytes);
  SetAGlobal(kSlotAudioScratch, reinterpret_cast<intptr_t>(scratch));
  auto *gain = newTable<GainTable>(kSlotAudioGainTable);
  auto *limiter = newTable<LimiterTable>(kSlotAudioLimiterTable);
  auto *compressed = newTable<PeakTable>(kSlotAudioPeakTable);
  auto *linear = newTable<PeakTable>(kSlotAudioLevelTable);
  if (gain)
    for (int32_t row = 0; row < kAudioGainRows; ++row)
      for (int32_t s = 0; s < 256; ++s) (*gain)[row][s] = gainEntry(row, s);
  if (limiter)
    for (int32_t i = 0; i < kAudioLimiterEntries; ++i) (*limiter)[i] = limiterEntry(i);
  for (int32_t i = 0; i < kAudioPeakEntries; ++i) {
    if (compressed) (*compressed)[i] = compressedPeakEntry(i);
    if (linear) (*linear)[i] = linearPeakEntry(i);
  }
  return scratch && gain && limiter && compressed && linear;
}

void freeAudioTables() {
  // The slot's old value, as SetAGlobal returns it, is what gets freed.
  for (int32_t slot : kSlots) NilPtr(reinterpret_cast<Ptr>(SetAGlobal(slot, 0)));
}

}  // namespace luma::audio
