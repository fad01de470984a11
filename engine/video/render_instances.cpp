/*
 * Keeps the transition instance table as a handle in a global slot. Each edit copies every entry
 * into a vector, changes the vector and writes the whole list back through store. A lookup returns
 * the first entry for a clip. Keeping data replaces every entry for that clip, so afterwards there
 * is at most one entry per clip.
 */
#include "engine/video/render_instances.hpp"

#include <cstring>
#include <vector>

#include "engine/video/transition_record.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/transitions.h"

namespace luma::render {
namespace {

#pragma pack(push, 1)
// Packed to 14 bytes so that entries match the table's byte layout, as the static_assert checks.
struct InstanceEntry {
  int32_t key1;
  int16_t key2;
  int32_t key3;
  uint32_t value;
};
#pragma pack(pop)
static_assert(sizeof(InstanceEntry) == 14 && offsetof(InstanceEntry, key2) == 4 &&
              offsetof(InstanceEntry, key3) == 6 && offsetof(InstanceEntry, value) == 10);

Handle table() { return reinterpret_cast<Handle>(GetAGlobal(kSlotTransitionInstances)); }

// Trailing bytes too short for a whole entry are ignored.
std::vector<InstanceEntry> entries() {
  std::vector<InstanceEntry> out;
  Handle h = table();
  if (h == nullptr || *h == nullptr) return out;
  out.resize(static_cast<size_t>(GetHandleSize(h)) / sizeof(InstanceEntry));
  if (!out.empty()) std::memcpy(out.data(), *h, out.size() * sizeof(InstanceEntry));
  return out;
}

// Writes the entries back; false when the table cannot hold them.
bool store(const std::vector<InstanceEntry> &list) {
  Handle h = table();
  const auto bytes = static_cast<int32_t>(list.size() * sizeof(InstanceEntry));
  if (h == nullptr) {
    if (list.empty()) return true;
    h = NewHandle(bytes);
    if (h == nullptr) return false;
    SetAGlobal(kSlotTransitionInstances, reinterpret_cast<intptr_t>(h));
  } else {
    SetHandleSize(h, bytes);
    if (MemError() != noErr) return false;
  }
  if (bytes > 0) std::memcpy(*h, list.data(), static_cast<size_t>(bytes));
  return true;
}

// The value field holds the handle's 32 bits.
Handle dataOf(const InstanceEntry &e) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(e.value)); }

}  // namespace

void releaseTransitionData(int32_t clip, Handle data) {
  if (data == nullptr) return;
  // The data is handed to the module's cleanup inside a zeroed transition record.
  Handle record = NewHandleClear(sizeof(TransitionRecord));
  if (record == nullptr) return;
  reinterpret_cast<TransitionRecord *>(*record)->sequenceData = data;
  transitions::disposeRecord(ClipFile(clip), record);
}

Handle transitionInstance(int32_t clip) {
  for (const InstanceEntry &e : entries())
    if (e.key1 == clip) return dataOf(e);
  return nullptr;
}

void keepTransitionInstance(int32_t clip, Handle data) {
  std::vector<InstanceEntry> list = entries();
  std::erase_if(list, [&](const InstanceEntry &e) { return e.key1 == clip; });
  if (data != nullptr) list.push_back({clip, 0, 0, Handle32(data).bits()});
  // If the table cannot grow, the data is released at once instead of being kept.
  if (!store(list)) releaseTransitionData(clip, data);
}

void releaseTransitionInstances(int32_t keep) {
  std::vector<InstanceEntry> kept, released;
  for (const InstanceEntry &e : entries()) (keep != 0 && e.key1 == keep ? kept : released).push_back(e);
  // The table is written before the cleanups run, so that nothing a cleanup
  // does finds a released entry.
  store(kept);
  for (const InstanceEntry &e : released) releaseTransitionData(e.key1, dataOf(e));
}

}  // namespace luma::render
