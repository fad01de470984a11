/*
 * Builds the context a filter or transition receives while its settings dialog runs: a cleared
 * handle whose struct sits between the two guard words and is filled from the caller's arguments.
 */
#include "engine/video/setup_context.hpp"


#include "lumacore/memory.h"

namespace luma::video {

Handle newSetupContext(Handle timeline, int32_t clip, int32_t itemStart, intptr_t callerParameter,
                       FilterEntry *filterEntry, int32_t setupMode) {
  Handle context = NewHandleClear(sizeof(SetupContext));
  // Without memory the caller gets null and nothing else has been allocated.
  if (context == nullptr) return nullptr;
  SetupContext &fields = *reinterpret_cast<SetupContext *>(*context);
  fields.head = kSetupContextHead;
  fields.timeline = timeline;
  fields.zero = 0;
  fields.one = 1;
  fields.clip = clip;
  fields.itemStart = itemStart;
  fields.callerParameter = callerParameter;
  fields.filterEntry = filterEntry;
  fields.setupMode = setupMode;
  fields.tail = kSetupContextTail;
  return context;
}

}  // namespace luma::video
