// The table of global value slots: one bounds test, one flag test and one
// array access per call. No locking: every write but the idle tick thread's
// single store happens on the main thread.
#include "lumacore/globals.h"

#include <array>
#include <cstdint>

#include "platform/system_info.hpp"

namespace {

// A computed slot: (slot, value, mode) -> result; mode 0 reads, 1 writes.
using SlotCallback = intptr_t (*)(int32_t slot, intptr_t value, int32_t mode);
enum SlotMode : int32_t { kRead = 0, kWrite = 1 };

std::array<intptr_t, kGlobalSlotCount> gValues{};
std::array<uint8_t, kGlobalSlotCount> gIsCallback{};

intptr_t tickSlot(int32_t, intptr_t, int32_t mode) {
  return mode == kRead ? static_cast<intptr_t>(ScGetTick60()) : 0;
}

// The system's double-click time in ticks: milliseconds x 3 / 50 (= x 60 / 1000).
intptr_t doubleClickSlot(int32_t, intptr_t, int32_t mode) {
  if (mode != kRead) return 0;
  const int64_t ms = platform::doubleClickTimeMs();
  return static_cast<intptr_t>(ms * 3 / 50);
}

void bind(int32_t slot, SlotCallback callback) {
  gValues[slot] = reinterpret_cast<intptr_t>(callback);
  gIsCallback[slot] = 1;
}

bool inRange(int32_t slot) { return static_cast<uint32_t>(slot) < kGlobalSlotCount; }

}  // namespace

extern "C" {

void SetupGlobals(void) {
  gValues.fill(0);
  gIsCallback.fill(0);
  bind(kSlotTicks, tickSlot);
  bind(kSlotDoubleClickTicks, doubleClickSlot);
}

intptr_t GetAGlobal(int32_t slot) {
  if (!inRange(slot)) return 0;
  if (gIsCallback[slot]) return reinterpret_cast<SlotCallback>(gValues[slot])(slot, 0, kRead);
  return gValues[slot];
}

intptr_t SetAGlobal(int32_t slot, intptr_t value) {
  if (!inRange(slot)) return 0;
  if (gIsCallback[slot]) return reinterpret_cast<SlotCallback>(gValues[slot])(slot, value, kWrite);
  const intptr_t previous = gValues[slot];
  gValues[slot] = value;
  return previous;
}

uint32_t ScGetTick60(void) { return platform::tick60(); }

}  // extern "C"
