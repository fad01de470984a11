// The video filter instance table (global slot 184): while a sequence of
// frames is rendered, each filter's sequence data lives here between its
// frames, keyed by the clip, the filter's index in the item's list and the
// item's time. The module is kept beside the data: the release needs it, and
// a list reordered between two frames must not hand one filter another's
// data.
#pragma once

#include <cstdint>
#include <functional>

#include "lumacore/memory.h"

namespace luma::filters {

struct InstanceKey {
  int32_t clip = 0;
  int16_t index = 0;
  int32_t itemTime = 0;
};

// The sequence data kept for the key, or null. Data kept under the key for
// another module is released first (that filter's cleanup).
Handle instanceData(const InstanceKey &key, int16_t module);

// Keeps the data for the key, replacing what was kept (the data the module
// left is its own business); null forgets the key. Without memory for the
// table the data is released at once.
void keepInstanceData(const InstanceKey &key, int16_t module, Handle data);

// Every kept instance of a clip that `release` names gets its filter's
// cleanup (kFilterCleanup) and leaves the table.
void releaseInstances(const std::function<bool(int32_t clip)> &release);
void releaseAllInstances();
int32_t countInstances();

// The module's cleanup of sequence data, through Filter with a fresh record.
void releaseSequenceData(int16_t module, Handle data);

}  // namespace luma::filters
