// The setup context handed to filters and transitions while their settings
// dialog runs (lumacore/render_contexts.h, SetupContext).
#pragma once

#include <cstdint>

#include "lumacore/render_contexts.h"

namespace luma::video {

// A new cleared handle holding the context between its two guard words;
// null without memory.
Handle newSetupContext(Handle timeline, int32_t clip, int32_t itemStart, intptr_t callerParameter,
                       FilterEntry *filterEntry, int32_t setupMode);

}  // namespace luma::video
