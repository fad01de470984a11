// Building timelines for the track tests: items as pointer blocks, item
// lists and timelines as handles, all let go at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/tracks.h"

namespace tracks_test {

struct Span {
  int32_t start;
  int32_t end;
};

class TrackItems {
 public:
  TrackItems() = default;
  TrackItems(const TrackItems &) = delete;
  TrackItems &operator=(const TrackItems &) = delete;
  ~TrackItems() {
    for (Ptr item : items_) DisposePtr(item);
    for (Handle h : handles_) DisposeHandle(h);
  }

  TrackItem *item(Span span, int32_t clipID = 0) {
    auto *item = reinterpret_cast<TrackItem *>(ScNewPtrClear(sizeof(TrackItem)));
    EXPECT_NE(item, nullptr);
    item->clipID = clipID;
    item->start = span.start;
    item->end = span.end;
    items_.push_back(reinterpret_cast<Ptr>(item));
    return item;
  }

  // An item list holding the items in order, or new items over the spans.
  Handle listOf(std::initializer_list<TrackItem *> items) {
    Handle h = ScNewHandle(0);
    handles_.push_back(h);
    for (TrackItem *item : items) append(h, item);
    return h;
  }
  Handle list(std::initializer_list<Span> spans = {}) {
    Handle h = listOf({});
    for (Span s : spans) append(h, item(s));
    return h;
  }
  static void append(Handle list, TrackItem *item) {
    const Ptr32 entry = reinterpret_cast<Ptr>(item);
    ASSERT_EQ(PtrAndHand(&entry, list, sizeof entry), noErr);
  }

  // A timeline with one empty track of each type, added in the order given.
  Handle timeline(std::initializer_list<int32_t> types) {
    Handle h = ScNewHandle(0);
    handles_.push_back(h);
    for (int32_t type : types) EXPECT_GE(AddTrackItem(list(), type, h), 0);
    return h;
  }
  // Handles a test gave away (to DeleteTrackItem) are not disposed again.
  void released(Handle h) { std::erase(handles_, h); }

 private:
  std::vector<Ptr> items_;
  std::vector<Handle> handles_;
};

class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitMemoryMgr(), noErr);
    SetupGlobals();
  }
  TrackItems made;
};

}  // namespace tracks_test
