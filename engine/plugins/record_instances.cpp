/*
 * Keeps the open-instance list in step with the instance Handles. Each Handle holds one
 * RecordInstance, copied in and out whole with memcpy, and its list entry counts its users and
 * names its module by file type and class. openInstance and storeInstance act only on Handles
 * found in the list. shareInstance, registerInstance and releaseInstance move the user count, and
 * closeAllInstances empties the list at shutdown.
 */
#include "engine/plugins/record_instances.hpp"

#include <cstring>

#include "engine/plugins/record_call.hpp"
#include "engine/plugins/record_lists.hpp"
#include "lumacore/window_system.h"

namespace luma::records {
namespace {

// A null Handle gets -1 without a search; otherwise entries are matched by the Handle stored in
// them, and the entry is copied into `entry`.
int32_t entryOf(Handle instance, InstanceEntry &entry) {
  if (instance == nullptr) return -1;
  return kInstanceTable.find([&](const InstanceEntry &e) { return e.instance.get() == instance; }, entry);
}

}  // namespace

std::optional<RecordInstance> openInstance(Handle instance) {
  InstanceEntry entry;
  // A Handle whose data pointer is null is refused as well, so memcpy never reads through it.
  if (entryOf(instance, entry) < 0 || *instance == nullptr) return std::nullopt;
  RecordInstance data;
  std::memcpy(&data, *instance, sizeof data);
  return data;
}

void storeInstance(Handle instance, const RecordInstance &data) {
  InstanceEntry entry;
  if (entryOf(instance, entry) >= 0 && *instance != nullptr) std::memcpy(*instance, &data, sizeof data);
}

Handle shareInstance(const RecordModuleRec &module) {
  InstanceEntry entry;
  const int32_t at = kInstanceTable.find(
      [&](const InstanceEntry &e) { return e.fileType == module.fileType && e.classID == module.classID; }, entry);
  if (at < 0) return nullptr;
  // The count is raised on the copy and written back, since the table hands out copies only.
  ++entry.users;
  kInstanceTable.replace(at, entry);
  return entry.instance;
}

bool registerInstance(Handle instance, const RecordModuleRec &module) {
  return kInstanceTable.append(InstanceEntry{1, module.fileType, module.classID, instance});
}

bool releaseInstance(Handle instance) {
  InstanceEntry entry;
  const int32_t at = entryOf(instance, entry);
  if (at < 0) return false;
  // With users left, the lowered count is written back and the instance stays listed.
  if (--entry.users > 0) {
    kInstanceTable.replace(at, entry);
    return false;
  }
  kInstanceTable.remove(at);
  return true;
}

void unregisterInstance(Handle instance) {
  InstanceEntry entry;
  // A Handle that is not listed yields -1, which remove ignores, so the table is left unchanged.
  kInstanceTable.remove(entryOf(instance, entry));
}

void closeAllInstances() {
  InstanceEntry entry;
  // Index 0 each pass, since every pass removes that entry; the loop ends when the table and its
  // slot are gone.
  while (kInstanceTable.at(0, entry)) {
    const Handle instance = entry.instance;
    // The module's close runs before the Handle is disposed, with the private data it returned at
    // open.
    if (const auto data = openInstance(instance))
      callRecordModule(data->fileNumber, recClose, data->privateData, 0);
    kInstanceTable.remove(0);
    DisposeHandle(instance);
  }
}

LRect clientArea(WindowRef window) {
  LRect bounds{};
  if (window == 0 || !wndGetBounds(window, &bounds)) return LRect{};
  // Example: bounds left 100, top 50, right 740, bottom 530 give a client area of width 640 and
  // height 480 at (0, 0); a window of 0 or unreadable bounds gives an all-zero rectangle.
  return LRect{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

}  // namespace luma::records
