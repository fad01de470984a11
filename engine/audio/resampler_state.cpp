/*
 * Keeps the resampler's working state, reached through a pointer stored at a fixed offset in the
 * engine's main frame block, which is itself kept in a global slot. The block and the state are
 * each created on first use. cachedFilter keeps designed filters in most-recently-used order,
 * reserveValues grows scratch buffers, and projectResampleSettings reads quality and dither from
 * the project settings.
 */
#include "engine/audio/resampler_state.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"

namespace luma::audio {
namespace {

Ptr mainFrameBlock() {
  auto block = reinterpret_cast<Ptr>(GetAGlobal(kSlotMainFrameBlock));
  // A newly made block is stored in the slot so that later calls reuse it.
  if (block == nullptr && (block = ScNewPtrClear(kMainFrameBlockBytes)) != nullptr)
    SetAGlobal(kSlotMainFrameBlock, reinterpret_cast<intptr_t>(block));
  return block;
}

ResamplerState *newState() {
  Ptr memory = ScNewPtrClear(static_cast<int32_t>(sizeof(ResamplerState)));
  if (memory == nullptr) return nullptr;
  auto *state = new (memory) ResamplerState{};
  // Maps unsigned 8-bit samples to 16-bit values: 0 gives -32768, 128 gives 0 and 255 gives 32767.
  for (int32_t i = 0; i < 256; ++i)
    state->expansion[i] = static_cast<int16_t>(i < 128 ? (i - 128) * 256 : (i - 128) * 32767 / 127);
  return state;
}

}  // namespace

ResamplerState *resamplerState() {
  Ptr block = mainFrameBlock();
  if (block == nullptr) return nullptr;
  ResamplerState *state = nullptr;
  std::memcpy(&state, block + kResamplerStateOffset, sizeof state);
  // The state pointer is written back into the block only when a new state was made.
  if (state == nullptr && (state = newState()) != nullptr)
    std::memcpy(block + kResamplerStateOffset, &state, sizeof state);
  return state;
}

OSErr cachedFilter(ResamplerState &state, const FilterSpec &spec, bool withPhases, const FilterTable *&filter) {
  FilterTable *const first = state.filters, *const end = state.filters + kCachedFilters;
  FilterTable *hit = std::find_if(first, end, [&](const FilterTable &t) {
    // A cached table that has phases also serves a request that does not need them.
    return t.length != 0 && t.spec == spec && (!withPhases || t.phases != nullptr);
  });
  if (hit == end) {
    FilterTable designed;
    if (const OSErr error = designFilter(spec, withPhases, designed); error != noErr) return error;
    // On a miss the last, least recently used table is released and replaced. If design fails, the
    // cache is unchanged.
    releaseFilter(end[-1]);
    end[-1] = designed;
    hit = end - 1;
  }
  // Moves the hit to the front and shifts the tables before it back by one.
  std::rotate(first, hit, hit + 1);
  filter = first;
  return noErr;
}

// Counts are in 16-bit values, so the byte size is twice the count, which must fit int32. The old
// contents are not kept, and the old buffer is freed only after the new one is allocated.
bool reserveValues(int16_t *&buffer, size_t &capacity, size_t count) {
  if (count <= capacity) return true;
  if (count > static_cast<size_t>(INT32_MAX) / 2) return false;
  auto *grown = reinterpret_cast<int16_t *>(ScNewPtr(static_cast<int32_t>(2 * count)));
  if (grown == nullptr) return false;
  NilPtr(reinterpret_cast<Ptr>(buffer));
  buffer = grown;
  capacity = count;
  return true;
}

ResampleSettings projectResampleSettings() {
  const Handle block = psetGetGlobalSetting();
  // Without project settings, quality is 0 and dither is off.
  if (block == nullptr) return {0, false};
  const SettingsAudio &audio = reinterpret_cast<const ProjectSettings *>(*block)->audio;
  return {audio.resampleQ, audio.dither != 0};
}

}  // namespace luma::audio
