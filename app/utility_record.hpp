// The utility record of global slot 81 that every filter, transition and
// audio filter receives: a count of 14, then the engine's routines and two
// of the program's own (the per-channel lookup and the 3 x 3 convolution).
// The main frame builds it on message 94, together with the cleared block
// of slot 174.
#pragma once

#include "lumacore/plugin_utilities.h"

namespace scendra {

// Builds a new record in slot 81 (the previous one is let go) and puts a
// cleared block into slot 174 when there is none. False without memory.
bool buildUtilityRecord();

// The program's per-channel lookup (the record's mapChannels): each
// pixel's blue, green and red bytes through their 256-byte tables, alpha
// copied; lines rowBytes apart in both buffers, which may be the same.
void mapChannels(const void *source, void *destination, int16_t rowBytes, int16_t width, int32_t lines,
                 const uint8_t *red, const uint8_t *green, const uint8_t *blue);

}  // namespace scendra
