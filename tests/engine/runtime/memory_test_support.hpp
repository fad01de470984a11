// Shared pieces of the memory tests: a fixture that resets the manager's
// seams, a recorder for what the seams are asked to do, and a switch that
// makes chosen system allocations fail.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/runtime/memory_hooks.hpp"
#include "lumacore/memory.h"

namespace memtest {

using luma::memory::SystemAlloc;

inline const char *kindName(SystemAlloc kind) {
  switch (kind) {
    case SystemAlloc::GlobalBlock: return "GlobalBlock";
    case SystemAlloc::GlobalResize: return "GlobalResize";
    case SystemAlloc::HeapCreate: return "HeapCreate";
    case SystemAlloc::HeapBlock: return "HeapBlock";
    case SystemAlloc::HeapResize: return "HeapResize";
    case SystemAlloc::MasterBlock: return "MasterBlock";
  }
  return "?";
}

// Everything the seams saw, in order: "refuse HeapBlock", "message 105",
// "purge frame cache", "uncache".
inline std::vector<std::string> &events() {
  static std::vector<std::string> log;
  return log;
}
inline std::vector<Handle> &uncached() {
  static std::vector<Handle> handles;
  return handles;
}

// Makes system allocations fail: all kinds or the listed ones, a number of
// times or until disarmed. Disarms itself when the frame cache is purged if
// asked to (the application's release step "frees enough").
class FailureInjector {
 public:
  FailureInjector() { current() = this; luma::memory::setAllocFailPredicate(&predicate, this); }
  ~FailureInjector() {
    luma::memory::setAllocFailPredicate(nullptr, nullptr);
    current() = nullptr;
  }
  FailureInjector(const FailureInjector &) = delete;
  FailureInjector &operator=(const FailureInjector &) = delete;

  FailureInjector &only(std::initializer_list<SystemAlloc> kinds) {
    kinds_.assign(kinds.begin(), kinds.end());
    return *this;
  }
  FailureInjector &times(int failures) {
    remaining_ = failures;
    return *this;
  }
  FailureInjector &untilFrameCachePurge() {
    untilRelease_ = true;
    return *this;
  }
  void disarm() { remaining_ = 0; }
  void onFrameCachePurge() {
    if (untilRelease_) disarm();
  }
  int refusals() const { return refusals_; }

  static FailureInjector *&current() {
    static FailureInjector *injector = nullptr;
    return injector;
  }

 private:
  static bool predicate(SystemAlloc kind, size_t, void *context) {
    auto *self = static_cast<FailureInjector *>(context);
    if (self->remaining_ == 0) return false;
    if (!self->kinds_.empty()) {
      bool listed = false;
      for (SystemAlloc k : self->kinds_) listed = listed || k == kind;
      if (!listed) return false;
    }
    if (self->remaining_ > 0) --self->remaining_;
    ++self->refusals_;
    events().push_back(std::string("refuse ") + kindName(kind));
    return true;
  }
  std::vector<SystemAlloc> kinds_;
  int remaining_ = -1;  // -1: every time
  bool untilRelease_ = false;
  int refusals_ = 0;
};

inline void sendToMainFrame(int32_t message) { events().push_back("message " + std::to_string(message)); }

inline void purgeFrameCache() {
  events().push_back("purge frame cache");
  if (FailureInjector *injector = FailureInjector::current()) injector->onFrameCachePurge();
}

inline void removeFromResourceCache(Handle h) {
  events().push_back("uncache");
  uncached().push_back(h);
}

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitMemoryMgr(), noErr);
    reset();
  }
  void TearDown() override { reset(); }

  static void reset() {
    luma::memory::ReleaseHooks hooks;
    hooks.sendToMainFrame = &sendToMainFrame;
    hooks.purgeFrameCache = &purgeFrameCache;
    luma::memory::setReleaseHooks(hooks);
    luma::memory::setResourceCacheRemover(&removeFromResourceCache);
    luma::memory::setAllocFailPredicate(nullptr, nullptr);
    SetMaxAllocInHeap(8192);
    events().clear();
    uncached().clear();
  }

  static uintptr_t zoneId(Handle h) {
    luma::memory::ZoneView view;
    EXPECT_TRUE(luma::memory::zoneOfHandle(h, &view));
    return view.id;
  }
  // A handle of 8,000 bytes in a zone that holds only it: allocates until one
  // lands in a fresh zone, keeping the others in `filler`.
  static Handle handleAloneInItsZone(std::vector<Handle> &filler) {
    for (int i = 0; i < 10000; ++i) {
      Handle h = ScNewHandle(8000);
      if (zoneView(h).blockCount == 1) return h;
      filler.push_back(h);
    }
    return nullptr;
  }
  static luma::memory::ZoneView zoneView(Handle h) {
    luma::memory::ZoneView view;
    EXPECT_TRUE(luma::memory::zoneOfHandle(h, &view));
    return view;
  }
  static std::vector<luma::memory::ZoneView> heapZones() {
    std::vector<luma::memory::ZoneView> zones(static_cast<size_t>(luma::memory::heapZoneViews(nullptr, 0)));
    luma::memory::heapZoneViews(zones.data(), static_cast<int32_t>(zones.size()));
    return zones;
  }
  static bool zoneExists(uintptr_t id) {
    for (const auto &zone : heapZones())
      if (zone.id == id) return true;
    return false;
  }
  // A handle whose bytes are seed, seed + 1, ...
  static Handle patterned(int32_t size, uint8_t seed) {
    Handle h = ScNewHandle(size);
    if (h)
      for (int32_t i = 0; i < size; ++i) (*h)[i] = static_cast<char>(seed + i);
    return h;
  }
  static bool hasPattern(const char *data, int32_t size, uint8_t seed) {
    for (int32_t i = 0; i < size; ++i)
      if (static_cast<uint8_t>(data[i]) != static_cast<uint8_t>(seed + i)) return false;
    return true;
  }
};

}  // namespace memtest
