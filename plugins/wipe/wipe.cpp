// The wipe transition: its direction is the item's selected edge, its soft
// edge its own setting; the host draws the border and anti-aliasing.
#include <cstring>

#include "common/picture_rows.hpp"
#include "common/transition_entry.hpp"
#include "lumacore/memory.h"
#include "lumacore/worker_bands.hpp"
#include "wipe/wipe_edge.hpp"

namespace {

wipe::Settings settingsOf(Handle h) {
  wipe::Settings settings;
  if (h != nullptr && *h != nullptr && GetHandleSize(h) >= wipe::kSettingsBytes)
    std::memcpy(&settings, *h, sizeof settings);
  return settings;
}

class Wipe : public plugins::Transition {
 public:
  int16_t render(TransitionRecord &record) override {
    const plugins::PictureRows first(record.source1), second(record.source2), out(record.destination);
    if (out.width() == 0 || !first.sameSizeAs(out) || !second.sameSizeAs(out)) return plugins::kBadRecord;
    const wipe::Line line(wipe::fromEdges(record.edges), out.width(), out.height(), record.part, record.total,
                          settingsOf(record.settings).softness);
    lumacore::forEachBand(out.height(), out.width(), [&](int32_t, int32_t top, int32_t end) {
      for (int32_t y = end - 1; y >= top; --y) wipe::wipeRow(line, y, first.row(y), second.row(y), out.row(y), out.width());
    });
    return 0;
  }

  // Without a dialog: settings are made when the item has none, and the
  // wipe starts from the left unless an edge is chosen.
  int16_t setup(TransitionRecord &record) override {
    const Handle current = record.settings;
    if (current == nullptr || GetHandleSize(current) < wipe::kSettingsBytes) {
      Handle made = NewHandleClear(wipe::kSettingsBytes);
      if (made == nullptr) return memFullErr;
      const wipe::Settings defaults;
      std::memcpy(*made, &defaults, sizeof defaults);
      DisposeHandle(current);  // too short to be ours
      record.settings = made;
    }
    if (record.edges == 0) record.edges = kEdgeLeft;
    return 0;
  }
};

}  // namespace

extern "C" LUMA_API int16_t xEffect(int16_t selector, Handle record) {
  static Wipe transition;
  return plugins::dispatchTransition(transition, selector, record);
}
