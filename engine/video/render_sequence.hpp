// The frame renderer's sequence state and working buffers, shared by its
// modules.
#pragma once

#include <cstdint>

#include "lumacore/memory.h"
#include "lumacore/ppix.h"

namespace luma::render {

// True between SequenceSetup and SequenceCleanup: plug-in instance data
// then lives across frames.
bool sequenceOpen();

// The three working buffers of a render context (a TransitionRecord).
struct Buffers {
  PPix source1 = nullptr;
  PPix source2 = nullptr;
  PPix destination = nullptr;
};
Buffers buffersOf(Handle context);

}  // namespace luma::render
