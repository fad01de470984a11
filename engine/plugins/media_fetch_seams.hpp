// What media fetch asks of subsystems that are not built yet: the
// project's field type, the interpolation of a large frame's fields, and
// the standard colours of waveforms. The owning subsystem installs its
// answers with setFetchSeams; until then (and for a null member) the
// defaults below hold.
#pragma once

#include <cstdint>

#include "lumacore/ppix.h"

namespace luma::fetch {

struct FetchSeams {
  // The project's field type: 0 whole frames, 1 the field holding the top
  // line first, 2 the other field first. Default: 0.
  int32_t (*fieldType)() = nullptr;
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
int32_t projectFieldType();
void interpolateFrame(PPix pix, const LRect &rect, int32_t field);
uint32_t standardColor(int16_t index);

}  // namespace luma::fetch
