/*
 * Supplies VideoFilter's default cleanup and the dispatcher. The dispatcher runs inside
 * dispatchRecord with kBadRecord as its refusal result. It sends each known video filter selector
 * to its virtual method and answers kUnknownSelector for any other.
 */
#include "common/filter_entry.hpp"

#include "common/record_entry.hpp"

namespace plugins {

int16_t VideoFilter::cleanup(VideoFilterRecord &record) {
  // Frees the sequence data, then clears the field so the record no longer points at the freed
  // handle.
  DisposeHandle(record.sequenceData);
  record.sequenceData = nullptr;
  return 0;
}

int16_t dispatchFilter(VideoFilter &filter, int16_t selector, Handle record) noexcept {
  return dispatchRecord<VideoFilterRecord>(record, kBadRecord, [&](VideoFilterRecord &r) -> int16_t {
    switch (selector) {
      case kFilterRender:
        return filter.render(r);
      case kFilterSetup:
        return filter.setup(r);
      case kFilterCleanup:
        return filter.cleanup(r);
      case kFilterPixelAspect:
        return filter.pixelAspect(r);
      case kFilterSilentSetup:
        return filter.silentSetup(r);
      default:
        return kUnknownSelector;
    }
  });
}

}  // namespace plugins
