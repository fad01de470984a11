// The audio lookup tables and scratch block made once at start-up and kept
// in global slots: the 8-bit gain table (65), the 8-bit limiter (66), the
// compressed and linear peak tables (112, 113) and an 80000-byte scratch
// block (64). Their contents are described in lumacore/audio_samples.h.
#pragma once

#include <cstdint>

#include "lumacore/audio_samples.h"

namespace luma::audio {

using GainTable = AudioGainRow[kAudioGainRows];
using LimiterTable = uint8_t[kAudioLimiterEntries];
using PeakTable = int8_t[kAudioPeakEntries];

// Makes the tables and the scratch block and stores them in their slots.
// False when memory runs out (the slots that could not be filled stay 0).
LUMA_API bool buildAudioTables();
// Frees them and clears their slots.
LUMA_API void freeAudioTables();

}  // namespace luma::audio
