// The audio filters of a timeline item: each enabled entry of the item's
// filter list runs on the span's block in list order, alternating between
// the block and a scratch block of the same size. Filters whose instance
// data is their own block (not keyframes) may keep state across spans;
// they are noted in the pending list (global slot 185) so that a wrap of
// looped playback can tell them to forget it.
#pragma once

#include <cstdint>

#include "lumacore/memory.h"
#include "lumacore/time.h"

namespace luma::audio {

struct FilterPass {
  int32_t clipID = 0;
  TDB clipBase{};
  int32_t clipTime = 0;   // the span's time in the clip, for keyframes
  int64_t clipByte = 0;   // the block's first byte within the clip's sound
  int32_t totalBytes = 0; // the clip's whole sound at the rate
  int16_t flags = 0;
  int32_t rate = 0;
};

// Whether the list holds an enabled filter.
bool hasActiveAudioFilters(Handle filters);

// Runs the enabled filters over block (length bytes); the result is left in
// block. 0, or the first failing filter's result with silence in block.
int16_t runAudioFilters(Handle filters, uint8_t *block, uint8_t *scratch, int32_t length, const FilterPass &pass);

// Sends the flush to the pending filters whose instance data is still in
// a filter list of an item on the timeline's audio tracks (a filter taken
// off the timeline may have had its data disposed), then empties the list.
void flushPendingFilters(Handle timeline);

// The record handle every call uses, cleared and filled for each call (kept
// for the process: no allocation per span). Null without memory.
Handle audioFilterRecord();

}  // namespace luma::audio
