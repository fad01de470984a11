// A clip's unnumbered markers: int32 times in a handle (moremarkers),
// markcount of them, present only while there is at least one.
#pragma once

#include <cstdint>
#include <span>

#include "lumacore/clips.h"

namespace luma::clips {

// The markers as stored; empty without a list. Valid until a block is made,
// resized or disposed.
std::span<int32_t> unnumberedMarkers(const ClipRecord &clip);
// Inserts before the first marker that is not earlier; false without memory.
bool insertUnnumbered(int32_t clipID, int32_t time);
// Deletes entry `position`, disposing the list when it empties; nothing for
// a position outside the list.
void deleteUnnumbered(int32_t clipID, int32_t position);
// Disposes the list.
void disposeUnnumbered(ClipRecord &clip);
// Gives the clip a copy of the source's list converted from the source's
// time base to the clip's (replacing any list it had); no list when memory
// runs out.
void copyUnnumbered(int32_t sourceID, int32_t clipID);

}  // namespace luma::clips
