// The cross dissolve transition: source 1 fades into source 2, rows in
// bands over the engine's worker threads.
#include "common/picture_rows.hpp"
#include "common/transition_entry.hpp"
#include "cross_dissolve/dissolve.hpp"
#include "lumacore/worker_bands.hpp"

namespace {

class CrossDissolve : public plugins::Transition {
 public:
  int16_t render(TransitionRecord &record) override {
    const plugins::PictureRows first(record.source1), second(record.source2), out(record.destination);
    if (out.width() == 0 || !first.sameSizeAs(out) || !second.sameSizeAs(out)) return plugins::kBadRecord;
    const uint32_t weight = dissolve::weightOf(record.part, record.total);
    const size_t bytes = static_cast<size_t>(out.width()) * 4;
    lumacore::forEachBand(out.height(), out.width(), [&](int32_t, int32_t top, int32_t end) {
      // Lines are stored bottom-up: the last first walks memory upwards.
      for (int32_t y = end - 1; y >= top; --y) {
        dissolve::mixRow(reinterpret_cast<const uint8_t *>(first.row(y)), reinterpret_cast<const uint8_t *>(second.row(y)),
                         reinterpret_cast<uint8_t *>(out.row(y)), bytes, weight);
      }
    });
    return 0;
  }
};

}  // namespace

extern "C" LUMA_API int16_t xEffect(int16_t selector, Handle record) {
  static CrossDissolve transition;
  return plugins::dispatchTransition(transition, selector, record);
}
