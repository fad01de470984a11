// The transition host tests' fixture: the plug-in host fixture (engine,
// file and clip tables, the test modules' script and call log) with pixel
// worlds; the scriptable test transition (fixtures/transitions/
// test_transition.c) registered as a plug-in file in its three builds; and
// helpers for pictures and records.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/video/pix_owner.hpp"
#include "tests/engine/plugins/plugin_host_support.hpp"
#include "lumacore/ppix.h"
#include "lumacore/transitions.h"
#include "platform/system_info.hpp"

namespace transitiontest {

using luma::video::PixOwner;

// One logged call: the values by name ("sel", "part", "w", ...).
using Call = std::map<std::string, std::string>;

// A cleared track item held as bytes of its own: the item is a packed
// record whose 4-byte handle fields lie at odd offsets, so it is never
// constructed as an object, only reached through its address.
class ItemBytes {
 public:
  TrackItem *operator->() { return get(); }
  TrackItem *get() { return reinterpret_cast<TrackItem *>(bytes_.data()); }
  const TrackItem *get() const { return reinterpret_cast<const TrackItem *>(bytes_.data()); }
  // The fields from the item's byte 80 on, as EffectCore takes them.
  const TransitionItemSettings *settings() const {
    return reinterpret_cast<const TransitionItemSettings *>(bytes_.data() + offsetof(TrackItem, transTrackOrder));
  }

 private:
  alignas(8) std::array<uint8_t, sizeof(TrackItem)> bytes_{};
};

class TransitionHost : public plugintest::PluginHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the transition's script with these lines ("name=value").
  void script(const std::vector<std::string> &lines);
  // The calls logged since the last take.
  std::vector<Call> takeCalls();
  // Starts the worker pool with that many processors.
  void startPool(int processors);

  // A picture of one pixel word everywhere.
  static PixOwner picture(int32_t width, int32_t height, uint32_t word);
  // The pixel words from the top-left, row by row.
  static std::vector<uint32_t> pixels(PPix pix);
  static uint32_t pixel(PPix pix, int32_t x, int32_t y);

  // A record of the three pictures at part / total.
  static Handle record(PPix source1, PPix source2, PPix destination, int32_t part, int32_t total);
  // An item with the transition fields that EffectCore reads.
  static ItemBytes item(uint8_t trackOrder = 0, uint8_t reverse = 0, int16_t startPercent = 0,
                        int16_t endPercent = 10000);

  int16_t module = 0;         // the test transition
  int16_t versionTwo = 0;     // built against the version-2 record
  int16_t withOptions = 0;    // options that spare it the pixel aspect question

 private:
  // Plenty of free memory, so that no buffer is refused as too large.
  platform::ScopedMemoryFigures plenty_{{16ull << 30, 8ull << 30, 8ull << 30, 0}};
};

}  // namespace transitiontest
