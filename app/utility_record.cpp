/*
 * Fills the utility record that the engine's plugins receive: buildUtilityRecord allocates a fresh
 * record, points its fields at the engine's routines and at mapChannels, and stores it in the
 * global slot after releasing the previous one.
 */
#include "app/utility_record.hpp"

#include <cstddef>

#include "engine/audio/resampler_state.hpp"
#include "lumacore/audio_samples.h"
#include "lumacore/globals.h"
#include "lumacore/image_kernels.h"
#include "lumacore/keys.h"
#include "lumacore/memory.h"
#include "lumacore/motion.h"
#include "lumacore/pixel_copy.h"

namespace scendra {

void mapChannels(const void *source, void *destination, int16_t rowBytes, int16_t width, int32_t lines,
                 const uint8_t *red, const uint8_t *green, const uint8_t *blue) {
  // If any buffer or table is null, nothing is written.
  if (source == nullptr || destination == nullptr || red == nullptr || green == nullptr || blue == nullptr) return;
  for (int32_t line = 0; line < lines; ++line) {
    // Both buffers use the same offset, so source and destination share rowBytes; pixels are 4
    // bytes with blue first, so source bytes 10, 20, 30, 255 give blue[10], green[20], red[30],
    // 255.
    const ptrdiff_t offset = static_cast<ptrdiff_t>(line) * rowBytes;
    const uint8_t *s = static_cast<const uint8_t *>(source) + offset;
    uint8_t *d = static_cast<uint8_t *>(destination) + offset;
    for (int32_t x = 0; x < width; ++x, s += 4, d += 4) {
      d[0] = blue[s[0]];
      d[1] = green[s[1]];
      d[2] = red[s[2]];
      d[3] = s[3];
    }
  }
}

bool buildUtilityRecord() {
  if (GetAGlobal(kSlotMainFrameBlock) == 0)
    SetAGlobal(kSlotMainFrameBlock, reinterpret_cast<intptr_t>(ScNewPtrClear(luma::audio::kMainFrameBlockBytes)));
  // SetAGlobal's result, the record it replaces, is released through NilPtr.
  NilPtr(reinterpret_cast<Ptr>(SetAGlobal(kSlotUtilityRecord, 0)));
  auto *record = reinterpret_cast<UtilityRecord *>(ScNewPtrClear(sizeof(UtilityRecord)));
  if (record == nullptr) return false;
  record->count = kUtilityRoutineCount;
  record->bn_StretchBits = bn_StretchBits;
  record->DistortPolygon = DistortPolygon;
  record->MapPolyToPoly = MapPolyToPoly;
  record->StretchAudio = StretchAudio;
  record->AudioMix = AudioMix;
  record->AudioSum = AudioSum;
  record->AudioLimit = AudioLimit;
  record->DistortFixed = DistortFixed;
  record->FixedToFixed = FixedToFixed;
  record->DoResample = DoResample;
  record->DoAudioMunge = DoAudioMunge;
  record->mapChannels = mapChannels;
  record->DoImageKey = DoImageKey;
  record->convolve3x3 = Convolve3x3;
  SetAGlobal(kSlotUtilityRecord, reinterpret_cast<intptr_t>(record));
  // Returns false when the record cannot be allocated, leaving the slot 0, or when the main frame
  // block is still missing.
  return GetAGlobal(kSlotMainFrameBlock) != 0;
}

}  // namespace scendra
