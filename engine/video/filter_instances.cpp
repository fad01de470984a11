/*
 * Keeps filters' sequence data between frames in a table held in a global slot, one entry per
 * clip, list index and item time, with the module stored beside the data. Lookups give the data
 * back only to the module that kept it; data that leaves the table through a module mismatch, a
 * failed append or a release goes to its module's cleanup through Filter.
 */
#include "engine/video/filter_instances.hpp"

#include "engine/plugins/slot_table.hpp"
#include "lumacore/globals.h"
#include "lumacore/video_filters.h"

namespace luma::filters {
namespace {

// Laid out naturally: the table is the engine's own, never stored.
struct Instance {
  int32_t clip;
  int16_t index;
  int16_t module;
  int32_t itemTime;
  Handle32 data;
};
// Clip 4 bytes, index and module 2 each, item time 4, data 4: the build stops if the layout grows.
static_assert(sizeof(Instance) == 16, "instance entries");

constexpr SlotTable<Instance> kInstances(kSlotVideoFilterInstances);

bool sameKey(const Instance &instance, const InstanceKey &key) {
  // The module is no part of the key, so an entry kept for another module is still found and
  // instanceData can release it.
  return instance.clip == key.clip && instance.index == key.index && instance.itemTime == key.itemTime;
}

}  // namespace

void releaseSequenceData(int16_t module, Handle data) {
  if (data == nullptr) return;
  // A fresh cleared record carries only the data, and the cleanup call gets no list entry.
  Handle record = NewHandleClear(sizeof(VideoFilterRecord));
  if (record == nullptr) return;
  reinterpret_cast<VideoFilterRecord *>(*record)->sequenceData = data;
  Filter(module, kFilterCleanup, record, nullptr);
  DisposeHandle(record);
}

Handle instanceData(const InstanceKey &key, int16_t module) {
  Instance found{};
  const int32_t index = kInstances.find([&](const Instance &i) { return sameKey(i, key); }, found);
  if (index < 0) return nullptr;
  if (found.module == module) return found.data;
  // The entry leaves the table before the other module's cleanup, and the caller gets null, so its
  // filter starts without data.
  kInstances.remove(index);
  releaseSequenceData(found.module, found.data);
  return nullptr;
}

void keepInstanceData(const InstanceKey &key, int16_t module, Handle data) {
  Instance found{};
  const int32_t index = kInstances.find([&](const Instance &i) { return sameKey(i, key); }, found);
  const Instance kept{key.clip, key.index, module, key.itemTime, data};
  if (index >= 0) {
    // Null data forgets the key rather than storing a null entry.
    if (data != nullptr) kInstances.replace(index, kept);
    else kInstances.remove(index);
  } else if (data != nullptr && !kInstances.append(kept)) {
    // When the table cannot grow, the data is released at once so it does not go untracked.
    releaseSequenceData(module, data);
  }
}

void releaseInstances(const std::function<bool(int32_t clip)> &release) {
  Instance instance{};
  // The index moves on only past kept entries: a removal shifts the next entry into the same
  // place. Example: entries A (clip 1), B (clip 2), releasing clip 1: A goes at index 0, then B,
  // now at index 0, is checked.
  for (int32_t index = 0; kInstances.at(index, instance);) {
    if (!release(instance.clip)) {
      ++index;
      continue;
    }
    // Out of the table before the call: a cleanup may render, and so look
    // the table up again.
    kInstances.remove(index);
    releaseSequenceData(instance.module, instance.data);
  }
}

void releaseAllInstances() {
  releaseInstances([](int32_t) { return true; });
}

int32_t countInstances() { return kInstances.count(); }

}  // namespace luma::filters
