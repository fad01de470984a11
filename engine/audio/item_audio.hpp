// The sound of one timeline item for a span, as the mix sums it: the
// clip's sound under the item (GetAudioBlip), turned round for a clip that
// plays backwards, through the item's audio filters, the clip's channel
// mode and the pan (the mixer's pan fader, or the item's pan band; no band
// is the centre). The gain is the mix's.
#pragma once

#include <cstdint>

#include "lumacore/audio_render.h"
#include "lumacore/time.h"
#include "lumacore/tracks.h"

namespace luma::audio {

struct ItemSpan {
  const TrackItem *item = nullptr;
  int64_t spanByte = 0;     // the span's first byte on the timeline at the rate
  int32_t length = 0;       // bytes
  int32_t time = 0;         // the span's start in ticks of timeBase
  TDB timeBase{};           // of time and of the timeline
  int16_t flags = 0;
  int32_t rate = 0;
  bool runFilters = true;
  const AudioMixerTrack *mixerTrack = nullptr;  // its pan fader, when given
};

// Writes the item's block for the span into destination (length bytes);
// scratch is a block of the same size for the filters. Bytes outside the
// item are silence. 0, or the error of the fetch or a filter with silence
// in the part it concerns.
int16_t itemAudio(const ItemSpan &span, uint8_t *destination, uint8_t *scratch);

// The item's pan at the time (ticks from the item's start): 100 - the pan
// band's value on a 200-step scale, -100 ... 100; 0 without a band.
int32_t itemPan(const TrackItem &item, int32_t offset);

}  // namespace luma::audio
