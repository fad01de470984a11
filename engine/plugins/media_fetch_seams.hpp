// What media fetch asks of subsystems that are not built yet: the
// interpolation of a large frame's fields, and the standard colours of
// waveforms. The owning subsystem installs its
// answers with setFetchSeams; until then (and for a null member) the
// defaults below hold.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"

namespace luma::fetch {

struct FetchSeams {
  // Rebuilds the lines of the field other than `field` (1 or 2) of the
  // rectangle (local coordinates) from the kept field's lines, for a large
  // frame drawn at its own size before it is scaled. Default: the picture
  // stays as drawn.
  void (*interpolateFrame)(PPix pix, const LRect *rect, int32_t field) = nullptr;
  // A standard colour of the interface as a colour reference 0x00BBGGRR.
  // Default: the waveform colours of standardColor below.
  uint32_t (*standardColor)(int16_t index) = nullptr;
};

// Installs a set of answers; returns the previous set, so tests can restore it.
FetchSeams setFetchSeams(const FetchSeams &seams);

// The calls with their defaults applied.
void interpolateFrame(PPix pix, const LRect &rect, int32_t field);
uint32_t standardColor(int16_t index);

}  // namespace luma::fetch
