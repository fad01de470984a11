// The transition instance table (global slot 384): while a sequence is
// open each transition's sequence data lives here between its frames, keyed
// by the transition item's clip. Entries are 14 bytes: key 1 (32 bits, the
// clip), key 2 (16 bits) and key 3 (32 bits), both 0 here, the value (32
// bits, the data's handle).
#pragma once

#include <cstdint>

#include "lumacore/memory.h"

namespace luma::render {

// The data kept for the clip, or null.
Handle transitionInstance(int32_t clip);
// Keeps the data for the clip (null forgets it). Without memory for the
// table the data is released at once.
void keepTransitionInstance(int32_t clip, Handle data);
// Every kept instance but the one of `keep` (0: every one) gets its
// transition's cleanup and leaves the table.
void releaseTransitionInstances(int32_t keep);
// The transition module's cleanup of its sequence data.
void releaseTransitionData(int32_t clip, Handle data);

}  // namespace luma::render
