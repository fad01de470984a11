// The audio filters of a timeline item: each enabled entry of the item's
// filter list runs on the span's block in list order, alternating between
// the block and a scratch block of the same size. Filters whose instance
// data is their own block (not keyframes) may keep state across spans;
// they are noted in the pending list (global slot 185) so that a wrap of
// looped playback can tell them to forget it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumacore/audio_filters.h"
#include "lumacore/memory.h"
#include "lumacore/time.h"
#include "lumacore/video_filters.h"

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

// The filter entry's title: the 32 bytes between its sequence data and its
// flags, handed to the filter and taken back after a setup.
inline constexpr size_t kFilterTitleOffset = offsetof(FilterEntry, sequencedata) + 4;
static_assert(kFilterTitleOffset + sizeof(AudioFilterRecord::title) == offsetof(FilterEntry, flags),
              "the title fills the bytes before the flags");

// What one call hands the filter; the record is cleared and filled with
// it (request code 7).
struct FilterCall {
  Handle instance = nullptr;
  void *source = nullptr;
  void *destination = nullptr;
  int32_t totalBytes = 0;
  int32_t bufferBytes = 0;
  int16_t format = 0;
  int32_t rate = 0;
  const TDB *timeBase = nullptr;
  const uint8_t *entry = nullptr;  // the filter entry, for its title
  const AudioSourceRec *sourceInfo = nullptr;
  AudioFetchProc fetchAudio = nullptr;
};
void fillFilterRecord(Handle record, const FilterCall &call);

// The record's fetch call: byteCount bytes of the clip's sound, byteOffset
// after the source's start byte.
int16_t fetchClipAudio(const AudioSourceRec *source, int32_t byteOffset, int32_t byteCount, void *buffer);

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
