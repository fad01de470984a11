// The gaussian blur: its radius keyframed. The passes' scratch pictures are
// kept as the filter's sequence data, so that a sequence of frames makes
// them once.
#include <cmath>

#include "common/filter_entry.hpp"
#include "common/picture_rows.hpp"
#include "gaussian_blur/box_blur.hpp"

namespace {

blur::Plane planeOf(const plugins::PictureRows &rows) {
  return {rows.row(rows.height() - 1), rows.height() > 1 ? (rows.row(0) - rows.row(1)) : 0, rows.width(),
          rows.height()};
}

// The sequence data made to hold at least `words` words; null without
// memory.
uint32_t *scratchOf(VideoFilterRecord &record, size_t words) {
  const size_t bytes = words * sizeof(uint32_t);
  if (bytes > static_cast<size_t>(INT32_MAX)) return nullptr;
  Handle data = record.sequenceData;
  if (data == nullptr) {
    data = NewHandle(static_cast<int32_t>(bytes));
    if (data == nullptr) return nullptr;
    record.sequenceData = data;
  } else if (GetHandleSize(data) < static_cast<int32_t>(bytes) && SetHandleSize(data, static_cast<int32_t>(bytes)) != 0) {
    return nullptr;
  }
  return reinterpret_cast<uint32_t *>(*data);
}

class GaussianBlur : public plugins::VideoFilter {
 public:
  int16_t render(VideoFilterRecord &record) override {
    const auto settings = plugins::blockIn<blur::Settings>(record.parameters);
    const plugins::PictureRows in(record.source), out(record.destination);
    if (!settings || out.width() == 0 || !in.sameSizeAs(out)) return plugins::kBadRecord;
    const std::array<int32_t, 3> radii = blur::boxRadii(settings->radius / 65536.0);
    uint32_t *scratch = scratchOf(record, blur::scratchWords(out.width(), out.height()));
    if (scratch == nullptr) return memFullErr;
    blur::blurPicture(planeOf(in), planeOf(out), radii, scratch);
    return 0;
  }

  // Without a dialog: a filter without parameters starts at 2 pixels.
  int16_t setup(VideoFilterRecord &record) override { return plugins::ensureBlock(record, blur::Settings{}); }
};

}  // namespace

extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
  static GaussianBlur filter;
  return plugins::dispatchFilter(filter, selector, record);
}
