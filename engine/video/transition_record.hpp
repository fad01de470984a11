// Transition records the engine makes for one call outside frame
// rendering (icons and the settings dialog).
#pragma once

#include <cstdint>

#include "engine/video/transition_progress.hpp"
#include "lumacore/transitions.h"

namespace luma::transitions {

struct RecordFields {
  PPix trackA;
  PPix trackB;
  PPix destination;
  Progress progress;
  uint8_t drawingIcon;
  uint8_t edges;
  uint8_t reverse;
  uint8_t trackOrder;
  const TDB *timeBase;
  Handle settings;
};

// A new cleared record with the fields, the setup request code and 32-bit
// render flags; the tracks' pictures go to the sources by the track order
// and reverse bytes. Null without memory.
Handle newSetupRecord(const RecordFields &fields);

// Releases the record's sequence data through the module (cleanup), if it
// has any, and disposes the record.
void disposeRecord(int16_t module, Handle record);

}  // namespace luma::transitions
