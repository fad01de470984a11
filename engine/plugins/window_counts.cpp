/*
 * Keeps one handle, stored in a global slot, that holds a packed array of WindowCount entries
 * searched linearly by type. countWindow creates the handle on first use and then either appends
 * an entry or raises an entry's count. uncountWindow and countedSingleWindow act on an entry only
 * at count 1, and windowType reads a window's type from its window data.
 */
#include "engine/plugins/window_counts.hpp"

#include <cstring>

#include "lumacore/globals.h"

namespace {

constexpr int16_t kEntrySize = sizeof(WindowCount);

Handle counts() { return reinterpret_cast<Handle>(GetAGlobal(kSlotWindowCounts)); }

// The entry's index, -1 when the type has none; `entry` receives a copy.
int32_t find(FourCC type, WindowCount &entry) {
  const Handle h = counts();
  if (h == nullptr) return -1;
  const int32_t n = GetHandleSize(h) / kEntrySize;
  for (int32_t i = 0; i < n; ++i) {
    std::memcpy(&entry, *h + i * kEntrySize, sizeof entry);
    if (entry.type == type) return i;
  }
  return -1;
}

}  // namespace

namespace luma {

void countWindow(FourCC type, WindowRef window) {
  Handle h = counts();
  if (h == nullptr) {
    // Made on the first count; if this allocation fails, the window simply goes uncounted.
    h = NewHandle(0);
    if (h == nullptr) return;
    SetAGlobal(kSlotWindowCounts, reinterpret_cast<intptr_t>(h));
  }
  WindowCount entry;
  const int32_t index = find(type, entry);
  if (index < 0) {
    const WindowCount fresh{type, 1, window};
    InsertHandItem(-1, h, kEntrySize, &fresh);
    return;
  }
  // An existing entry keeps its first window: only the count rises, and the entry is written back
  // in place.
  ++entry.count;
  std::memcpy(*h + index * kEntrySize, &entry, sizeof entry);
}

void uncountWindow(FourCC type) {
  WindowCount entry;
  const int32_t index = find(type, entry);
  if (index >= 0 && entry.count == 1) DeleteHandItem(index, counts(), kEntrySize);
}

WindowRef countedSingleWindow(FourCC type) {
  WindowCount entry;
  return find(type, entry) >= 0 && entry.count == 1 ? entry.first : 0;
}

FourCC windowType(WindowRef window) {
  const Handle data = GetScendraWindowData(window);
  if (data == nullptr) return 0;
  FourCC type;
  std::memcpy(&type, *data + offsetof(WindowData, type), sizeof type);
  return type;
}

}  // namespace luma
