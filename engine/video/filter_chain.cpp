/*
 * Runs an item's filter list by passing one picture back and forth between two buffers, and counts
 * the entries that will run; each running filter reads the last one's output, so the renderer must
 * know the count to place the fetched picture.
 */
#include "engine/video/filter_chain.hpp"

#include <utility>

#include "engine/video/filter_list.hpp"
#include "lumacore/pixel_copy.h"

namespace luma::filters {

int32_t activeFilterCount(Handle list) {
  int32_t active = 0;
  // Only entries whose shy byte is 0 count, matching the entries runFilterChain runs; the index
  // stays below filterCount, so filterAt never gives nullopt here.
  for (int32_t i = 0; i < filterCount(list); ++i) active += filterAt(list, i)->shy == 0 ? 1 : 0;
  return active;
}

void passPictureOn(PPix from, PPix to) {
  if (from == nullptr || to == nullptr || from == to) return;
  LRect bounds{};
  ppixGetBounds(from, &bounds);
  ppixCopy(from, to, &bounds, &bounds, 0, nullptr);
}

ChainResult runFilterChain(Handle list, const FilterFrame &frame, PPix first, PPix second) {
  // With no running entry, or a null list (filterCount 0), the loop does nothing and the result is
  // `first` with result 0.
  ChainResult chain{first, 0};
  PPix other = second;
  for (int32_t i = 0; i < filterCount(list); ++i) {
    if (filterAt(list, i)->shy != 0) continue;
    FilterFrame step = frame;
    step.index = static_cast<int16_t>(i);
    step.source = chain.output;
    step.destination = other;
    // The entry is found again for each filter: a filter's call may have
    // moved the list's memory.
    const auto *entry = reinterpret_cast<const FilterEntry *>(*list + static_cast<size_t>(i) * sizeof(FilterEntry));
    if (renderFilterFrame(entry, step) != 0) {
      // A failed filter's output buffer holds nothing usable, so its input is copied over it; the
      // swap below still follows. Example: two running filters, the second failing: first→second,
      // then second is copied into first, and output ends as first.
      passPictureOn(chain.output, other);
      chain.result = 1;
    }
    // Only running entries swap the buffers, so skipped entries leave the alternation unchanged.
    std::swap(chain.output, other);
  }
  return chain;
}

}  // namespace luma::filters
